// The server's command line.
#include <gtest/gtest.h>

#include "server/options.h"

namespace orv::server {
namespace {

TEST(Options, TheCommandLine)
{
    std::string error;
    // With no arguments, the defaults are port 4000, an empty listen address, timeouts 0, a
    // writable database and no per-address session limit.
    const auto defaults = ParseOptions({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->port, 4000);
    EXPECT_TRUE(defaults->listen.empty());
    EXPECT_EQ(defaults->timeouts, 0);
    EXPECT_FALSE(defaults->readOnlyDb);
    EXPECT_FALSE(defaults->maxSessionsPerAddress);
    // "Ann Lee" is one argument, so --grant-access takes a name that contains a space, then a
    // level, as its two values.
    const auto all = ParseOptions({"--port", "0", "--listen", "127.0.0.1", "--db", "x.db", "--grant-access", "Ann Lee", "4",
                                      "--metrics", "[::1]:9100", "--world", "w", "--config", "/dev/null"},
        error);
    ASSERT_TRUE(all) << error;
    EXPECT_EQ(all->port, 0);
    EXPECT_EQ(all->db, "x.db");
    EXPECT_EQ(all->grantAccess, std::make_pair(std::string("Ann Lee"), 4));
    // A bracketed IPv6 address with a port is accepted for metrics.
    EXPECT_EQ(all->metrics, "[::1]:9100");
    EXPECT_EQ(all->worldFolder, "w");
    const auto testing = ParseOptions({"--test-timeouts", "1500", "--test-read-only-db"}, error);
    ASSERT_TRUE(testing);
    EXPECT_EQ(testing->timeouts, 1500);
    EXPECT_TRUE(testing->readOnlyDb);
    // A server built with its tests takes the test options.
    ASSERT_TRUE(TestOptionsAllowed());
    const auto cheap = ParseOptions({"--fast-hashes", "--still-world", "--test-screen-timeout", "700", "--test-map-timeout", "900"}, error);
    ASSERT_TRUE(cheap);
    EXPECT_TRUE(cheap->fastHashes);
    EXPECT_TRUE(cheap->stillWorld);
    EXPECT_EQ(cheap->screenTimeout, 700);
    EXPECT_EQ(cheap->mapTimeout, 900);
    // The operator's settings and commands.
    const auto operator_ = ParseOptions({"--max-sessions-per-address", "3", "--unban", "203.0.113.5"}, error);
    ASSERT_TRUE(operator_);
    EXPECT_EQ(operator_->maxSessionsPerAddress, 3);
    EXPECT_EQ(operator_->unban, "203.0.113.5");
    const auto listing = ParseOptions({"--bans", "--help"}, error);  // the help goes with any action, and wins
    ASSERT_TRUE(listing);
    EXPECT_TRUE(listing->bans);
    EXPECT_TRUE(listing->help);
}

// Every value is checked while parsing, before anything starts: the reason names the option.
TEST(Options, AValueThatDoesNotFitIsRefusedWhileParsing)
{
    // Each case pairs arguments with part of the error they must produce.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--port"}, "--port needs a value"},
        {{"--port", "65536"}, "--port needs a number from 0 to 65535"},
        {{"--port", "12x"}, "--port needs a number"},
        {{"--grant-access", "ann"}, "--grant-access needs two values"},
        {{"--grant-access", "ann", "5"}, "--grant-access needs a level from 0 to 4"},
        {{"--test-timeouts"}, "--test-timeouts needs a value"},
        {{"--test-timeouts", "0"}, "--test-timeouts needs a number of milliseconds"},
        {{"--test-timeouts", "soon"}, "--test-timeouts needs a number of milliseconds"},
        {{"--test-map-timeout", "0"}, "--test-map-timeout needs a number of milliseconds"},
        {{"--test-hash-threads", "0"}, "--test-hash-threads needs a number from 1 to 16"},
        {{"--frobnicate"}, "unknown argument '--frobnicate'"},
        {{"--unban"}, "--unban needs a value"},
        {{"--max-sessions-per-address", "0"}, "--max-sessions-per-address needs a number from 1 to 256"},
        {{"--max-sessions-per-address", "many"}, "--max-sessions-per-address needs a number from 1 to 256"},
        {{"--listen", "localhost"}, "--listen needs an IP address, not 'localhost'"},
        {{"--listen", "127.0.0.1:4000"}, "--listen needs an IP address"},
        {{"--metrics", "127.0.0.1"}, "--metrics needs ADDR:PORT"},
        {{"--metrics", "127.0.0.1:70000"}, "--metrics needs ADDR:PORT"},
        {{"--metrics", "127.0.0.1:"}, "--metrics needs ADDR:PORT"},
        {{"--metrics", "here:9100"}, "--metrics needs ADDR:PORT"},
        {{"--check-db", "--backup", "x.db"}, "--check-db and --backup are two actions; give one at a time"},
        {{"--bans", "--audit", "5"}, "--bans and --audit are two actions"},
    };
    // Every case must be refused, and its error must contain the expected text. Because the match
    // is on a substring, a longer message that names the option still passes. SCOPED_TRACE tags a
    // failure with the case's first argument.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The help lists the settings, the choices for this start and the actions, each under its own
// heading, and none of the switches for tests.
TEST(Options, TheHelpSaysWhatEachOptionIs)
{
    const std::string usage = Usage();
    // The two heading offsets cut the help into three regions: the settings before "For this start
    // only:", the choices for this start between the two headings, and the actions after the
    // second heading.
    const auto start = usage.find("For this start only:"), actions = usage.find("Actions (each runs once and exits");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(actions, std::string::npos);
    enum Where { Settings, ThisStart, Actions, Hidden };
    const struct {
        const char* text;
        Where where;
    } cases[] = {
        {"--port N", Settings}, {"--max-sessions-per-address N", Settings}, {"--backup-every", Settings},
        {"--backup-dir", Settings}, {"--backup-keep", Settings}, {"--metrics", Settings}, {"--log-format", Settings},
        {"--log-file", Settings},
        {"--config FILE", ThisStart}, {"--world DIR", ThisStart},
        {"--bans", Actions}, {"--unban ACCOUNT-OR-ADDRESS", Actions}, {"--check-world DIR", Actions},
        {"--test-", Hidden}, {"--fast-hashes", Hidden}, {"--still-world", Hidden},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto at = usage.find(c.text);
        if (c.where == Hidden) {
            // Hidden texts must not appear anywhere. "--test-" alone covers every test switch.
            EXPECT_EQ(at, std::string::npos);
            continue;
        }
        ASSERT_NE(at, std::string::npos);
        // Only the first occurrence counts. For example, "--config FILE" passes as ThisStart only
        // when it is found after start and before actions.
        EXPECT_EQ(c.where, at < start ? Settings : at < actions ? ThisStart : Actions);
    }
}

// The configuration file: its keys are the settings' names, the command line overrides it, and
// what is not a setting is refused with its line.
TEST(Options, TheConfigurationFile)
{
    const std::string path = ::testing::TempDir() + "orvane-options-test.conf";
    // Each call rewrites the same temporary file, then parses --config with that file followed by
    // the extra arguments.
    const auto parse = [&](const std::string& text, const std::vector<std::string>& extra, std::string& error) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), file);
        std::fclose(file);
        std::vector<std::string> args = {"--config", path};
        args.insert(args.end(), extra.begin(), extra.end());
        return ParseOptions(args, error);
    };
    std::string error;
    // Keys may use an underscore or a hyphen, spaces around '=' are optional, and comments and
    // blank lines are skipped. The --port 4200 that comes after --config overrides the file's
    // 4100.
    const auto read = parse("# comment\n\nport = 4100\nbackup_every = 1.5\nbackup-keep=3\nlog_format = json\n", {"--port", "4200"}, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->port, 4200);
    EXPECT_EQ(read->backupEvery, 1.5);
    EXPECT_EQ(read->backupKeep, 3);
    EXPECT_EQ(read->logFormat, "json");
    for (const auto& [text, where] : std::vector<std::pair<std::string, std::string>>{
             {"port 4000\n", ":1: expected"}, {"\nfrobnicate = 1\n", ":2: unknown key"}, {"fast_hashes = true\n", "unknown key"},
             {"help = true\n", "unknown key"}, {"port = 70000\n", "65535"}, {"log_format = xml\n", "text or json"},
             {"config = other.conf\n", "unknown key 'config'"}, {"world = /srv/world\n", "unknown key 'world'"},
             {"listen = everywhere\n", "--listen needs an IP address"}, {"metrics = 9100\n", "--metrics needs ADDR:PORT"},
             {"backup_every = 0.000001\n", "0.1 hours at least"}}) {
        EXPECT_FALSE(parse(text, {}, error)) << text;
        EXPECT_NE(error.find(where), std::string::npos) << error;
    }
    // A configuration file that does not exist is refused.
    EXPECT_FALSE(ParseOptions({"--config", path + ".missing"}, error));
}

}  // namespace
}  // namespace orv::server

namespace orv::server {
namespace {

// The TLS settings: a mode of three, a host's certificate only with its key, a bounded subject.
TEST(Options, TheTlsSettings)
{
    std::string error;
    const auto defaults = ParseOptions({}, error);
    ASSERT_TRUE(defaults);
    // By default tls is "optional" and fingerprint is off.
    EXPECT_EQ(defaults->tls, "optional");
    EXPECT_FALSE(defaults->fingerprint);
    const std::string path = ::testing::TempDir() + "orvane-tls-options-test.conf";
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::fputs("tls = required\ntls_cert = /etc/x/full.pem\ntls_key = /etc/x/key.pem\ntls_name = game.example\n", file);
    std::fclose(file);
    // The --fingerprint switch on the command line combines with the settings read from the file.
    const auto read = ParseOptions({"--config", path, "--fingerprint"}, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->tls, "required");
    EXPECT_EQ(read->tlsCert, "/etc/x/full.pem");
    EXPECT_EQ(read->tlsKey, "/etc/x/key.pem");
    EXPECT_EQ(read->tlsName, "game.example");
    EXPECT_TRUE(read->fingerprint);
    const auto testing = ParseOptions({"--test-handshake-timeout", "250"}, error);
    ASSERT_TRUE(testing);
    EXPECT_EQ(testing->handshakeTimeout, 250);
    // Each case is refused: a tls mode other than the three, a certificate without its key or a
    // key without its certificate, an empty name or one of 65 characters, and a handshake timeout
    // of 0.
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--tls", "on"}, {"--tls", "yes"}, {"--tls-cert", "a.pem"}, {"--tls-key", "k.pem"},
             {"--tls-name", ""}, {"--tls-name", std::string(65, 'n')}, {"--test-handshake-timeout", "0"}}) {
        EXPECT_FALSE(ParseOptions(bad, error)) << bad[0] << " " << bad[1];
        EXPECT_FALSE(error.empty());
    }
    // The TLS options, unlike the test switches, appear in the help.
    for (const char* shown : {"--tls optional|required|off", "--tls-cert FILE", "--tls-key FILE", "--tls-name NAME", "--fingerprint"})
        EXPECT_NE(Usage().find(shown), std::string::npos) << shown;
}

}  // namespace
}  // namespace orv::server
