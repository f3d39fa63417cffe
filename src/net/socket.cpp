// The socket layer over QTcpSocket.
#include "net/socket.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <chrono>

#include "core/clock.h"
#include "platform/events.h"

namespace orv {

namespace {
MessageSink messageSink = nullptr;
int handlingDepth = 0;
}  // namespace

bool HandlingMessage() { return handlingDepth > 0; }

void SetMessageSink(MessageSink sink) { messageSink = sink; }

GameSocket::GameSocket()
{
    SetLink(this);
    socket_.setReadBufferSize(static_cast<qint64>(MaxReceivedAhead));
    connect(&socket_, &QTcpSocket::readyRead, this, &GameSocket::IncomingData);
}

GameSocket::~GameSocket()
{
    if (CurrentLink() == this) SetLink(nullptr);
}

bool GameSocket::IsConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

void GameSocket::Write(const std::string& bytes)
{
    if (!IsConnected()) return;
    socket_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket_.flush();
    DoEvents();
}

void GameSocket::Init(const std::string& host, quint16 port)
{
    const std::string_view trimmed = TrimSpaces(host);
    host_ = trimmed.empty() ? "127.0.0.1" : std::string(trimmed);
    port_ = port;
    framer_.Clear();
}

bool GameSocket::Connect()
{
    if (IsConnected()) return true;
    const std::int32_t start = GetTickCount();
    socket_.abort();
    // The unfinished message of a connection that broke off would be glued to the front of
    // the new connection's first message and spoil it.
    framer_.DiscardIncomplete();
    socket_.connectToHost(QString::fromStdString(host_), port_);
    // Services events while waiting, sleeping between them rather than spinning. A refused
    // attempt still waits the whole time, as one that is never answered does.
    while (!IsConnected() && !TicksPassed(GetTickCount(), start, ConnectWaitMs))
        WaitUntil(std::min<std::int64_t>(std::int64_t{start} + ConnectWaitMs + 1, std::int64_t{GetTickCount()} + 20));
    return IsConnected();
}

void GameSocket::Close() { socket_.abort(); }

void GameSocket::IncomingData()
{
    // Bytes that arrived before the connection closed are still taken, as they always were.
    const std::size_t ahead = framer_.Pending().size();
    if (socket_.bytesAvailable() > 0 && ahead < MaxReceivedAhead) {
        // No more than is there: a read of more sets aside room for all of it first.
        const QByteArray bytes =
            socket_.read(std::min(socket_.bytesAvailable(), static_cast<qint64>(MaxReceivedAhead - ahead)));
        if (!framer_.Append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
            // A message beyond any real size: the peer does not speak the protocol. It is dropped
            // as a lost connection is; what it sent complete before that is still handled.
            socket_.abort();
        }
    }
    QueueHandling();
}

void GameSocket::HandleNextMessage()
{
    handlingQueued_ = false;
    // A burst is handled in one call, a few milliseconds at most, so that one queued call
    // serves many messages; the rest goes on in the next call, after other events had a turn.
    const auto start = std::chrono::steady_clock::now();
    for (int handled = 0; handled < MaxMessagesPerCall; ++handled) {
        std::optional<std::string> message;
        // Empty messages (two terminators in a row) are skipped without the dispatcher.
        while ((message = framer_.Next()) && message->empty()) {
        }
        if (!message) {
            // Everything taken in is handled: take in what waited in the socket meanwhile.
            IncomingData();
            return;
        }
        // Before the handler runs: should it open a modal dialog, this queued call keeps the
        // following messages flowing inside the dialog's event loop, in order.
        QueueHandling();
        if (messageSink) {
            ++handlingDepth;
            messageSink(*message);
            --handlingDepth;
        }
        if (std::chrono::steady_clock::now() - start > MaxTimePerCall) break;
    }
    QueueHandling();
}

void GameSocket::QueueHandling()
{
    if (handlingQueued_ || !framer_.HasComplete()) return;
    handlingQueued_ = true;
    QMetaObject::invokeMethod(this, &GameSocket::HandleNextMessage, Qt::QueuedConnection);
}

GameSocket& Socket()
{
    static GameSocket* socket = new GameSocket;  // lives until the process ends
    return *socket;
}

void TcpInit(const std::string& host, quint16 port) { Socket().Init(host, port); }

bool ConnectToServer() { return Socket().Connect(); }

}  // namespace orv
