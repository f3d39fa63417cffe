// Message rates and failed logins.
#include "server/net/limits.h"

#include <algorithm>
#include <cmath>

namespace orv::server {

void RateBucket::Refill(Millis now)
{
    if (last_ >= 0 && now > last_) tokens_ = std::min(capacity_, tokens_ + static_cast<double>(now - last_) * perSecond_ / 1000.0);
    last_ = std::max(last_, now);
}

bool RateBucket::Take(Millis now)
{
    Refill(now);
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
}

Millis RateBucket::WaitFor(Millis now)
{
    Refill(now);
    if (tokens_ >= 1.0) return 0;
    return static_cast<Millis>(std::ceil((1.0 - tokens_) * 1000.0 / perSecond_));
}

Millis LoginThrottle::WaitFor(const std::string& key, Millis now) const
{
    const auto found = entries_.find(key);
    if (found == entries_.end() || now - found->second.last >= Memory) return 0;
    const int over = found->second.failures - free_;
    if (over < 0) return 0;
    const Millis delay = over >= 6 ? MaxDelay : std::min<Millis>(MaxDelay, Millis{1000} << over);
    return std::max<Millis>(0, found->second.last + delay - now);
}

void LoginThrottle::Failure(const std::string& key, Millis now)
{
    Forget(now);
    Entry& entry = entries_[key];
    if (now - entry.last >= Memory) entry.failures = 0;
    ++entry.failures;
    entry.last = now;
}

// Keeps the table small: failures older than the memory are dropped, and should a flood of names
// still fill it, it starts afresh rather than grow without bound.
void LoginThrottle::Forget(Millis now)
{
    if (entries_.size() < 1024) return;
    std::erase_if(entries_, [&](const auto& e) { return now - e.second.last >= Memory; });
    if (entries_.size() > 65536) entries_.clear();
}

}  // namespace orv::server
