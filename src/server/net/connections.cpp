// Connections: accepting, reading within the limits, sending, closing.
#include "server/net/connections.h"

#include <sys/socket.h>

#include <algorithm>

#include "server/net/log.h"
#include "server/world/replies.h"

namespace orv::server {

Connection::Connection(Connections& hub, std::uint64_t id, QTcpSocket* socket, const ServerLimits& limits)
    : hub(hub),
      id(id),
      socket(socket),
      address(socket->peerAddress().toString().toStdString()),
      source(SourceKey(address)),
      bucket(limits.messageBurst, limits.messagesPerSecond),
      maxUnsent(limits.maxUnsentBytes)
{
}

void Connection::Send(const std::string& message)
{
    if (closing || overflowed) return;
    // Held until the current event is over, so a reply never overtakes the handler's later writes,
    // and everything one event sends to a client leaves in one system call.
    if (unflushed.empty()) hub.FlushLater(id);
    unflushed += message;
    if (unflushed.size() + static_cast<std::size_t>(socket->bytesToWrite()) <= maxUnsent) return;
    // Closed after the current event: the sender may be walking the players of a map.
    overflowed = true;
    Connections* owner = &hub;
    const std::uint64_t closed = id;
    QTimer::singleShot(0, owner, [owner, closed] {
        if (Connection* c = owner->Find(closed)) owner->Close(*c, "dropped: it does not read what it is sent");
    });
}

void Connection::Flush()
{
    if (unflushed.empty()) return;
    // With nothing waiting in Qt's buffer the bytes go straight to the kernel: one system call,
    // where Qt would arm a write notifier and wait for the next turn of the event loop, for each
    // player a step is shown to. What the kernel does not take, and any failure, is left to Qt.
    std::size_t written = 0;
    if (socket->state() != QAbstractSocket::ConnectedState) {
        unflushed.clear();  // the client is gone
        return;
    }
    if (socket->bytesToWrite() == 0) {
        const ssize_t n = ::send(static_cast<int>(socket->socketDescriptor()), unflushed.data(), unflushed.size(),
            MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) written = static_cast<std::size_t>(n);
    }
    if (written < unflushed.size())
        socket->write(unflushed.data() + written, static_cast<qint64>(unflushed.size() - written));
    unflushed.clear();
}

void Connections::FlushLater(std::uint64_t id)
{
    // Inside a request or a tick the flush comes at its end; elsewhere a posted call does it (a
    // posted call for every request would cost a wake-up of the event loop each).
    if (toFlush_.empty() && !handling_) QMetaObject::invokeMethod(this, [this] { FlushAll(); }, Qt::QueuedConnection);
    toFlush_.push_back(id);
}

void Connections::FlushAll()
{
    std::vector<std::uint64_t> ids;
    ids.swap(toFlush_);
    for (const std::uint64_t each : ids)
        if (Connection* c = Find(each)) c->Flush();
}

Connections::Connections(RequestSink& sink, const ServerLimits& limits, std::function<Millis()> clock)
    : sink_(sink), limits_(limits), clock_(std::move(clock))
{
    connect(&listener_, &QTcpServer::newConnection, this, [this] { Accept(); });
    connect(&sweep_, &QTimer::timeout, this, [this] { Sweep(); });
    const Millis shortest = std::min({limits.loginTimeout, limits.requestTimeout, limits.characterScreenTimeout});
    sweep_.start(static_cast<int>(std::clamp<Millis>(shortest / 4, 10, 1000)));
}

Connections::~Connections()
{
    listener_.close();
    for (auto& [id, c] : connections_) {
        c->socket->disconnect(this);
        c->socket->abort();
        delete c->socket;
    }
}

bool Connections::Listen(const QHostAddress& address, quint16 port, std::string& error)
{
    if (listener_.listen(address, port)) return true;
    error = listener_.errorString().toStdString();
    return false;
}

Connection* Connections::Find(std::uint64_t id)
{
    const auto found = connections_.find(id);
    return found == connections_.end() ? nullptr : found->second.get();
}

int Connections::ConnectionsFrom(const std::optional<std::string>& source) const
{
    int count = 0;
    for (const auto& [id, c] : connections_) count += (!source || c->source == *source) && !c->closing;
    return count;
}

int Connections::SessionsFrom(const std::string& source) const
{
    int count = 0;
    for (const auto& [id, c] : connections_)
        count += c->source == source && !c->closing && c->state != SessionState::Connected;
    return count;
}

void Connections::Accept()
{
    while (QTcpSocket* socket = listener_.nextPendingConnection()) Adopt(socket);
}

std::uint64_t Connections::Adopt(QTcpSocket* socket)
{
    socket->setParent(this);
    // Qt stops reading from the network when this much waits unread: a client sending faster
    // than its requests are handled is held back by TCP itself.
    socket->setReadBufferSize(static_cast<qint64>(limits_.maxRequestBytes));
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // Replies are small and timed: without this, Nagle's algorithm holds a message back until
    // the client's delayed acknowledgement of the previous one (up to 40 ms on Linux).
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const std::uint64_t id = nextId_++;
    auto owned = std::make_unique<Connection>(*this, id, socket, limits_);
    Connection& c = *owned;
    c.openedAt = c.lastRequestAt = Now();
    const int fromAddress = ConnectionsFrom(c.source);
    connections_.emplace(id, std::move(owned));
    connect(socket, &QTcpSocket::readyRead, this, [this, id] { Pump(id); });
    connect(socket, &QTcpSocket::disconnected, this, [this, id] {
        if (Connection* gone = Find(id)) Close(*gone, "closed by the client");
    });
    Log("connection " + std::to_string(id) + " from " + c.address);
    const bool addressFull = fromAddress >= limits_.maxConnectionsPerAddress;
    if (addressFull || ConnectionsFrom({}) > limits_.maxConnections) {
        // The oldest connection that has not logged in (from the same address, when that is what
        // is full) makes room: sockets that only wait cannot keep a player out. A real client
        // logs in right after connecting, and a password check under way is never cut.
        Connection* idle = nullptr;
        for (auto& [otherId, other] : connections_)
            if (otherId != id && !other->closing && !other->busy && other->state == SessionState::Connected &&
                (!addressFull || other->source == c.source) && (!idle || other->openedAt < idle->openedAt))
                idle = other.get();
        if (!idle) {
            ++refused_;
            c.Send(AlertMsg("The server is full. Please try again in a few minutes."));
            Close(c, "refused: too many connections");
            return 0;
        }
        Close(*idle, "dropped: the oldest connection without a login, to make room");
    }
    return id;
}

void Connections::ForEach(const std::function<void(Connection&)>& each)
{
    for (auto& [id, c] : connections_) each(*c);
}

bool Connections::Draining() const
{
    for (const QTcpSocket* socket : findChildren<QTcpSocket*>())
        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0) return true;
    return false;
}

void Connections::Sweep()
{
    const Millis now = Now();
    const ServerLimits& limits = limits_;
    for (auto& [id, c] : connections_) {
        if (c->closing) continue;
        // A password check under way is the server's delay, not the client's.
        if (c->state == SessionState::Connected && !c->busy && now - c->openedAt >= limits.loginTimeout)
            Close(*c, "timed out: no login within " + Duration(limits.loginTimeout));
        else if (c->partialSince >= 0 && now - c->partialSince >= limits.requestTimeout)
            Close(*c, "timed out: a request unfinished for " + Duration(limits.requestTimeout));
        else if (c->state == SessionState::LoggedIn && !c->busy && now - c->lastRequestAt >= limits.characterScreenTimeout)
            Close(*c, "timed out: nothing on the character screens for " + Duration(limits.characterScreenTimeout));
    }
}

void Connections::Batch(const std::function<void()>& work)
{
    ++handling_;
    work();
    if (--handling_ == 0) FlushAll();
}

void Connections::Close(Connection& c, const std::string& reason)
{
    if (c.closing) return;
    sink_.Closing(c);
    c.closing = true;
    Log("connection " + std::to_string(c.id) + " closed: " + reason);
    const std::uint64_t id = c.id;
    // The rest happens after the current event, so no caller is left holding a closed connection.
    QTimer::singleShot(0, this, [this, id] { Finish(id); });
}

void Connections::Finish(std::uint64_t id)
{
    const auto found = connections_.find(id);
    if (found == connections_.end()) return;
    QTcpSocket* socket = found->second->socket;
    // What was sent before the close still goes out; a client that never takes it is cut off.
    found->second->Flush();
    connections_.erase(found);
    socket->disconnect(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(5000, socket, [socket] { socket->abort(); socket->deleteLater(); });
    socket->disconnectFromHost();
}

void Connections::Pump(std::uint64_t id)
{
    ++handling_;
    ReadRequests(id);
    if (--handling_ == 0) FlushAll();
}

void Connections::ReadRequests(std::uint64_t id)
{
    Connection* c = Find(id);
    if (!c) return;
    c->resumeScheduled = false;
    const ServerLimits& limits = limits_;
    while (!c->closing && !c->busy) {
        if (!c->framer.HasComplete()) {
            // Part of a request waiting for its rest starts the request time-out.
            if (c->framer.Pending().empty())
                c->partialSince = -1;
            else if (c->partialSince < 0)
                c->partialSince = Now();
            if (c->socket->bytesAvailable() <= 0) return;
            const QByteArray bytes = c->socket->read(static_cast<qint64>(limits.maxRequestBytes));
            if (!c->framer.Append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) ||
                (!c->framer.HasComplete() && c->framer.Pending().size() > limits.maxRequestBytes)) {
                Close(*c, "dropped: a request longer than " + std::to_string(limits.maxRequestBytes) + " bytes");
                return;
            }
            continue;
        }
        const Millis now = Now();
        if (!c->bucket.Take(now)) {
            // Flood control: the rest waits until the bucket has a token again.
            if (!c->resumeScheduled) {
                c->resumeScheduled = true;
                QTimer::singleShot(static_cast<int>(c->bucket.WaitFor(now)) + 1, this, [this, id] { Pump(id); });
            }
            return;
        }
        c->partialSince = -1;
        c->lastRequestAt = now;
        const auto message = c->framer.Next();
        if (message && !message->empty()) sink_.Request(*c, *message);
    }
}

}  // namespace orv::server
