// Connections: listens, keeps one connection per client within its limits, and hands each complete
// request to the sink it was given. It carries bytes and limits only: what a connection is to the
// game (its session) is the sink's, asked through the connection's Occupant as far as the limits
// need it.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/wire.h"
#include "server/net/limits.h"
#include "server/net/tls.h"

namespace orv::server {

// How a connection came in, known from its first byte.
enum class WayIn { Undecided, Plain, Tls };

// Every limit a client can run into, with its default. Work a stranger can cause (a password
// check, an entry in a table keyed by what it sent) is bounded per source address and in total;
// an IPv6 source is its /64 network (SourceKey).
struct ServerLimits {
    std::size_t maxRequestBytes = 64 * 1024;     // a request longer than this closes its connection
    std::size_t maxUnsentBytes = 4 * 1024 * 1024;  // a client that reads less than this falls behind: dropped
    // A client whose unsent replies (in Qt's buffer or the kernel's, which grows to megabytes) have
    // not moved at all this long is dropped, well before the cap above: a reader that has stopped
    // holds memory for nothing.
    Millis sendStallTimeout = 5'000;
    double messagesPerSecond = 50;               // flood control: the steady rate ...
    double messageBurst = 100;                   // ... and the burst
    int maxConnections = 256;
    int maxConnectionsPerAddress = 16;
    // Connections logged in (on the character screens or in the game) from one address: a login
    // beyond it is refused. No address is exempt, loopback included.
    int maxSessionsPerAddress = 5;
    // Players in the game from one address (of its logged-in sessions): beyond it "usechar" is
    // refused, so a few addresses cannot take every player's place.
    int maxPlayersPerAddress = 3;
    // A connection that has not logged in this long after it opened, or that has held part of a
    // request this long, is closed: idle or trickling sockets cannot hold the slots forever.
    Millis loginTimeout = 60'000;
    Millis requestTimeout = 60'000;
    // A logged-in connection still on the character screens this long after its login is closed
    // (requests there do not extend it, so a client cannot hold a place by asking now and then).
    Millis characterScreenTimeout = 5 * 60'000;
    // A player in the game who sends nothing this long is logged out.
    Millis inGameIdleTimeout = 10 * 60'000;
    // A player who does not answer the offer of a map ("checkformap") this long is disconnected.
    Millis mapAnswerTimeout = 10'000;
    // A TLS handshake not finished this long after its first byte closes the connection.
    Millis handshakeTimeout = 10'000;
    // Password hashing: hashes running at once (0: one per core, at most 4; each holds 64 MiB),
    // jobs waiting or running in all and from one address. Beyond them: "busy".
    int hashThreads = 0;
    int maxHashJobs = 128;
    int maxHashJobsPerAddress = 4;
    // Login attempts (logins and account deletions) that cost nothing, per account from one
    // address and per address; then each waits 1, 2, 4 ... 60 s. Each table of attempts keeps
    // at most maxAttemptEntries keys, the oldest making room.
    int freeAttemptsPerAccount = 3;
    int freeAttemptsPerAddress = 10;
    std::size_t maxAttemptEntries = 65'536;
    // New accounts from one address: a burst, then this many an hour.
    double newAccountBurst = 5;
    double newAccountsPerHour = 10;
    // Password work from one address (every login and account deletion that is checked), and
    // successful logins to one account: a burst, then this many an hour. Each costs a full hash.
    double loginBurstPerAddress = 30;
    double loginsPerHourPerAddress = 360;
    double loginBurstPerAccount = 10;
    double loginsPerHourPerAccount = 60;
};

class Connections;

// A listening socket that takes its connections itself: Qt's listener spins on an accept that fails
// for want of file descriptors (a busy loop on the thread) or stops for good. Here such a failure
// is logged once, accepting pauses for 500 ms and resumes, and is logged again when it works.
class Acceptor : public QObject {
public:
    // `adopt` takes each accepted socket (a child of this object); `log` writes a line (on this
    // object's thread); `what` names the listener in the log.
    Acceptor(std::string what, std::function<void(QTcpSocket*)> adopt, std::function<void(const std::string&)> log);
    bool Listen(const QHostAddress& address, quint16 port, std::string& error);
    quint16 Port() const { return server_.serverPort(); }
    void Close();
    // Each socket a QSslSocket, unencrypted until its first byte says otherwise (QSslSocket passes
    // bytes through untouched in that mode, and peeking does not take them).
    void SetEncryptable(bool encryptable) { encryptable_ = encryptable; }

private:
    void Accept();
    std::string what_;
    std::function<void(QTcpSocket*)> adopt_;
    std::function<void(const std::string&)> log_;
    QTcpServer server_;  // binds and listens; its own accepting stays paused
    QSocketNotifier* notifier_ = nullptr;
    QTimer retry_;
    bool failing_ = false;
    bool encryptable_ = false;
};

// The game's side of a connection (its session, kept by the sink), as far as the limits ask it.
class Occupant {
public:
    virtual ~Occupant() = default;
    // Logged in: on the character screens or in the game; and since when.
    virtual bool LoggedIn() const = 0;
    virtual Millis LoggedInAt() const = 0;
    virtual bool InGame() const = 0;
    // Work is under way for it (a password check, an account call): its further requests wait,
    // and the client's time-outs do not run against it.
    virtual bool Waiting() const = 0;
};

class Connection {
public:
    Connection(Connections& hub, std::uint64_t id, QTcpSocket* socket, const ServerLimits& limits);

    // Queues the message; a client that lets more than maxUnsent bytes pile up is dropped.
    void Send(const std::string& message);
    // Hands what Send held to the kernel (or to Qt's buffer).
    void Flush();

    Connections& hub;
    const std::uint64_t id;
    QTcpSocket* const socket;
    const std::string address;
    const std::string source;  // the address as the limits count it (SourceKey)
    MessageFramer framer;
    RateBucket bucket;
    std::unique_ptr<Occupant> occupant;  // made by the sink as the connection opens; never null after
    bool resumeScheduled = false;    // flood control will read on later
    bool closing = false;
    bool overflowed = false;
    std::string unflushed;  // sent during the current event, not yet handed on
    // Output of batches that stored a change, each waiting for its ticket's commit (0: for nothing
    // but what is before it), in the order it was made.
    std::deque<std::pair<std::uint64_t, std::string>> held;
    RateBucket changes{10, 1};  // the budget of requests that store something: a burst, then 1 a second
    std::size_t maxUnsent;
    Millis openedAt = 0;      // for the login time-out
    Millis lastRequestAt = 0; // for the idle time-out in the game
    // Replies handed on (to the kernel or Qt's buffer), how many of them the client had taken at
    // the last look, and when that last grew: a client whose replies do not move is dropped.
    std::uint64_t handedOut = 0;
    std::uint64_t delivered = 0;
    Millis lastDeliveryAt = 0;
    Millis partialSince = -1; // since when part of a request waits in the framer (-1: none)
    WayIn way = WayIn::Undecided;
    bool encrypted = false;     // the TLS handshake is over: requests may be read
    bool away = false;          // the socket is on the handshake worker: not to be touched
    Millis handshakeSince = 0;  // for the handshake's time-out
};

// What the connections send on their own, in the words of the sink.
enum class Notice {
    ServerFull,      // to a newcomer turned away: too many connections
    PlaceGiven,      // to a session on the character screens closed to make room for a newcomer
    IdleInGame,      // to a player logged out for sending nothing (ServerLimits::inGameIdleTimeout)
    OnlyEncrypted,   // to a plain client, when TLS is required
    NoEncryption,    // to a client that began a TLS handshake, when TLS is off (in plain text)
};

// Where the complete requests go, and who is told that a connection opens or closes.
class RequestSink {
public:
    virtual ~RequestSink() = default;
    // The game's side of a connection just taken on, before its limits are looked at.
    virtual std::unique_ptr<Occupant> Opened(Connection& c) = 0;
    // The whole message (framed) the connections send a client for the notice.
    virtual std::string NoticeText(Notice notice) = 0;
    // One complete, non-empty request, taken within the connection's limits.
    virtual void Request(Connection& c, std::string_view message) = 0;
    // The connection is closing (by either side): its session ends now. What it was sent before
    // still goes out.
    virtual void Closing(Connection& c) = 0;
};

// What the end of a batch hands over: the ticket of the stored changes its replies announce (0:
// none), and whose output of the batch waits for it besides the requester's (empty: everyone's).
struct HeldBatch {
    std::uint64_t ticket = 0;
    std::function<bool(const Connection&)> holds;
};

class Connections : public QObject {
public:
    // The clock gives the time of the rates and time-outs.
    Connections(RequestSink& sink, const ServerLimits& limits, std::function<Millis()> clock);
    ~Connections() override;

    // Starts listening; false (with the reason in error) when the address cannot be bound.
    bool Listen(const QHostAddress& address, quint16 port, std::string& error);
    quint16 Port() const { return listener_.Port(); }
    Millis Now() const { return clock_(); }
    const ServerLimits& Limits() const { return limits_; }
    // The ways in from now on (before Listen); without a call, plain text only.
    void UseTls(const TlsSettings& tls);
    const TlsSettings& Tls() const { return tls_; }

    Connection* Find(std::uint64_t id);
    // Closes the connection after what was sent to it has gone out; takes effect after this event.
    void Close(Connection& c, const std::string& reason);
    // Reads and handles what the connection has buffered, within its limits.
    void Pump(std::uint64_t id);
    // Flushes the connection once the current request, tick or event is over.
    void FlushLater(std::uint64_t id);
    // Runs work (a tick of the world) with the replies it sends held until its end, as a request's.
    void Batch(const std::function<void()>& work);
    // Takes on a connected socket as a new connection (owning it) and answers its id; 0 when it
    // was refused (too many connections). The listener's way in, and in-process tests' too.
    std::uint64_t Adopt(QTcpSocket* socket);
    // Told at the end of every request, tick or event: it hands that batch's stored changes over
    // and answers their ticket (0: nothing a reply announces). What the batch sent to the
    // requester, and to the connections the seal names, is then held, per connection, until
    // Release reaches that ticket; a connection's later output queues behind what it has held.
    void SetSeal(std::function<HeldBatch()> seal) { seal_ = std::move(seal); }
    // Every ticket up to `committed` is stored: the output held for them goes out, in order.
    void Release(std::uint64_t committed);
    // Storing failed: what was held is never sent.
    void DropHeld();
    // Bytes held for commits, over all connections (a metric).
    std::size_t HeldBytes() const;

    // For a clean stop and for monitoring: no new connections from now on; each open connection;
    // how many are open, and whether sockets still hold bytes on their way out.
    void StopListening() { listener_.Close(); }
    void ForEach(const std::function<void(Connection&)>& each);
    int Open() const { return static_cast<int>(connections_.size()); }
    bool Draining() const;
    std::uint64_t Accepted() const { return nextId_ - 1; }
    std::uint64_t Refused() const { return refused_; }
    // Connections by the way they came in (counted at their first byte), and TLS handshakes that
    // failed (garbage, an old protocol, a time-out, a client leaving half-way).
    std::uint64_t CameIn(WayIn way) const { return way == WayIn::Tls ? cameInTls_ : cameInPlain_; }
    std::uint64_t FailedHandshakes() const { return failedHandshakes_; }

private:
    // Closes the connections that overstayed their time-outs, or stopped taking their replies.
    void Sweep();
    // Whether the connection's replies have waited without any of them taken for the stall time.
    bool Stalled(Connection& c, Millis now) const;
    void Finish(std::uint64_t id);
    void ReadRequests(std::uint64_t id);
    // Decides the way in by the first byte waiting; false when the connection cannot be read
    // now (nothing came yet, a handshake is under way, or it was refused).
    bool WayInDecided(Connection& c);
    void HandshakeFailed(Connection& c, const std::string& reason);
    // The signals of a socket that this object handles: while on the game's thread.
    void Wire(Connection& c);
    void Handshake(std::uint64_t id);
    void HandshakeOver(std::uint64_t id, QSslSocket* socket, const std::string& error);
    void FlushAll();
    // The open connections from that source, or from anywhere.
    int ConnectionsFrom(const std::optional<std::string>& source) const;

    RequestSink& sink_;
    ServerLimits limits_;
    std::function<Millis()> clock_;
    Acceptor listener_;
    TlsSettings tls_;
    std::unique_ptr<HandshakeWorker> handshakes_;  // while TLS is on
    std::map<std::uint64_t, std::unique_ptr<Connection>> connections_;
    std::uint64_t nextId_ = 1;
    std::uint64_t refused_ = 0;  // newcomers turned away: the server was full
    std::uint64_t cameInTls_ = 0;
    std::uint64_t cameInPlain_ = 0;
    std::uint64_t failedHandshakes_ = 0;
    std::vector<std::uint64_t> toFlush_;  // connections with messages held until the event is over
    int handling_ = 0;                    // requests or ticks under way (they flush at their end)
    QTimer sweep_;                        // the time-outs of connections
    std::function<HeldBatch()> seal_;
    std::uint64_t committed_ = 0;  // the last ticket released
    std::uint64_t pumping_ = 0;    // the connection whose requests are being handled (0: none)
};

}  // namespace orv::server
