// Connections: accepting, reading within the limits, sending, closing.
#include "server/net/connections.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <QSslCipher>
#include <QSslSocket>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "server/net/log.h"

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
    if (unflushed.size() + static_cast<std::size_t>(away ? 0 : socket->bytesToWrite()) <= maxUnsent) return;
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
    // A socket on the handshake worker is not this thread's: what waits goes once it is back.
    if (unflushed.empty() || away) return;
    // With nothing waiting in Qt's buffer the bytes go straight to the kernel: one system call,
    // where Qt would arm a write notifier and wait for the next turn of the event loop, for each
    // player a step is shown to. What the kernel does not take, and any failure, is left to Qt.
    std::size_t written = 0;
    if (socket->state() != QAbstractSocket::ConnectedState) {
        unflushed.clear();  // the client is gone
        return;
    }
    if (way == WayIn::Tls) {
        // Encrypted: the bytes go through the TLS layer, pushed on at once.
        socket->write(unflushed.data(), static_cast<qint64>(unflushed.size()));
        socket->flush();
        unflushed.clear();
        return;
    }
    if (socket->bytesToWrite() == 0) {
        const ssize_t n = ::send(static_cast<int>(socket->socketDescriptor()), unflushed.data(), unflushed.size(),
            MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) written = static_cast<std::size_t>(n);
    }
    if (written < unflushed.size())
        socket->write(unflushed.data() + written, static_cast<qint64>(unflushed.size() - written));
    handedOut += unflushed.size();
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
    // The batch's stored changes are handed over first; its replies wait for them when they
    // announce one, and anything behind held output waits too, so each client's order holds.
    const HeldBatch batch = seal_ ? seal_() : HeldBatch{};
    std::vector<std::uint64_t> ids;
    ids.swap(toFlush_);
    for (const std::uint64_t each : ids) {
        Connection* c = Find(each);
        if (!c || c->unflushed.empty()) continue;
        const bool hold = batch.ticket > committed_ && (!batch.holds || c->id == pumping_ || batch.holds(*c));
        if (hold || !c->held.empty()) {
            c->held.emplace_back(hold ? batch.ticket : 0, std::move(c->unflushed));
            c->unflushed.clear();
        } else {
            c->Flush();
        }
    }
}

void Connections::Release(std::uint64_t committed)
{
    committed_ = std::max(committed_, committed);
    for (auto& [id, c] : connections_) {
        if (c->held.empty()) continue;
        std::string out;
        while (!c->held.empty() && c->held.front().first <= committed_) {
            out += c->held.front().second;
            c->held.pop_front();
        }
        // What this event sent so far comes after what was held, and goes at its end.
        std::string later = std::move(c->unflushed);
        c->unflushed = std::move(out);
        c->Flush();
        c->unflushed = std::move(later);
        if (c->closing && c->held.empty()) {
            const std::uint64_t closed = id;
            QTimer::singleShot(0, this, [this, closed] { Finish(closed); });
        }
    }
}

void Connections::DropHeld()
{
    for (auto& [id, c] : connections_) {
        if (c->held.empty()) continue;
        c->held.clear();
        if (c->closing) {
            const std::uint64_t closed = id;
            QTimer::singleShot(0, this, [this, closed] { Finish(closed); });
        }
    }
}

std::size_t Connections::HeldBytes() const
{
    std::size_t bytes = 0;
    for (const auto& [id, c] : connections_)
        for (const auto& [ticket, text] : c->held) bytes += text.size();
    return bytes;
}

Acceptor::Acceptor(std::string what, std::function<void(QTcpSocket*)> adopt, std::function<void(const std::string&)> log)
    : what_(std::move(what)), adopt_(std::move(adopt)), log_(std::move(log)), server_(this), retry_(this)
{
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] {
        if (notifier_) notifier_->setEnabled(true);
    });
}

bool Acceptor::Listen(const QHostAddress& address, quint16 port, std::string& error)
{
    if (!server_.listen(address, port)) {
        error = server_.errorString().toStdString();
        return false;
    }
    server_.pauseAccepting();
    notifier_ = new QSocketNotifier(server_.socketDescriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Accept(); });
    return true;
}

void Acceptor::Close()
{
    delete notifier_;
    notifier_ = nullptr;
    retry_.stop();
    server_.close();
}

void Acceptor::Accept()
{
    const int listening = static_cast<int>(server_.socketDescriptor());
    for (int taken = 0; notifier_ && taken < 64; ++taken) {
        const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            // Out of files or memory: waiting connections stay in the kernel's queue meanwhile.
            if (!failing_)
                log_("cannot accept " + what_ + " (" + std::strerror(errno) + "); trying again every 500 ms");
            failing_ = true;
            notifier_->setEnabled(false);
            retry_.start(500);
            return;
        }
        if (failing_) {
            failing_ = false;
            log_("accepting " + what_ + " again");
        }
        QTcpSocket* socket = encryptable_ ? new QSslSocket(this) : new QTcpSocket(this);
        if (!socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete socket;
            continue;
        }
        adopt_(socket);
    }
}

Connections::Connections(RequestSink& sink, const ServerLimits& limits, std::function<Millis()> clock)
    : sink_(sink),
      limits_(limits),
      clock_(std::move(clock)),
      listener_("connections", [this](QTcpSocket* socket) { Adopt(socket); }, [](const std::string& line) { Log(line); })
{
    connect(&sweep_, &QTimer::timeout, this, [this] { Sweep(); });
    const Millis shortest = std::min({limits.loginTimeout, limits.requestTimeout, limits.characterScreenTimeout,
        limits.handshakeTimeout, limits.inGameIdleTimeout, limits.sendStallTimeout});
    sweep_.start(static_cast<int>(std::clamp<Millis>(shortest / 4, 10, 1000)));
}

Connections::~Connections()
{
    listener_.Close();
    for (auto& [id, c] : connections_) {
        if (c->away) continue;  // the worker ends it
        c->socket->disconnect(this);
        c->socket->abort();
        delete c->socket;
    }
}

bool Connections::Listen(const QHostAddress& address, quint16 port, std::string& error)
{
    return listener_.Listen(address, port, error);
}

void Connections::UseTls(const TlsSettings& tls)
{
    tls_ = tls;
    listener_.SetEncryptable(tls.mode != TlsMode::Off);
    if (tls.mode != TlsMode::Off && !handshakes_) handshakes_ = std::make_unique<HandshakeWorker>();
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

void Connections::Wire(Connection& c)
{
    const std::uint64_t id = c.id;
    connect(c.socket, &QTcpSocket::readyRead, this, [this, id] { Pump(id); });
    connect(c.socket, &QTcpSocket::disconnected, this, [this, id] {
        Connection* gone = Find(id);
        if (gone && gone->way == WayIn::Tls && !gone->encrypted)
            HandshakeFailed(*gone, "the client left half-way");
        else if (gone)
            Close(*gone, "closed by the client");
    });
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
    c.occupant = sink_.Opened(c);
    c.openedAt = c.lastRequestAt = c.lastDeliveryAt = Now();
    const int fromAddress = ConnectionsFrom(c.source);
    connections_.emplace(id, std::move(owned));
    if (auto* ssl = qobject_cast<QSslSocket*>(socket)) ssl->setSslConfiguration(tls_.configuration);
    Wire(c);
    Log("connection " + std::to_string(id) + " from " + c.address);
    const bool addressFull = fromAddress >= limits_.maxConnectionsPerAddress;
    if (addressFull || ConnectionsFrom({}) > limits_.maxConnections) {
        // The oldest connection that has not logged in (from the same address, when that is what
        // is full) makes room: sockets that only wait cannot keep a player out. A real client
        // logs in right after connecting, and a password check under way is never cut.
        Connection* idle = nullptr;
        for (auto& [otherId, other] : connections_)
            if (otherId != id && !other->closing && !other->occupant->Waiting() && !other->occupant->LoggedIn() &&
                (!addressFull || other->source == c.source) && (!idle || other->openedAt < idle->openedAt))
                idle = other.get();
        if (idle) {
            Close(*idle, "dropped: the oldest connection without a login, to make room");
            return id;
        }
        // Then the session that has waited longest on the character screens: sessions parked there
        // cannot keep a newcomer out either. Players in the game keep their places.
        Connection* waiting = nullptr;
        for (auto& [otherId, other] : connections_)
            if (otherId != id && !other->closing && !other->occupant->Waiting() && other->occupant->LoggedIn() &&
                !other->occupant->InGame() && (!addressFull || other->source == c.source) &&
                (!waiting || other->occupant->LoggedInAt() < waiting->occupant->LoggedInAt()))
                waiting = other.get();
        if (!waiting) {
            ++refused_;
            c.Send(sink_.NoticeText(Notice::ServerFull));
            Close(c, "refused: too many connections");
            return 0;
        }
        waiting->Send(sink_.NoticeText(Notice::PlaceGiven));
        Close(*waiting, "dropped: the longest-waiting session on the character screens, to make room");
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
        if (c->way == WayIn::Tls && !c->encrypted && now - c->handshakeSince >= limits.handshakeTimeout) {
            HandshakeFailed(*c, "not finished within " + Duration(limits.handshakeTimeout));
            continue;
        }
        // A password check under way is the server's delay, not the client's.
        const Occupant& session = *c->occupant;
        if (!session.LoggedIn() && !session.Waiting() && now - c->openedAt >= limits.loginTimeout)
            Close(*c, "timed out: no login within " + Duration(limits.loginTimeout));
        else if (c->partialSince >= 0 && now - c->partialSince >= limits.requestTimeout)
            Close(*c, "timed out: a request unfinished for " + Duration(limits.requestTimeout));
        else if (session.LoggedIn() && !session.InGame() && !session.Waiting() &&
                 now - session.LoggedInAt() >= limits.characterScreenTimeout)
            Close(*c, "timed out: on the character screens for " + Duration(limits.characterScreenTimeout));
        else if (session.InGame() && now - c->lastRequestAt >= limits.inGameIdleTimeout) {
            c->Send(sink_.NoticeText(Notice::IdleInGame));
            Close(*c, "timed out: nothing in the game for " + Duration(limits.inGameIdleTimeout));
        } else if (Stalled(*c, now)) {
            // What it was sent will never go out: cut off now, not after the usual grace.
            Close(*c, "dropped: it has taken nothing it was sent for " + Duration(limits.sendStallTimeout));
            c->socket->abort();
        }
    }
}

bool Connections::Stalled(Connection& c, Millis now) const
{
    // What still waits: in Qt's buffer, and in the kernel's (sent but not acknowledged, or not sent).
    int inKernel = 0;
    if (::ioctl(static_cast<int>(c.socket->socketDescriptor()), SIOCOUTQ, &inKernel) != 0) inKernel = 0;
    const std::uint64_t waiting = static_cast<std::uint64_t>(std::max(0, inKernel)) +
                                  static_cast<std::uint64_t>(std::max<qint64>(0, c.socket->bytesToWrite()));
    const std::uint64_t taken = c.handedOut > waiting ? c.handedOut - waiting : 0;
    if (waiting == 0 || taken > c.delivered) {
        c.delivered = taken;
        c.lastDeliveryAt = now;
        return false;
    }
    return now - c.lastDeliveryAt >= limits_.sendStallTimeout;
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
    if (found->second->away) {
        // In a handshake on the worker: it ends there.
        connections_.erase(found);
        handshakes_->Cancel(static_cast<QSslSocket*>(socket));
        return;
    }
    // Output held for a commit goes out first (Release finishes the close), or never (DropHeld).
    if (!found->second->held.empty()) {
        if (!found->second->unflushed.empty()) found->second->held.emplace_back(0, std::move(found->second->unflushed));
        found->second->unflushed.clear();
        return;
    }
    // What was sent before the close still goes out; a client that never takes it is cut off.
    found->second->Flush();
    connections_.erase(found);
    socket->disconnect(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(5000, socket, [socket] { socket->abort(); socket->deleteLater(); });
    socket->disconnectFromHost();
}

void Connections::HandshakeFailed(Connection& c, const std::string& reason)
{
    if (c.closing) return;
    ++failedHandshakes_;
    Close(c, "TLS handshake failed: " + reason);
}

void Connections::Handshake(std::uint64_t id)
{
    Connection* c = Find(id);
    if (!c || c->closing || !handshakes_) return;  // closed meanwhile: Finish takes the socket
    auto* ssl = static_cast<QSslSocket*>(c->socket);
    ssl->disconnect(this);
    c->away = true;
    handshakes_->Start(ssl, this, [this, id](QSslSocket* socket, const std::string& error) { HandshakeOver(id, socket, error); });
}

void Connections::HandshakeOver(std::uint64_t id, QSslSocket* socket, const std::string& error)
{
    Connection* c = Find(id);
    if (!c || c->socket != socket) {
        // The connection was closed while the handshake ran.
        socket->abort();
        socket->deleteLater();
        return;
    }
    c->away = false;
    socket->setParent(this);
    Wire(*c);
    if (c->closing) return;
    if (!error.empty()) {
        HandshakeFailed(*c, error);
        return;
    }
    c->encrypted = true;
    c->Flush();  // anything sent while it was away
    Log("connection " + std::to_string(id) + " encrypted: " + socket->sessionCipher().protocolString().toStdString() +
        ", " + socket->sessionCipher().name().toStdString());
    Pump(id);
}

bool Connections::WayInDecided(Connection& c)
{
    if (c.way == WayIn::Plain) return true;
    if (c.way == WayIn::Tls) return c.encrypted;
    char first = 0;
    if (c.socket->peek(&first, 1) != 1) return false;
    auto* ssl = qobject_cast<QSslSocket*>(c.socket);
    if (first == TlsRecordByte) {
        c.way = WayIn::Tls;
        ++cameInTls_;
        if (tls_.mode == TlsMode::Off || !ssl) {
            // Said in plain text, so the client can tell a plain server from a dead one at once.
            // The handshake's bytes are taken first: closing with them unread would reset the
            // connection, and the alert could be lost.
            c.socket->readAll();
            c.Send(sink_.NoticeText(Notice::NoEncryption));
            Close(c, "refused: an encrypted connection, and TLS is off");
            return false;
        }
        c.handshakeSince = Now();
        // Lent to the worker after this event: the socket is inside its own signal now.
        const std::uint64_t id = c.id;
        QTimer::singleShot(0, this, [this, id] { Handshake(id); });
        return false;
    }
    c.way = WayIn::Plain;
    ++cameInPlain_;
    if (tls_.mode == TlsMode::Required) {
        c.socket->readAll();
        c.Send(sink_.NoticeText(Notice::OnlyEncrypted));
        Close(c, "refused: a plain connection, and TLS is required");
        return false;
    }
    return true;
}

void Connections::Pump(std::uint64_t id)
{
    ++handling_;
    const std::uint64_t outer = std::exchange(pumping_, id);
    ReadRequests(id);
    pumping_ = outer;
    if (--handling_ == 0) {
        // The requester's output is held with the batch's stored changes.
        pumping_ = id;
        FlushAll();
        pumping_ = outer;
    }
}

void Connections::ReadRequests(std::uint64_t id)
{
    Connection* c = Find(id);
    if (!c) return;
    c->resumeScheduled = false;
    if (!WayInDecided(*c)) return;
    const ServerLimits& limits = limits_;
    while (!c->closing && !c->occupant->Waiting()) {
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
