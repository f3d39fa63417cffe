// systemd's notifications through libsystemd's sd_notify.
#include "server/hosting/service.h"

#include <QTimer>

#include <ctime>

#ifdef ORVANE_SYSTEMD
#include <systemd/sd-daemon.h>
#endif

namespace orv::server::service {
namespace {

void Notify([[maybe_unused]] const std::string& state)
{
#ifdef ORVANE_SYSTEMD
    sd_notify(0, state.c_str());
#endif
}

}  // namespace

void Ready(const std::string& status) { Notify("READY=1\nSTATUS=" + status); }
void Status(const std::string& status) { Notify("STATUS=" + status); }
void Reloading()
{
    // systemd matches the reload's start with its own clock by this time.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    Notify("RELOADING=1\nMONOTONIC_USEC=" +
           std::to_string(static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000));
}
void Stopping() { Notify("STOPPING=1\nSTATUS=stopping"); }

void StartWatchdog([[maybe_unused]] QObject* parent)
{
#ifdef ORVANE_SYSTEMD
    uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) <= 0 || usec == 0) return;
    // The ping runs on the game's thread: a game stuck in one event misses it and is restarted.
    auto* timer = new QTimer(parent);
    QObject::connect(timer, &QTimer::timeout, [] { sd_notify(0, "WATCHDOG=1"); });
    timer->start(static_cast<int>(std::max<uint64_t>(usec / 2000, 100)));
#endif
}

}  // namespace orv::server::service
