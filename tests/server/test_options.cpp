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
    // The test options stay out of the help text, and a server built with its tests takes them.
    for (const char* hidden : {"--test-", "--fast-hashes", "--still-world"})
        EXPECT_EQ(Usage().find(hidden), std::string::npos) << hidden;
    ASSERT_TRUE(TestOptionsAllowed());
    const auto cheap = ParseOptions({"--fast-hashes", "--still-world", "--test-screen-timeout", "700", "--test-map-timeout", "900"}, error);
    ASSERT_TRUE(cheap);
    EXPECT_TRUE(cheap->fastHashes);
    EXPECT_TRUE(cheap->stillWorld);
    EXPECT_EQ(cheap->screenTimeout, 700);
    EXPECT_EQ(cheap->mapTimeout, 900);
    // The operator's settings and commands.
    const auto operator_ = ParseOptions({"--max-sessions-per-address", "3", "--bans", "--unban", "203.0.113.5"}, error);
    ASSERT_TRUE(operator_);
    EXPECT_EQ(operator_->maxSessionsPerAddress, 3);
    EXPECT_TRUE(operator_->bans);
    EXPECT_EQ(operator_->unban, "203.0.113.5");
    EXPECT_FALSE(defaults->maxSessionsPerAddress);
    for (const char* shown : {"--max-sessions-per-address N", "--bans", "--unban ACCOUNT-OR-ADDRESS"})
        EXPECT_NE(Usage().find(shown), std::string::npos) << shown;
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--port"}, {"--port", "65536"}, {"--port", "12x"}, {"--grant-access", "ann"}, {"--grant-access", "ann", "5"},
             {"--test-timeouts"}, {"--test-timeouts", "0"}, {"--test-timeouts", "soon"}, {"--frobnicate"},
             {"--unban"}, {"--max-sessions-per-address", "0"}, {"--max-sessions-per-address", "many"},
             {"--test-map-timeout", "0"}}) {
        EXPECT_FALSE(ParseOptions(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace orv::server
