// The metrics and the status page, and their bounded HTTP/1.1 listener on a thread of its own.
#include "server/hosting/monitor.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <linux/sockios.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "server/app/server.h"
#include "server/net/limits.h"
#include "server/net/log.h"

namespace orv::server {
namespace {

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

void Head(std::string& out, const char* name, const char* type, const char* help)
{
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

void Gauge(std::string& out, const char* name, const char* help, double value)
{
    Head(out, name, "gauge", help);
    out += std::string(name) + " " + Number(value) + "\n";
}

void Counter(std::string& out, const char* name, const char* help, double value)
{
    Head(out, name, "counter", help);
    out += std::string(name) + " " + Number(value) + "\n";
}

void Labelled(std::string& out, const char* name, const char* help, const char* label,
    const std::map<std::string, std::uint64_t>& values)
{
    Head(out, name, "counter", help);
    for (const auto& [key, value] : values)
        out += std::string(name) + "{" + label + "=\"" + key + "\"} " + Number(static_cast<double>(value)) + "\n";
}

// A label's value or a JSON string's text: the backslash and the quote escaped (the world's name
// is printable ASCII, so nothing else needs it in either).
std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

void Buckets(std::string& out, const char* name, const char* help, const Histogram& h)
{
    Head(out, name, "histogram", help);
    for (std::size_t k = 0; k < Histogram::kBounds.size(); ++k)
        out += std::string(name) + "_bucket{le=\"" + Number(Histogram::kBounds[k]) + "\"} " +
               Number(static_cast<double>(h.buckets[k])) + "\n";
    out += std::string(name) + "_bucket{le=\"+Inf\"} " + Number(static_cast<double>(h.count)) + "\n";
    out += std::string(name) + "_sum " + Number(h.sum) + "\n";
    out += std::string(name) + "_count " + Number(static_cast<double>(h.count)) + "\n";
}

// One request as read: its method and path, or the status that refuses it (the connection is then
// closed).
struct HttpRequest {
    int refusal = 0;  // 0: a request to answer
    bool head = false;
    bool close = false;
    std::string path;
    std::size_t length = 0;  // the bytes it took, body included
};

// Reads one request from the front of `in` within the limits: no value while it is incomplete.
std::optional<HttpRequest> ParseRequest(std::string_view in, const HttpLimits& limits)
{
    HttpRequest r;
    const auto refuse = [&r](int status) {
        r.refusal = status;
        r.close = true;
        return r;
    };
    std::size_t pos = 0;
    while (pos < in.size() && (in[pos] == '\r' || in[pos] == '\n') && pos < 4) ++pos;  // stray line ends before it
    const std::size_t lineEnd = in.find('\n', pos);
    if (lineEnd == std::string_view::npos)
        return in.size() - pos > limits.maxRequestLine ? std::optional(refuse(414)) : std::nullopt;
    std::string_view line = in.substr(pos, lineEnd - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > limits.maxRequestLine) return refuse(414);
    const std::size_t space1 = line.find(' ');
    const std::size_t space2 = space1 == std::string_view::npos ? space1 : line.find(' ', space1 + 1);
    if (space2 == std::string_view::npos || line.find(' ', space2 + 1) != std::string_view::npos) return refuse(400);
    const std::string_view method = line.substr(0, space1);
    const std::string_view target = line.substr(space1 + 1, space2 - space1 - 1);
    const std::string_view version = line.substr(space2 + 1);
    if (target.empty() || target.front() != '/') return refuse(400);
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return refuse(version.starts_with("HTTP/") ? 505 : 400);
    if (method != "GET" && method != "HEAD") return refuse(405);
    r.head = method == "HEAD";
    r.path = std::string(target.substr(0, target.find('?')));
    bool keepAlive = version == "HTTP/1.1";

    std::optional<std::size_t> contentLength;
    int headers = 0;
    pos = lineEnd + 1;
    for (;;) {
        const std::size_t end = in.find('\n', pos);
        if (end == std::string_view::npos || end >= limits.maxHeaderBytes) {
            if (in.size() > limits.maxHeaderBytes || end != std::string_view::npos) return refuse(431);
            return std::nullopt;
        }
        std::string_view header = in.substr(pos, end - pos);
        pos = end + 1;
        if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
        if (header.empty()) break;
        if (++headers > limits.maxHeaders) return refuse(431);
        const std::size_t colon = header.find(':');
        if (colon == 0 || colon == std::string_view::npos) return refuse(400);
        std::string name(header.substr(0, colon));
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        std::string value(header.substr(colon + 1));
        for (char& ch : value) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const auto first = value.find_first_not_of(" \t");
        value = first == std::string::npos ? std::string() : value.substr(first, value.find_last_not_of(" \t") - first + 1);
        if (name == "transfer-encoding") return refuse(501);  // a body of unknown length: not read
        if (name == "content-length") {
            if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos)
                return refuse(400);
            const std::size_t length = std::stoull(value);
            if (contentLength && *contentLength != length) return refuse(400);
            if (length > limits.maxBody) return refuse(413);
            contentLength = length;
        }
        if (name == "connection") {
            if (value.find("close") != std::string::npos) keepAlive = false;
            else if (value.find("keep-alive") != std::string::npos) keepAlive = true;
        }
    }
    r.length = pos + contentLength.value_or(0);
    if (in.size() < r.length) return std::nullopt;
    r.close = !keepAlive;
    return r;
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
    }
}

std::string Answer(int status, const std::string& type, const std::string& body, bool head, bool close)
{
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\nContent-Type: " + type +
                      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    if (status == 405) out += "Allow: GET, HEAD\r\n";
    if (close) out += "Connection: close\r\n";
    out += "\r\n";
    if (!head) out += body;
    return out;
}

}  // namespace

// The metrics port's listener and connections, all on the monitor's thread. The texts come from
// the game's thread through `ask`, one snapshot for every request waiting at the time.
class HttpListener : public QObject {
public:
    using Snapshot = std::function<void(std::string metrics, std::string status)>;
    HttpListener(const HttpLimits& limits, std::function<void(HttpListener*)> ask, std::function<void(std::string)> log)
        : limits_(limits), ask_(std::move(ask)), log_(std::move(log))
    {
        clock_.start();
        acceptor_.setParent(this);  // moves to the listener's thread with it
        connect(&sweep_, &QTimer::timeout, this, [this] { Sweep(); });
    }
    ~HttpListener() override
    {
        for (auto& [id, c] : connections_) {
            c.socket->disconnect(this);
            delete c.socket;
        }
    }

    quint16 Listen(const QHostAddress& address, quint16 port)
    {
        std::string error;
        if (!acceptor_.Listen(address, port, error)) return 0;
        const std::int64_t shortest = std::min({limits_.idleTimeout, limits_.requestTimeout, limits_.sendTimeout});
        sweep_.start(static_cast<int>(std::clamp<std::int64_t>(shortest / 4, 10, 1000)));
        return acceptor_.Port();
    }

    // The texts made on the game's thread: every request waiting for them is answered.
    void Answered(std::string metrics, std::string status)
    {
        asked_ = false;
        std::vector<std::uint64_t> waiting;
        waiting.swap(waiting_);
        for (const std::uint64_t id : waiting) {
            const auto found = connections_.find(id);
            if (found == connections_.end()) continue;
            Http& c = found->second;
            c.parked = false;
            const bool metricsPage = c.parkedPath == "/metrics";
            Write(c, Answer(200, metricsPage ? "text/plain; version=0.0.4; charset=utf-8" : "application/json",
                                metricsPage ? metrics : status, c.parkedHead, c.parkedClose),
                c.parkedClose);
        }
        for (const std::uint64_t id : waiting) Pump(id);
        if (!waiting_.empty()) Ask();
    }

private:
    struct Http {
        QTcpSocket* socket = nullptr;
        std::string source;
        std::string in;
        std::int64_t lastActivity = 0;   // opened, or its last answer fully sent
        std::int64_t partialSince = -1;  // part of a request waits since then
        // Answer bytes handed on, how many the client had taken at the last look, and when that
        // last grew (what waits is in Qt's buffer and the kernel's).
        std::uint64_t handedOut = 0;
        std::uint64_t delivered = 0;
        std::int64_t lastDeliveryAt = 0;
        bool heldBack = false;  // its requests wait unread until its answers are taken
        std::int64_t closingSince = -1;
        std::size_t drained = 0;  // bytes read and dropped while closing
        bool parked = false;  // waiting for the texts
        std::string parkedPath;
        bool parkedHead = false, parkedClose = false;
    };

    std::int64_t Now() const { return clock_.elapsed(); }

    // A new connection, within the limits in all and per address.
    void Take(QTcpSocket* socket)
    {
        socket->setParent(this);
        const std::string source = SourceKey(socket->peerAddress().toString().toStdString());
        int fromSource = 0;
        for (const auto& [id, c] : connections_) fromSource += c.source == source;
        const bool sourceFull = fromSource >= limits_.maxConnectionsPerAddress;
        if (sourceFull || static_cast<int>(connections_.size()) >= limits_.maxConnections) {
            // A connection being closed, or else the one idle longest (from the same address,
            // when that is what is full), makes room: idle sockets cannot keep a scraper out.
            std::optional<std::uint64_t> idlest;
            std::int64_t since = 0;
            for (const auto& [id, c] : connections_) {
                const bool idle = c.closingSince < 0 && !c.parked && c.in.empty() && c.socket->bytesToWrite() == 0;
                // Closing ones sort first: as if idle since long before anything else.
                const std::int64_t at = c.closingSince >= 0 ? c.closingSince - (std::int64_t{1} << 40) : c.lastActivity;
                if ((idle || c.closingSince >= 0) && (!sourceFull || c.source == source) && (!idlest || at < since)) {
                    idlest = id;
                    since = at;
                }
            }
            if (idlest) Remove(*idlest);
        }
        fromSource = 0;
        for (const auto& [id, c] : connections_) fromSource += c.source == source;
        if (static_cast<int>(connections_.size()) >= limits_.maxConnections ||
            fromSource >= limits_.maxConnectionsPerAddress) {
            // Told why, as long as few are being turned away; beyond that, cut off at once.
            if (refusing_ >= limits_.maxConnections) {
                socket->abort();
                socket->deleteLater();
                return;
            }
            ++refusing_;
            socket->write(Answer(503, "text/plain", "", false, true).c_str());
            socket->flush();
            ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
            connect(socket, &QTcpSocket::readyRead, socket, [socket, drained = std::size_t{0}]() mutable {
                drained += static_cast<std::size_t>(socket->readAll().size());
                if (drained > kMaxDrained) socket->abort();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QObject::destroyed, this, [this] { --refusing_; });
            QTimer::singleShot(1000, socket, [socket] { socket->abort(); socket->deleteLater(); });
            return;
        }
        // Qt reads no more than this ahead of the parser: what is sent beyond waits in TCP.
        socket->setReadBufferSize(static_cast<qint64>(limits_.maxHeaderBytes + limits_.maxBody + 1));
        const std::uint64_t id = nextId_++;
        Http& c = connections_[id];
        c.socket = socket;
        c.source = source;
        c.lastActivity = c.lastDeliveryAt = Now();
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { Pump(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { Remove(id); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, id] {
            const auto found = connections_.find(id);
            if (found == connections_.end()) return;
            Http& c = found->second;
            if (c.socket->bytesToWrite() > 0) return;
            if (c.closingSince >= 0) return Linger(c);
            c.lastActivity = Now();
            Pump(id);
        });
    }

    void Remove(std::uint64_t id)
    {
        const auto found = connections_.find(id);
        if (found == connections_.end()) return;
        QTcpSocket* socket = found->second.socket;
        connections_.erase(found);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }

    void Write(Http& c, const std::string& bytes, bool close)
    {
        c.socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
        c.handedOut += bytes.size();
        if (close) {
            c.closingSince = Now();
            c.in.clear();
            if (c.socket->bytesToWrite() == 0) Linger(c);
        }
    }

    // The answer is out: the sending side is shut, and what the client still sends is read and
    // dropped until it closes (or the time-out cuts it off). Closing with unread bytes would reset
    // the connection, and the client could lose the answer that says why.
public:
    // Runs first on the listener's thread: it yields to the game's thread (and to everything else)
    // whenever the cores are wanted, so an attack on this port slows the metrics, not the game.
    static void YieldToEveryone()
    {
        const sched_param none{};
        ::sched_setscheduler(::gettid(), SCHED_BATCH, &none);
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    }

private:
    void Linger(Http& c)
    {
        ::shutdown(static_cast<int>(c.socket->socketDescriptor()), SHUT_WR);
        Drain(c);
    }

    // Reads and drops what a closing connection still sends, up to a little: a client that goes
    // on sending (an endless request line) is cut off rather than read for nothing.
    void Drain(Http& c)
    {
        c.drained += static_cast<std::size_t>(c.socket->readAll().size());
        if (c.drained > kMaxDrained) c.socket->abort();  // its disconnected signal removes it
    }
    static constexpr std::size_t kMaxDrained = 16 * 1024;

    void Pump(std::uint64_t id)
    {
        const auto found = connections_.find(id);
        if (found == connections_.end()) return;
        Http& c = found->second;
        const std::size_t cap = limits_.maxHeaderBytes + limits_.maxBody + 1;
        if (c.closingSince >= 0) {
            Drain(c);  // a closing connection's further bytes are dropped
            return;
        }
        c.heldBack = false;
        while (c.closingSince < 0 && !c.parked) {
            if (Waiting(c) > limits_.maxUnsentBytes) {
                c.heldBack = true;  // the sweep reads on once the client has taken its answers
                return;
            }
            if (c.in.size() < cap && c.socket->bytesAvailable() > 0) {
                const QByteArray bytes = c.socket->read(static_cast<qint64>(cap - c.in.size()));
                c.in.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            }
            if (c.in.empty()) {
                c.partialSince = -1;
                return;
            }
            if (c.partialSince < 0) c.partialSince = Now();
            const auto request = ParseRequest(c.in, limits_);
            if (!request) {
                if (c.socket->bytesAvailable() > 0 && c.in.size() < cap) continue;
                return;
            }
            if (request->refusal) {
                Write(c, Answer(request->refusal, "text/plain", "", false, true), true);
                return;
            }
            c.in.erase(0, request->length);
            c.partialSince = c.in.empty() ? -1 : Now();
            if (request->path != "/metrics" && request->path != "/status") {
                Write(c, Answer(404, "text/plain", "", request->head, request->close), request->close);
                continue;
            }
            c.parked = true;
            c.parkedPath = request->path;
            c.parkedHead = request->head;
            c.parkedClose = request->close;
            waiting_.push_back(id);
            Ask();
        }
    }

    // Asks the game's thread for the texts, at most every snapshotInterval, one question at a time.
    void Ask()
    {
        if (asked_ || waiting_.empty()) return;
        asked_ = true;
        const std::int64_t wait = lastAsk_ < 0 ? 0 : lastAsk_ + limits_.snapshotInterval - Now();
        QTimer::singleShot(static_cast<int>(std::max<std::int64_t>(0, wait)), this, [this] {
            lastAsk_ = Now();
            ask_(this);
        });
    }

    void Sweep()
    {
        const std::int64_t now = Now();
        std::vector<std::uint64_t> cut;
        std::vector<std::uint64_t> resumed;
        for (auto& [id, c] : connections_) {
            const std::uint64_t waiting = Waiting(c);
            const std::uint64_t taken = c.handedOut > waiting ? c.handedOut - waiting : 0;
            if (waiting == 0 || taken > c.delivered) {
                c.delivered = taken;
                c.lastDeliveryAt = now;
            }
            if (c.heldBack && waiting <= limits_.maxUnsentBytes) resumed.push_back(id);
            if (waiting > 0 && now - c.lastDeliveryAt >= limits_.sendTimeout)
                cut.push_back(id);  // it takes nothing of its answers
            else if (c.closingSince >= 0 && now - c.closingSince >= limits_.sendTimeout)
                cut.push_back(id);
            else if (c.closingSince < 0 && c.partialSince >= 0 && now - c.partialSince >= limits_.requestTimeout)
                Write(c, Answer(408, "text/plain", "", false, true), true);
            else if (c.closingSince < 0 && !c.parked && c.partialSince < 0 && c.socket->bytesToWrite() == 0 &&
                     now - c.lastActivity >= limits_.idleTimeout) {
                c.closingSince = now;
                Linger(c);
            }
        }
        for (const std::uint64_t id : cut) Remove(id);
        for (const std::uint64_t id : resumed) Pump(id);
    }

    // What waits to be taken by the client: in Qt's buffer, and in the kernel's (sent but not
    // acknowledged, or not sent yet), which grows to megabytes for a client that does not read.
    static std::uint64_t Waiting(const Http& c)
    {
        int inKernel = 0;
        if (::ioctl(static_cast<int>(c.socket->socketDescriptor()), SIOCOUTQ, &inKernel) != 0) inKernel = 0;
        return static_cast<std::uint64_t>(std::max(0, inKernel)) +
               static_cast<std::uint64_t>(std::max<qint64>(0, c.socket->bytesToWrite()));
    }

    HttpLimits limits_;
    std::function<void(HttpListener*)> ask_;
    std::function<void(std::string)> log_;
    QElapsedTimer clock_;
    // Takes its connections itself: out of files, it pauses and retries instead of spinning.
    Acceptor acceptor_{"metrics connections", [this](QTcpSocket* socket) { Take(socket); },
        [this](const std::string& line) { log_(line); }};
    QTimer sweep_{this};
    std::map<std::uint64_t, Http> connections_;
    std::uint64_t nextId_ = 1;
    std::vector<std::uint64_t> waiting_;  // connections whose request waits for the texts
    bool asked_ = false;
    std::int64_t lastAsk_ = -1;
    int refusing_ = 0;  // connections being told 503
};

Monitor::Monitor(Server& server, std::string version, std::function<std::string()> extra, const HttpLimits& limits)
    : server_(server), version_(std::move(version)), extra_(std::move(extra)), limits_(limits)
{
}

Monitor::~Monitor()
{
    // The listener's thread ends first (its listener is deleted as it finishes), then the game's
    // side, so neither is left posting to the other.
    if (thread_) {
        thread_->quit();
        thread_->wait();
    }
    game_.reset();
}

bool Monitor::Listen(const std::string& where, std::string& error)
{
    const auto colon = where.rfind(':');
    QHostAddress address;
    bool portOk = false;
    const uint port = colon == std::string::npos ? 0 : QString::fromStdString(where.substr(colon + 1)).toUInt(&portOk);
    if (colon == std::string::npos || !portOk || port > 65535 ||
        !address.setAddress(QString::fromStdString(where.substr(0, colon)).remove('[').remove(']'))) {
        error = "--metrics needs ADDR:PORT, e.g. 127.0.0.1:9100, not '" + where + "'";
        return false;
    }
    game_ = std::make_unique<QObject>();
    QObject* game = game_.get();
    // Runs on the listener's thread: the question is posted to the game's thread, the answer back.
    auto ask = [this, game](HttpListener* listener) {
        QMetaObject::invokeMethod(game, [this, listener] {
            std::string metrics = Metrics(), status = Status();
            QMetaObject::invokeMethod(listener,
                [listener, metrics = std::move(metrics), status = std::move(status)]() mutable {
                    listener->Answered(std::move(metrics), std::move(status));
                },
                Qt::QueuedConnection);
        }, Qt::QueuedConnection);
    };
    auto log = [game](std::string line) {
        QMetaObject::invokeMethod(game, [line = std::move(line)] { Log(line); }, Qt::QueuedConnection);
    };
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName("metrics");
    listener_ = new HttpListener(limits_, ask, log);
    listener_->moveToThread(thread_.get());
    QObject::connect(thread_.get(), &QThread::finished, listener_, &QObject::deleteLater);
    thread_->start();
    HttpListener* listener = listener_;
    quint16 bound = 0;
    QMetaObject::invokeMethod(listener, [&bound, listener, address, port] {
        HttpListener::YieldToEveryone();
        bound = listener->Listen(address, static_cast<quint16>(port));
    }, Qt::BlockingQueuedConnection);
    port_ = bound;
    if (port_ == 0) {
        error = "cannot listen for metrics on " + where;
        thread_->quit();
        thread_->wait();
        thread_.reset();
        listener_ = nullptr;
        game_.reset();
        return false;
    }
    if (!address.isLoopback())
        LogEvent("warning", "metrics open beyond this machine",
            {{"address", where}, {"why", "anyone who reaches this address reads the metrics; bind 127.0.0.1 unless a "
                                         "firewall keeps strangers out"}});
    return true;
}

std::string Monitor::Metrics() const
{
    const ServerStats& stats = server_.stats();
    const Connections& connections = server_.connections();
    std::string out;
    Head(out, "orvane_world_info", "gauge", "This world's name among the worlds sharing the accounts (world_name).");
    out += "orvane_world_info{world=\"" + Escaped(server_.worldName()) + "\"} 1\n";
    Gauge(out, "orvane_players_online", "Players in the game (not those on the menus).", server_.world().PlayerCount());
    Gauge(out, "orvane_connections_menus", "Open connections on the menus.", server_.OnMenus());
    Gauge(out, "orvane_connections_open", "Open connections.", connections.Open());
    Counter(out, "orvane_connections_total", "Connections accepted.", static_cast<double>(connections.Accepted()));
    Counter(out, "orvane_connections_refused_total", "Connections refused: the server was full.",
        static_cast<double>(connections.Refused()));
    Labelled(out, "orvane_connections_by_way_total", "Connections by the way they came in (their first byte).", "way",
        {{"plain", connections.CameIn(WayIn::Plain)}, {"tls", connections.CameIn(WayIn::Tls)}});
    Counter(out, "orvane_tls_handshakes_failed_total",
        "TLS handshakes that failed: garbage, an old protocol, a time-out, a client leaving half-way.",
        static_cast<double>(connections.FailedHandshakes()));
    Labelled(out, "orvane_logins_total", "Logins by result.", "result", stats.logins);
    Counter(out, "orvane_requests_total", "Requests handled.", static_cast<double>(stats.requests));
    Labelled(out, "orvane_refusals_total", "Requests refused for their account's access level.", "request",
        stats.refusals);
    Counter(out, "orvane_account_calls_failed_total",
        "Account calls that failed: the accounts could not be reached, refused, or took longer than accounts_timeout.",
        static_cast<double>(server_.accounts().Failures()));
    Gauge(out, "orvane_password_checks_pending", "Connections waiting for a password check (queued or hashing).",
        server_.CheckingPasswords());
    Buckets(out, "orvane_tick_seconds", "The world's tick.", stats.tick);
    Buckets(out, "orvane_commit_seconds", "Each committed change to the database.", stats.commit);
    if (WorldWriter* writer = server_.writer())
        Gauge(out, "orvane_writer_queue", "Batches and jobs handed to the world's writer, not yet stored.",
            static_cast<double>(writer->Queued()));
    Gauge(out, "orvane_replies_held_bytes", "Reply bytes waiting for the commit of the change they announce.",
        static_cast<double>(connections.HeldBytes()));
    Gauge(out, "orvane_uptime_seconds", "Seconds since the start.",
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count());
    if (extra_) out += extra_();
    return out;
}

std::string Monitor::Status() const
{
    GameWorld& world = server_.world();
    std::map<int, int> onMap;
    for (int i = 1; i <= MaxPlayers; ++i)
        if (const Player* p = world.At(i)) ++onMap[p->character.map];
    std::string maps;
    for (const auto& [number, map] : world.Definitions().maps) {
        if (!maps.empty()) maps += ",";
        const auto found = onMap.find(number);
        maps += "{\"number\":" + std::to_string(number) + ",\"players\":" +
                std::to_string(found == onMap.end() ? 0 : found->second) + "}";
    }
    const TlsSettings& tls = server_.connections().Tls();
    const long long uptime = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_).count();
    return "{\"world_name\":\"" + Escaped(server_.worldName()) + "\",\"players_online\":" +
           std::to_string(world.PlayerCount()) + ",\"menus\":" +
           std::to_string(server_.OnMenus()) + ",\"version\":\"" + version_ + "\",\"uptime_seconds\":" +
           std::to_string(uptime) + ",\"stopping\":" + (server_.Stopping() ? "true" : "false") + ",\"tls\":\"" +
           TlsModeName(tls.mode) + "\",\"fingerprint\":" + (tls.fingerprint.empty() ? "null" : "\"" + tls.fingerprint + "\"") +
           ",\"maps\":[" + maps + "]}";
}

}  // namespace orv::server
