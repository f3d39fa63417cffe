// The monitoring endpoint: GET /metrics in Prometheus' text format and GET /status as JSON, on an
// address of its own; nothing else is served. Its HTTP/1.1 reader runs on a thread of its own
// within hard limits (HttpLimits), so what strangers send to it never runs on the game's thread:
// that thread only makes a snapshot of the two texts when asked, at most every
// `snapshotInterval`.
#pragma once

#include <QHostAddress>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QObject;
class QThread;

namespace orv::server {

class Server;
class HttpListener;

// Every limit a client of the metrics port can run into (docs/server.md, Limits).
struct HttpLimits {
    std::size_t maxRequestLine = 8 * 1024;   // beyond: 414, closed
    std::size_t maxHeaderBytes = 16 * 1024;  // the request line and headers together; beyond: 431
    int maxHeaders = 64;                     // beyond: 431
    std::size_t maxBody = 1024;              // a body is read and ignored up to this; beyond: 413
    std::size_t maxUnsentBytes = 64 * 1024;  // answers not yet taken; beyond, further requests wait unread
    int maxConnections = 64;
    int maxConnectionsPerAddress = 8;        // beyond either: the newcomer is answered 503 and closed
    std::int64_t idleTimeout = 30'000;       // no request under way: closed
    std::int64_t requestTimeout = 10'000;    // a request unfinished this long after its first byte: 408
    std::int64_t sendTimeout = 10'000;       // answers of which nothing is taken this long: cut off
    std::int64_t snapshotInterval = 50;      // the game's thread makes the texts at most this often
};

class Monitor {
public:
    // `extra` adds lines of its own to the metrics (the backups').
    Monitor(Server& server, std::string version, std::function<std::string()> extra = {},
        const HttpLimits& limits = {});
    ~Monitor();

    // Listens on "ADDR:PORT" (PORT 0: a free one); false with the reason in error. An address
    // other than loopback is logged as a warning: the metrics are then open to whoever reaches it.
    bool Listen(const std::string& where, std::string& error);
    quint16 Port() const { return port_; }

    // Made on the game's thread.
    std::string Metrics() const;
    std::string Status() const;

private:
    Server& server_;
    std::string version_;
    std::function<std::string()> extra_;
    HttpLimits limits_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    // Lives on the game's thread: the listener's requests for a snapshot run there. Deleted first,
    // so no request runs once the listener goes.
    std::unique_ptr<QObject> game_;
    std::unique_ptr<QThread> thread_;
    HttpListener* listener_ = nullptr;  // lives on thread_, deleted there
    quint16 port_ = 0;
};

}  // namespace orv::server
