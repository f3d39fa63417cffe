// The limits that keep one client from slowing the others: the message rate, login attempts and
// their bounded table, and the keys of source addresses.
#include <gtest/gtest.h>

#include "server/net/limits.h"

namespace orv::server {
namespace {

TEST(Limits, TheRateBucketAllowsABurstThenTheSteadyRate)
{
    RateBucket bucket(3, 10);  // 3 at once, then one per 100 ms
    EXPECT_TRUE(bucket.Take(0));
    EXPECT_TRUE(bucket.Take(0));
    EXPECT_TRUE(bucket.Take(0));
    EXPECT_FALSE(bucket.Take(0));
    EXPECT_EQ(bucket.WaitFor(0), 100);
    EXPECT_FALSE(bucket.Take(50));
    EXPECT_TRUE(bucket.Take(100));
    EXPECT_TRUE(bucket.Take(10'000));
    EXPECT_TRUE(bucket.Take(10'000));
    EXPECT_TRUE(bucket.Take(10'000));
    EXPECT_FALSE(bucket.Take(10'000));  // the burst never grows beyond its capacity
}

TEST(Limits, LoginAttemptsSlowDownAfterTheFreeOnes)
{
    LoginThrottle throttle(3, 1000);
    struct Step {
        Millis at;
        Millis wait;  // before the next attempt
    };
    const Step steps[] = {
        {0, 0},       {10, 0},      {20, 1000},  // the third attempt: 1 s
        {1020, 2000}, {3020, 4000}, {7020, 8000},
    };
    for (const Step& s : steps) {
        throttle.Attempt("ann", s.at);
        EXPECT_EQ(throttle.WaitFor("ann", s.at), s.wait) << s.at;
    }
    EXPECT_EQ(throttle.WaitFor("bob", 7020), 0);
    for (int k = 0; k < 20; ++k) throttle.Attempt("ann", 8000);
    EXPECT_EQ(throttle.WaitFor("ann", 8000), LoginThrottle::MaxDelay);
    EXPECT_EQ(throttle.WaitFor("ann", 8000 + LoginThrottle::Memory), 0);
    throttle.Success("ann");
    EXPECT_EQ(throttle.WaitFor("ann", 8001), 0);
}

TEST(Limits, ASuccessTakesBackOnlyItsOwnAttempt)
{
    // An address's failures stay counted when one of its players logs in.
    LoginThrottle address(3, 1000);
    for (int k = 0; k < 3; ++k) address.Attempt("203.0.113.5", 0);
    address.Attempt("203.0.113.5", 0);  // a login that will succeed, counted while it runs
    EXPECT_EQ(address.WaitFor("203.0.113.5", 0), 2000);
    address.Refund("203.0.113.5");
    EXPECT_EQ(address.WaitFor("203.0.113.5", 0), 1000);
    address.Refund("203.0.113.5");
    address.Refund("203.0.113.5");
    address.Refund("203.0.113.5");
    EXPECT_EQ(address.Size(), 0u);
}

TEST(Limits, TheTableOfAttemptsIsBoundedAndDropsTheOldestFirst)
{
    LoginThrottle throttle(3, 100);
    for (int k = 0; k < 5; ++k) throttle.Attempt("ann", 0);  // locked out
    for (int k = 0; k < 5; ++k) throttle.Attempt("bob", 1);
    // A flood of names fills the table: it stays at its size, and the oldest entries make room.
    for (int k = 0; k < 98; ++k) throttle.Attempt("flood" + std::to_string(k), 2 + k);
    EXPECT_EQ(throttle.Size(), 100u);
    EXPECT_GT(throttle.WaitFor("ann", 100), 0);
    throttle.Attempt("bob", 100);  // bob is now the newest
    for (int k = 0; k < 10'000; ++k) throttle.Attempt("more" + std::to_string(k), 101);
    EXPECT_EQ(throttle.Size(), 100u);
    EXPECT_EQ(throttle.WaitFor("ann", 101), 0);  // dropped: the oldest
    throttle.Attempt("late", 102);
    // Entries older than the memory go first, whatever the size.
    throttle.Attempt("x", 101 + LoginThrottle::Memory);
    EXPECT_EQ(throttle.Size(), 2u);  // "late" and "x"
    EXPECT_EQ(throttle.WaitFor("bob", 101 + LoginThrottle::Memory), 0);
}

TEST(Limits, SourceKeysCountAnIpv6NetworkAsOneAddress)
{
    const std::pair<const char*, const char*> cases[] = {
        {"203.0.113.5", "203.0.113.5"},
        {"::ffff:203.0.113.5", "203.0.113.5"},
        {"127.0.0.1", "127.0.0.1"},
        {"2001:db8:1:2:aaaa::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"fe80::1%eth0", "fe80::/64"},
        {"not an address", "not an address"},
    };
    for (const auto& [address, key] : cases) EXPECT_EQ(SourceKey(address), key) << address;
}

}  // namespace
}  // namespace orv::server
