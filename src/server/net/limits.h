// The limits that keep one client from slowing the others: a message rate per connection, the
// slow-down of repeated failed logins, and the bounded tables they keep per source. Plain classes
// that are given the time, so tests drive them.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>

namespace orv::server {

using Millis = std::int64_t;

// A time for the log: "3 s", "1500 ms" when not whole seconds, "10 minutes" from two whole minutes.
std::string Duration(Millis ms);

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

// A table keyed by what strangers send (a name, an address), bounded by its size: when it is full,
// the entry changed longest ago makes room. Touching an entry makes it the newest.
template <class Value>
class RecentTable {
public:
    explicit RecentTable(std::size_t maxEntries) : max_(maxEntries < 1 ? 1 : maxEntries) {}

    // The key's value, or null; finding does not make it newer.
    const Value* Find(const std::string& key) const
    {
        const auto found = entries_.find(key);
        return found == entries_.end() ? nullptr : &found->second.value;
    }
    Value* Find(const std::string& key)
    {
        const auto found = entries_.find(key);
        return found == entries_.end() ? nullptr : &found->second.value;
    }
    // The key's value (made from `fresh` when missing), now the newest entry.
    Value& Touch(const std::string& key, const Value& fresh)
    {
        auto found = entries_.find(key);
        if (found == entries_.end()) {
            while (entries_.size() >= max_) Erase(*byAge_.front());
            found = entries_.emplace(key, Slot{fresh, {}}).first;
            found->second.age = byAge_.insert(byAge_.end(), &found->first);
        } else {
            byAge_.splice(byAge_.end(), byAge_, found->second.age);
        }
        return found->second.value;
    }
    void Erase(const std::string& key)
    {
        const auto found = entries_.find(key);
        if (found == entries_.end()) return;
        byAge_.erase(found->second.age);
        entries_.erase(found);
    }
    // Drops entries from the oldest on, as long as `stale` says so of the oldest.
    template <class Stale>
    void DropOldestWhile(Stale stale)
    {
        while (!byAge_.empty() && stale(entries_.at(*byAge_.front()).value)) Erase(*byAge_.front());
    }
    std::size_t Size() const { return entries_.size(); }

private:
    struct Slot {
        Value value;
        std::list<const std::string*>::iterator age;
    };
    std::size_t max_;
    std::map<std::string, Slot> entries_;
    std::list<const std::string*> byAge_;  // the keys of entries_, the least recently touched first
};

// Login attempts per key (an account name with an address, an address). The first `free` attempts
// cost nothing; after that each attempt must wait 1 s, then 2, 4, ... up to a minute after the
// last one. An attempt is counted when it starts (a failure until it is known to have succeeded),
// so attempts sent at once cannot all pass before the first is counted. A key forgets its
// attempts 15 minutes after the last one; the table keeps at most `maxEntries` keys, dropping
// the one changed longest ago when full.
class LoginThrottle {
public:
    LoginThrottle(int freeAttempts, std::size_t maxEntries) : free_(freeAttempts), entries_(maxEntries) {}
    // How long the key must still wait before its next attempt (0: go ahead).
    Millis WaitFor(const std::string& key, Millis now) const;
    // An attempt starts.
    void Attempt(const std::string& key, Millis now);
    // The attempt succeeded: the key's attempts are forgotten ...
    void Success(const std::string& key) { entries_.Erase(key); }
    // ... or, for a key that others share (an address), only this one attempt is taken back.
    void Refund(const std::string& key);
    std::size_t Size() const { return entries_.Size(); }

    static constexpr Millis MaxDelay = 60'000;
    static constexpr Millis Memory = 15 * 60'000;

private:
    struct Entry {
        int attempts = 0;
        Millis last = 0;
    };
    int free_;
    RecentTable<Entry> entries_;
};

// The key of a source address for the limits: an IPv4 address as it is, an IPv6 address by its
// /64 network (one subscriber's usual share), written like "2001:db8:1:2::/64". An IPv4 address
// mapped into IPv6 counts as IPv4. Anything else is its own key.
std::string SourceKey(const std::string& address);

}  // namespace orv::server
