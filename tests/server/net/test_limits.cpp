// The limits that keep one client from slowing the others: the message rate and failed logins.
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

TEST(Limits, FailedLoginsSlowDownAfterTheFreeOnes)
{
    LoginThrottle throttle(3);
    struct Step {
        Millis at;
        bool fail;
        Millis wait;  // before the next attempt
    };
    const Step steps[] = {
        {0, true, 0},      {10, true, 0},        {20, true, 1000},  // the third failure: 1 s
        {1020, true, 2000}, {3020, true, 4000},  {7020, true, 8000},
    };
    for (const Step& s : steps) {
        if (s.fail) throttle.Failure("ann", s.at);
        EXPECT_EQ(throttle.WaitFor("ann", s.at), s.wait) << s.at;
    }
    EXPECT_EQ(throttle.WaitFor("bob", 7020), 0);
    for (int k = 0; k < 20; ++k) throttle.Failure("ann", 8000);
    EXPECT_EQ(throttle.WaitFor("ann", 8000), LoginThrottle::MaxDelay);
    EXPECT_EQ(throttle.WaitFor("ann", 8000 + LoginThrottle::Memory), 0);
    throttle.Success("ann");
    EXPECT_EQ(throttle.WaitFor("ann", 8001), 0);
}

}  // namespace
}  // namespace orv::server
