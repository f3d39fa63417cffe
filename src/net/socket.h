// The TCP connection to the game server and the receive path into the message handlers.
#pragma once

#include <QObject>
#include <QTcpSocket>

#include <chrono>
#include <string>
#include <string_view>

#include "net/link.h"
#include "protocol/wire.h"

namespace orv {

inline constexpr quint16 DefaultPort = 4000;
inline constexpr int ConnectWaitMs = 3000;

// The client's one socket. Received bytes are appended to ReceiveBuffer in the socket's
// notification, and the messages are cut and handled by queued calls. Before each message's
// handler runs, a call is queued for the messages after it (when there are any and none is
// queued yet): a handler that opens a modal dialog thus lets the following messages be
// handled inside the dialog, in order, and no complete message waits for later data. When the
// handler simply returns, the same call goes on with the next message, up to a few
// milliseconds' worth, and the queued call then finds what is left.
class GameSocket : public QObject, public Link {
    Q_OBJECT
public:
    GameSocket();
    ~GameSocket() override;

    bool IsConnected() const override;
    void Write(const std::string& bytes) override;

    // Sets the remote host (trimmed; "127.0.0.1" when empty) and port; empties ReceiveBuffer.
    void Init(const std::string& host, quint16 port);
    // True at once when connected; otherwise closes, drops the unfinished message of the
    // earlier connection, connects, and services events for at most ConnectWaitMs while waiting.
    bool Connect();
    void Close();

    const std::string& Host() const { return host_; }
    quint16 Port() const { return port_; }
    const MessageFramer& ReceiveBuffer() const { return framer_; }

    // The most bytes taken in ahead of the handlers; the rest waits in the socket and in the
    // kernel, so a server that sends faster than the game handles is slowed down by TCP
    // instead of growing our memory. Above the longest incomplete message, so that one that
    // grows too long is still caught.
    static constexpr std::size_t MaxReceivedAhead = 2 * MaxIncompleteMessage;

private:
    void IncomingData();
    void HandleNextMessage();
    void QueueHandling();

    static constexpr int MaxMessagesPerCall = 4096;
    static constexpr std::chrono::milliseconds MaxTimePerCall{4};

    QTcpSocket socket_;
    std::string host_ = "127.0.0.1";
    quint16 port_ = DefaultPort;
    MessageFramer framer_;
    bool handlingQueued_ = false;  // a queued call to HandleNextMessage is pending
};

// Where each received message goes (its terminator removed); none set: messages are dropped.
using MessageSink = void (*)(std::string_view message);
void SetMessageSink(MessageSink sink);

// True while the handler of a received message runs, at any depth of nesting.
bool HandlingMessage();

// The client's socket, created on first use.
GameSocket& Socket();

// Part of start-up: host and port from the command line; does not connect.
void TcpInit(const std::string& host, quint16 port = DefaultPort);
bool ConnectToServer();

}  // namespace orv
