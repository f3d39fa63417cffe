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

namespace orv::server {
namespace {

// The configuration file: its keys are the settings' names, the command line overrides it, and
// what is not a setting is refused with its line.
TEST(Options, TheConfigurationFile)
{
    const std::string path = ::testing::TempDir() + "orvane-options-test.conf";
    const auto parse = [&](const std::string& text, const std::vector<std::string>& extra, std::string& error) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), file);
        std::fclose(file);
        std::vector<std::string> args = {"--config", path};
        args.insert(args.end(), extra.begin(), extra.end());
        return ParseOptions(args, error);
    };
    std::string error;
    const auto read = parse("# comment\n\nport = 4100\nbackup_every = 1.5\nbackup-keep=3\nlog_format = json\n", {"--port", "4200"}, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->port, 4200);
    EXPECT_EQ(read->backupEvery, 1.5);
    EXPECT_EQ(read->backupKeep, 3);
    EXPECT_EQ(read->logFormat, "json");
    for (const auto& [text, where] : std::vector<std::pair<std::string, std::string>>{
             {"port 4000\n", ":1: expected"}, {"\nfrobnicate = 1\n", ":2: unknown key"}, {"fast_hashes = true\n", "unknown key"},
             {"help = true\n", "unknown key"}, {"port = 70000\n", "65535"}, {"log_format = xml\n", "text or json"}}) {
        EXPECT_FALSE(parse(text, {}, error)) << text;
        EXPECT_NE(error.find(where), std::string::npos) << error;
    }
    EXPECT_FALSE(ParseOptions({"--config", path + ".missing"}, error));
    // The help lists the settings, not the switches for tests.
    for (const char* key : {"--backup-every", "--backup-dir", "--backup-keep", "--metrics", "--log-format", "--log-file", "--config"})
        EXPECT_NE(Usage().find(key), std::string::npos) << key;
    EXPECT_EQ(Usage().find("--fast-hashes"), std::string::npos);
    EXPECT_EQ(Usage().find("--still-world"), std::string::npos);
}

}  // namespace
}  // namespace orv::server
