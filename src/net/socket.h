// The TCP connection to the game server and the receive path into the message handlers.
#pragma once

#include <QObject>
#include <QSslError>
#include <QSslSocket>

#include <chrono>
#include <string>
#include <string_view>

#include "net/link.h"
#include "protocol/wire.h"

namespace orv {

inline constexpr quint16 DefaultPort = 4000;
inline constexpr int ConnectWaitMs = 3000;

// How a connection is made: plain text, or TLS (1.2 or later) around the same messages.
enum class Transport { Plain, Tls };

// What an attempt to connect found.
struct ConnectOutcome {
    enum Kind {
        Connected,    // plain: open; TLS: the handshake is done, the server not yet trusted
        Unreachable,  // no connection within ConnectWaitMs (refused, unknown host, no answer)
        PlainAnswer,  // TLS asked for: the server took the connection but did not finish the
                      // handshake (it answered in plain text, closed, or stayed silent)
        BadKey,       // TLS: the server's certificate could not be read
    };
    Kind kind = Unreachable;
    std::string fingerprint;     // TLS: SHA-256 of the certificate's public key, 64 lowercase hex
    bool systemTrusted = false;  // TLS: the system's authorities vouch for it, for that host name
};

// The SHA-256 of the SubjectPublicKeyInfo inside a DER certificate, as 64 lowercase hex
// digits; empty when the certificate cannot be read that far.
std::string PublicKeyFingerprint(const QByteArray& certificateDer);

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
    // Closes any earlier connection and connects anew with the transport; services events for
    // at most ConnectWaitMs. A TLS connection is not IsConnected() (nothing is sent or taken
    // in) until TrustPeer.
    ConnectOutcome ConnectWith(Transport transport);
    // The TLS connection's server is trusted: messages may flow.
    void TrustPeer();
    // Closes the connection on purpose: no loss is reported for it.
    void Close();
    bool Encrypted() const { return socket_.isEncrypted(); }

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
    void OnDisconnected();
    void ReportLossWhenHandled();

    static constexpr int MaxMessagesPerCall = 4096;
    static constexpr std::chrono::milliseconds MaxTimePerCall{4};

    QSslSocket socket_;
    bool tlsPending_ = false;   // TLS connection made, server not trusted yet
    bool tcpConnected_ = false; // the current attempt reached the server
    bool sslErrors_ = false;    // the current attempt's certificate had errors
    bool open_ = false;         // a connection in use for messages, whose loss is reported
    std::string host_ = "127.0.0.1";
    quint16 port_ = DefaultPort;
    MessageFramer framer_;
    bool handlingQueued_ = false;  // a queued call to HandleNextMessage is pending
};

// Where each received message goes (its terminator removed); none set: messages are dropped.
using MessageSink = void (*)(std::string_view message);
void SetMessageSink(MessageSink sink);

// Called once when a connection in use is lost without Close (the server closed it, the
// network failed), after every message received before the loss has been handled.
using LostSink = void (*)();
void SetConnectionLostSink(LostSink sink);

// The text of an "alertmsg" that is the last message received (the server's reason, quoted
// when it then closes); emptied by every new connection and by every other message.
void NoteServerNotice(const std::string& text);
const std::string& ServerNotice();

// True while the handler of a received message runs, at any depth of nesting.
bool HandlingMessage();

// The client's socket, created on first use.
GameSocket& Socket();

// Part of start-up: host and port from the command line; does not connect.
void TcpInit(const std::string& host, quint16 port = DefaultPort);
bool ConnectToServer();

}  // namespace orv
