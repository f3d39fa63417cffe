// The monitoring endpoint: GET /metrics in Prometheus' text format and GET /status as JSON, over
// Qt's HTTP server, on an address of its own; nothing else is served.
#pragma once

#include <QHostAddress>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QHttpServer;

namespace orv::server {

class Server;

class Monitor {
public:
    // `extra` adds lines of its own to the metrics (the backups').
    Monitor(Server& server, std::string version, std::function<std::string()> extra = {});
    ~Monitor();

    // Listens on "ADDR:PORT" (PORT 0: a free one); false with the reason in error.
    bool Listen(const std::string& where, std::string& error);
    quint16 Port() const { return port_; }

    std::string Metrics() const;
    std::string Status() const;

private:
    Server& server_;
    std::string version_;
    std::function<std::string()> extra_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::unique_ptr<QHttpServer> http_;
    quint16 port_ = 0;
};

}  // namespace orv::server
