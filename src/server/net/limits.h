// The limits that keep one client from slowing the others: a message rate per connection and the
// slow-down of repeated failed logins. Plain classes that are given the time, so tests drive them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace orv::server {

using Millis = std::int64_t;

// A token bucket: `capacity` tokens, refilled at `perSecond`; one token per message.
class RateBucket {
public:
    RateBucket(double capacity, double perSecond) : capacity_(capacity), perSecond_(perSecond), tokens_(capacity) {}
    // Takes a token when there is one.
    bool Take(Millis now);
    // How long until a token is there (0 when one is).
    Millis WaitFor(Millis now);

private:
    void Refill(Millis now);
    double capacity_;
    double perSecond_;
    double tokens_;
    Millis last_ = -1;
};

// Failed logins per key (an account name, an address). The first `free` failures cost nothing;
// after that each attempt must wait 1 s, then 2, 4, ... up to a minute after the last failure.
// A key forgets its failures 15 minutes after the last one, and on a successful login.
class LoginThrottle {
public:
    explicit LoginThrottle(int freeFailures) : free_(freeFailures) {}
    // How long the key must still wait before its next attempt (0: go ahead).
    Millis WaitFor(const std::string& key, Millis now) const;
    void Failure(const std::string& key, Millis now);
    void Success(const std::string& key) { entries_.erase(key); }

    static constexpr Millis MaxDelay = 60'000;
    static constexpr Millis Memory = 15 * 60'000;

private:
    struct Entry {
        int failures = 0;
        Millis last = 0;
    };
    void Forget(Millis now);
    int free_;
    std::map<std::string, Entry> entries_;
};

}  // namespace orv::server
