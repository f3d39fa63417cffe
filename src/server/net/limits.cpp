// Message rates, login attempts and the keys of source addresses.
#include "server/net/limits.h"

#include <algorithm>
#include <cmath>

#include "server/storage/storage.h"

namespace orv::server {

std::string Duration(Millis ms)
{
    if (ms >= 120'000 && ms % 60'000 == 0) return std::to_string(ms / 60'000) + " minutes";
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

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
    const Entry* entry = entries_.Find(key);
    if (!entry || now - entry->last >= Memory) return 0;
    const int over = entry->attempts - free_;
    if (over < 0) return 0;
    const Millis delay = over >= 6 ? MaxDelay : std::min<Millis>(MaxDelay, Millis{1000} << over);
    return std::max<Millis>(0, entry->last + delay - now);
}

void LoginThrottle::Attempt(const std::string& key, Millis now)
{
    // The table is ordered by the last attempt: what has been forgotten lies at its old end.
    entries_.DropOldestWhile([now](const Entry& e) { return now - e.last >= Memory; });
    Entry& entry = entries_.Touch(key, Entry{});
    ++entry.attempts;
    entry.last = now;
}

void LoginThrottle::Refund(const std::string& key)
{
    Entry* entry = entries_.Find(key);
    if (!entry) return;
    if (entry->attempts <= 1) return entries_.Erase(key);
    --entry->attempts;
}

// The bans keep the same key (the storage's AddressKey), so a ban and the limits see one source.
std::string SourceKey(const std::string& address) { return AddressKey(address); }

}  // namespace orv::server
