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
        const std::int64_t left = static_cast<std::int64_t>(deadline) - GetTickCount();
        if (left <= 0) return;
        // A timer ends the wait at the deadline; any event ends it earlier, then we look again.
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        timer.start(static_cast<int>(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace orv
