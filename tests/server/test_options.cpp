// The server's command line.
#include <gtest/gtest.h>

#include "server/options.h"

namespace orv::server {
namespace {

TEST(Options, TheCommandLine)
{
    std::string error;
    const auto defaults = ParseOptions({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->port, 4000);
    EXPECT_TRUE(defaults->listen.empty());
    const auto all = ParseOptions({"--port", "0", "--listen", "127.0.0.1", "--db", "x.db", "--grant-access", "Ann Lee", "4"}, error);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->port, 0);
    EXPECT_EQ(all->db, "x.db");
    EXPECT_EQ(all->grantAccess, std::make_pair(std::string("Ann Lee"), 4));
    EXPECT_EQ(defaults->timeouts, 0);
    EXPECT_FALSE(defaults->readOnlyDb);
    const auto testing = ParseOptions({"--test-timeouts", "1500", "--test-read-only-db"}, error);
    ASSERT_TRUE(testing);
    EXPECT_EQ(testing->timeouts, 1500);
    EXPECT_TRUE(testing->readOnlyDb);
    // The test options stay out of the help text.
    EXPECT_EQ(Usage().find("--test-"), std::string::npos);
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--port"}, {"--port", "65536"}, {"--port", "12x"}, {"--grant-access", "ann"}, {"--grant-access", "ann", "5"},
             {"--test-timeouts"}, {"--test-timeouts", "0"}, {"--test-timeouts", "soon"}, {"--frobnicate"}}) {
        EXPECT_FALSE(ParseOptions(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace orv::server
