// Message rates, login attempts and the keys of source addresses.
#include "server/net/limits.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace orv::server {

std::string Duration(Millis ms)
{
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

std::string SourceKey(const std::string& address)
{
    const std::string bare = address.substr(0, address.find('%'));  // an IPv6 scope says nothing of the source
    std::array<unsigned char, 16> bytes{};
    if (::inet_pton(AF_INET, bare.c_str(), bytes.data()) == 1) return bare;
    if (::inet_pton(AF_INET6, bare.c_str(), bytes.data()) != 1) return address;
    static constexpr std::array<unsigned char, 12> mapped = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    char text[INET6_ADDRSTRLEN] = "";
    if (std::equal(mapped.begin(), mapped.end(), bytes.begin())) {
        ::inet_ntop(AF_INET, bytes.data() + 12, text, sizeof text);
        return text;
    }
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    ::inet_ntop(AF_INET6, bytes.data(), text, sizeof text);
    return std::string(text) + "/64";
}

}  // namespace orv::server
