// Event servicing over Qt's event loop.
#include "platform/events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "core/clock.h"

namespace orv {

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void WaitUntil(std::int32_t deadline)
{
    for (;;) {
        // The time left is taken modulo 2^32, as every timer of the game is: a plain
        // difference would pass for weeks, or for the past, where the count wraps.
        const auto left = static_cast<std::int32_t>(TicksSince(deadline, GetTickCount()));
        if (left <= 0) return;
        // A timer ends the wait at the deadline; any event ends it earlier, then we look again.
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        timer.start(left);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace orv
