// The real wait of a pass (WaitUntil) on a tick count set next to its wraps.
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/clock.h"
#include "platform/events.h"

namespace orv::test {
namespace {

constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Smallest = std::numeric_limits<std::int32_t>::min();

// A tick count that starts where a test puts it and then runs with real time, wrapping as
// the system counter does.
class ShiftedClock {
public:
    explicit ShiftedClock(std::int32_t start) : base_(static_cast<std::uint32_t>(start))
    {
        running_.start();
        SetTickSource([this] { return Now(); });
    }
    ~ShiftedClock() { SetTickSource(nullptr); }
    ShiftedClock(const ShiftedClock&) = delete;
    ShiftedClock& operator=(const ShiftedClock&) = delete;

    std::int32_t Now() const { return static_cast<std::int32_t>(base_ + static_cast<std::uint32_t>(running_.elapsed())); }
    // Moves the count so that it reads `value` now.
    void Set(std::int32_t value) { base_ = static_cast<std::uint32_t>(value) - static_cast<std::uint32_t>(running_.elapsed()); }

private:
    std::uint32_t base_;
    QElapsedTimer running_;
};

TEST(Wait, EndsAtTheDeadlineOnBothSidesOfTheWraps)
{
    struct Case {
        const char* name;
        std::int32_t now;
        std::int32_t deadline;
        bool waits;  // else it returns at once
    };
    const Case cases[] = {
        {"an ordinary wait", 1000, 1050, true},
        {"a deadline already passed", 1000, 990, false},
        {"the deadline past the largest signed count", Largest - 10, Smallest + 39, true},
        {"woken late, past the largest signed count", Smallest + 3, Largest - 5, false},
        {"the deadline past the wrap of 32 bits", -11, 39, true},
        {"woken late, past the wrap of 32 bits", 3, -5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShiftedClock clock(c.now);
        // A wait that has lost its deadline would hold the loop for weeks: the watchdog moves
        // the clock to the deadline so that any version returns, and the case fails.
        bool watchdogFired = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            watchdogFired = true;
            clock.Set(c.deadline);
        });
        watchdog.start(1500);

        WaitUntil(c.deadline);
        const std::int32_t end = clock.Now();
        EXPECT_FALSE(watchdogFired);
        const auto pastDeadline = static_cast<std::int32_t>(TicksSince(end, c.deadline));
        if (c.waits) {
            EXPECT_GE(pastDeadline, 0) << "returned before the deadline";
        } else {
            // Nothing was waited for: the count is still where the case put it, give or take
            // a moment of a busy machine.
            EXPECT_LT(TicksSince(end, c.now), 1000u);
        }
    }
}

}  // namespace
}  // namespace orv::test
