// Telling systemd how the server is: ready, a status line, stopping, and the watchdog's pings.
// Without systemd (no NOTIFY_SOCKET, or built without libsystemd) each call does nothing.
#pragma once

#include <QObject>

#include <string>

namespace orv::server::service {

void Ready(const std::string& status);
void Status(const std::string& status);
// A reload starts; Ready again when it is over.
void Reloading();
void Stopping();
// Pings the watchdog at half its interval when the unit sets one (WatchdogSec=).
void StartWatchdog(QObject* parent);

}  // namespace orv::server::service
