// The command line of a server built without its tests: the cheapest password hashes, which
// would let a stolen database give up its passwords at once, are refused.
#include <gtest/gtest.h>

#include "server/options.h"

namespace orv::server {
namespace {

TEST(OptionsWithoutTests, TheCheapHashesAreRefused)
{
    std::string error;
    EXPECT_FALSE(TestOptionsAllowed());
    EXPECT_FALSE(ParseOptions({"--fast-hashes"}, error));
    EXPECT_EQ(error, "--fast-hashes is for tests only, and this server was built without them");
    EXPECT_TRUE(ParseOptions({"--port", "0"}, error));
}

}  // namespace
}  // namespace orv::server
