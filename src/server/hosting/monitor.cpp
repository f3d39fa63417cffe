// The metrics and the status page.
#include "server/hosting/monitor.h"

#include <QHttpServer>
#include <QHttpServerResponse>

#include <cstdio>
#include <map>

#include "server/requests/server.h"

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

}  // namespace

Monitor::Monitor(Server& server, std::string version, std::function<std::string()> extra)
    : server_(server), version_(std::move(version)), extra_(std::move(extra))
{
}

Monitor::~Monitor() = default;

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
    http_ = std::make_unique<QHttpServer>();
    http_->route("/metrics", QHttpServerRequest::Method::Get, [this] {
        return QHttpServerResponse("text/plain; version=0.0.4; charset=utf-8", QByteArray::fromStdString(Metrics()));
    });
    http_->route("/status", QHttpServerRequest::Method::Get, [this] {
        return QHttpServerResponse("application/json", QByteArray::fromStdString(Status()));
    });
    port_ = http_->listen(address, static_cast<quint16>(port));
    if (port_ == 0) {
        error = "cannot listen for metrics on " + where;
        http_.reset();
        return false;
    }
    return true;
}

std::string Monitor::Metrics() const
{
    const ServerStats& stats = server_.stats();
    const Connections& connections = server_.connections();
    std::string out;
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
    return "{\"players_online\":" + std::to_string(world.PlayerCount()) + ",\"menus\":" +
           std::to_string(server_.OnMenus()) + ",\"version\":\"" + version_ + "\",\"uptime_seconds\":" +
           std::to_string(uptime) + ",\"stopping\":" + (server_.Stopping() ? "true" : "false") + ",\"tls\":\"" +
           TlsModeName(tls.mode) + "\",\"fingerprint\":" + (tls.fingerprint.empty() ? "null" : "\"" + tls.fingerprint + "\"") +
           ",\"maps\":[" + maps + "]}";
}

}  // namespace orv::server
