// Parsing the command line and the configuration file, both through one table of options.
#include "server/options.h"

#include <QHostAddress>
#include <QString>

#include <charconv>
#include <fstream>
#include <functional>
#include <span>

namespace orv::server {
namespace {

// Parses the whole text as a base-10 int and fails on trailing text, leading spaces or '+',
// overflow, or a value outside [lo, hi]. Example: "12a" fails because std::from_chars stops at 'a'
// before the end, and "65536" with hi 65535 fails the range test.
std::optional<int> WholeNumber(const std::string& text, int lo, int hi)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lo || value > hi) return std::nullopt;
    return value;
}

// Same contract as WholeNumber for a double. std::from_chars also accepts "inf" and "nan". The
// negated range test rejects both: inf lies above hi, and every comparison with NaN is false, so a
// NaN never passes as in range.
std::optional<double> Decimal(const std::string& text, double lo, double hi)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value >= lo && value <= hi)) return std::nullopt;
    return value;
}

// What an option is: a setting of the server (also a key of the configuration file); a choice for
// this start only (where the settings come from, what a new database is filled with), given on
// the command line; an action that runs once and exits instead of serving (at most one at a time);
// or a switch for tests only (in neither the help nor the file).
enum class Kind { Setting, ThisStart, Action, Testing };

// One row of the option table. Find matches `name`, Apply uses `values` to take that many
// following arguments, and `kind` decides where the row counts. Usage lists Setting, ThisStart and
// Action rows, ReadConfig accepts only Setting rows, and Apply refuses two different Action rows.
struct Option {
    const char* name;   // without the leading "--"
    const char* value;  // what follows it in the help ("" for none); its count is `values`
    // With -1, Apply takes the next argument only when it is a whole number from 1 to 1000000;
    // otherwise `apply` gets an empty vector.
    int values;         // 0, 1 or 2 arguments; -1: one optional number
    Kind kind;
    const char* help;
    // Applies the values; false (with the reason in error) when they do not fit.
    std::function<bool(Options&, const std::vector<std::string>&, std::string&)> apply;
};

// Stores the message and returns false, so each check in the table can fail with a single return
// statement.
bool Refuse(std::string& error, const std::string& text)
{
    error = text;
    return false;
}

// QHostAddress::setAddress accepts only a literal IPv4 or IPv6 address and resolves no names. A
// host name such as "localhost" is therefore refused wherever an address is required.
bool IsAddress(const std::string& text)
{
    QHostAddress address;
    return address.setAddress(QString::fromStdString(text));
}

// Applies a time-out in milliseconds of a test option to its member.
auto Milliseconds(const char* name, long long Options::*member)
{
    // Captures the option's name for the message and a pointer to the Options member to set. The
    // range is 1 ms to one hour, so "--test-timeouts 250" sets timeouts to 250. Values are taken
    // as milliseconds, so "--test-idle-timeout" writes idleLogoutMs directly, while --idle-logout
    // converts minutes.
    return [name, member](Options& o, const std::vector<std::string>& v, std::string& e) {
        const auto ms = WholeNumber(v[0], 1, 3'600'000);
        if (!ms) return Refuse(e, std::string(name) + " needs a number of milliseconds, not '" + v[0] + "'");
        o.*member = *ms;
        return true;
    };
}

// A function-local static, built once on first use, shared by Find, Apply, ReadConfig and Usage.
// Within each kind, row order is the order shown in the help text. Testing rows are parsed like
// any other but never listed.
const std::vector<Option>& Table()
{
    static const std::vector<Option> table = {
        {"port", "N", 1, Kind::Setting, "the TCP port to listen on (default 4000; 0 picks a free one)",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // 0 passes the range check on purpose; it asks for any free port.
                const auto port = WholeNumber(v[0], 0, 65535);
                if (!port) return Refuse(e, "--port needs a number from 0 to 65535, not '" + v[0] + "'");
                o.port = *port;
                return true;
            }},
        {"listen", "ADDR", 1, Kind::Setting, "the address to listen on (default: every interface)",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                if (!IsAddress(v[0])) return Refuse(e, "--listen needs an IP address, not '" + v[0] + "'");
                o.listen = v[0];
                return true;
            }},
        {"db", "FILE", 1, Kind::Setting,
            "the database file (default: orvane.db in the user's data folder);\n"
            "a new file is filled with the default world",
            [](Options& o, const std::vector<std::string>& v, std::string&) { o.db = v[0]; return true; }},
        {"config", "FILE", 1, Kind::ThisStart,
            "reads the settings from FILE, 'key = value' lines whose keys are the\n"
            "settings' names above; a flag on the command line overrides the file",
            [](Options& o, const std::vector<std::string>& v, std::string&) { o.config = v[0]; return true; }},
        {"backup-every", "HOURS", 1, Kind::Setting,
            "makes a backup every HOURS hours while serving, 0.1 at least\n(default 0: never)",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // Hours from 0 to a year (8760). The next check leaves a gap: "0" means never,
                // "0.05" is refused and "0.1" (six minutes) is the smallest accepted interval.
                const auto hours = Decimal(v[0], 0, 24 * 365);
                if (!hours) return Refuse(e, "--backup-every needs a number of hours, not '" + v[0] + "'");
                // Each backup copies the whole database: six minutes apart at the closest.
                if (*hours > 0 && *hours < 0.1) return Refuse(e, "--backup-every needs 0.1 hours at least (or 0: never), not '" + v[0] + "'");
                o.backupEvery = *hours;
                return true;
            }},
        {"backup-dir", "DIR", 1, Kind::Setting, "where scheduled backups go (default: 'backups' beside the database)",
            [](Options& o, const std::vector<std::string>& v, std::string&) { o.backupDir = v[0]; return true; }},
        {"backup-keep", "N", 1, Kind::Setting, "how many scheduled backups are kept (default 7)",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // At least one backup must be kept, so "0" is refused.
                const auto keep = WholeNumber(v[0], 1, 100000);
                if (!keep) return Refuse(e, "--backup-keep needs a number from 1 up, not '" + v[0] + "'");
                o.backupKeep = *keep;
                return true;
            }},
        {"metrics", "ADDR:PORT", 1, Kind::Setting,
            "serves GET /metrics (Prometheus) and GET /status (JSON) over HTTP\n"
            "there (default: off; keep it on 127.0.0.1)",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // ADDR:PORT, the address in brackets where it is IPv6 ("[::1]:9100").
                const auto colon = v[0].rfind(':');
                // The last colon separates the port, so colons inside an IPv6 host stay in the
                // host. Trace "[::1]:9100": the colon at index 5 gives host "[::1]", the brackets
                // are stripped to "::1", and the port is "9100".
                std::string host = colon == std::string::npos ? "" : v[0].substr(0, colon);
                if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
                if (colon == std::string::npos || !WholeNumber(v[0].substr(colon + 1), 0, 65535) || !IsAddress(host))
                    return Refuse(e, "--metrics needs ADDR:PORT, e.g. 127.0.0.1:9100, not '" + v[0] + "'");
                // Stores the text as given, brackets included, not the host and port parsed above.
                o.metrics = v[0];
                return true;
            }},
        {"log-format", "text|json", 1, Kind::Setting, "the log's lines: text (default) or JSON objects",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // The comparison is exact and case-sensitive, so "JSON" is refused.
                if (v[0] != "text" && v[0] != "json") return Refuse(e, "--log-format is text or json, not '" + v[0] + "'");
                o.logFormat = v[0];
                return true;
            }},
        {"log-file", "FILE", 1, Kind::Setting, "appends the log to FILE (default: stderr); reopened on SIGHUP",
            [](Options& o, const std::vector<std::string>& v, std::string&) { o.logFile = v[0]; return true; }},
        {"tls", "optional|required|off", 1, Kind::Setting,
            "encryption on the game's port: optional (default; both ways in),\n"
            "required (plain clients are told to update and closed) or off",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // Exact, case-sensitive match against the three modes; this stores the string, not
                // an enum.
                if (v[0] != "optional" && v[0] != "required" && v[0] != "off")
                    return Refuse(e, "--tls is optional, required or off, not '" + v[0] + "'");
                o.tls = v[0];
                return true;
            }},
        {"tls-cert", "FILE", 1, Kind::Setting,
            "a certificate of your own (PEM, with its intermediates) instead of the\n"
            "server's own self-signed one; needs --tls-key",
            [](Options& o, const std::vector<std::string>& v, std::string&) { o.tlsCert = v[0]; return true; }},
        {"tls-key", "FILE", 1, Kind::Setting,
            "the private key (PEM) of --tls-cert; never written by the server",
            [](Options& o, const std::vector<std::string>& v, std::string&) { o.tlsKey = v[0]; return true; }},
        {"tls-name", "NAME", 1, Kind::Setting,
            "the subject of the certificate the server makes for its own key\n"
            "(default: the host name); the key itself is made once, beside the\n"
            "database (orvane.db: orvane-key.pem and orvane-cert.pem)",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // size() counts bytes, so the 64 limit applies to the UTF-8 encoding, not to
                // characters.
                if (v[0].empty() || v[0].size() > 64)
                    return Refuse(e, "--tls-name needs 1 to 64 characters, not '" + v[0] + "'");
                o.tlsName = v[0];
                return true;
            }},
        {"fingerprint", "", 0, Kind::Action,
            "prints the fingerprint (SHA-256 of the public key) that the server\n"
            "presents to encrypted clients, making its key first if there is none,\n"
            "and exits; publish it so that players can compare",
            [](Options& o, const std::vector<std::string>&, std::string&) { o.fingerprint = true; return true; }},
        {"backup", "OUT", 1, Kind::Action,
            "writes a consistent copy of the database to OUT (one file), also while\n"
            "a server runs on it, and exits",
            [](Options& o, const std::vector<std::string>& v, std::string&) { o.backupTo = v[0]; return true; }},
        {"check-db", "", 0, Kind::Action,
            "checks the database (integrity, schema version) without changing it;\n"
            "exits non-zero on damage",
            [](Options& o, const std::vector<std::string>&, std::string&) { o.checkDb = true; return true; }},
        {"world", "DIR", 1, Kind::ThisStart, "fills a new database from that world folder instead of the built-in world",
            [](Options& o, const std::vector<std::string>& v, std::string&) { o.worldFolder = v[0]; return true; }},
        {"check-world", "DIR", 1, Kind::Action,
            "checks a world folder (docs/world-format.md): each error as FILE:LINE: text;\n"
            "exits with 1 when there is one",
            [](Options& o, const std::vector<std::string>& v, std::string&) { o.checkWorld = v[0]; return true; }},
        {"export-world", "DIR", 1, Kind::Action,
            "writes the database's world (maps and definitions as edited in the game)\n"
            "into that folder as text files, and exits",
            [](Options& o, const std::vector<std::string>& v, std::string&) { o.exportWorld = v[0]; return true; }},
        {"grant-access", "ACCOUNT LEVEL", 2, Kind::Action,
            "sets the account's access level (0 player, 1 moderator, 2 mapper,\n"
            "3 developer, 4 administrator) in the database, and exits",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // Only the level is checked, from 0 to 4. The account name is stored as given.
                const auto number = WholeNumber(v[1], 0, 4);
                if (!number) return Refuse(e, "--grant-access needs a level from 0 to 4, not '" + v[1] + "'");
                o.grantAccess = std::make_pair(v[0], *number);
                return true;
            }},
        {"audit", "[N]", -1, Kind::Action, "prints the last N (default 20) administrative changes, and exits",
            [](Options& o, const std::vector<std::string>& v, std::string&) {
                // Dereferencing without a check holds only because Apply passes a value here only
                // after WholeNumber(…, 1, 1000000) accepted it; the two ranges must stay equal.
                // ReadConfig cannot reach this row because it is an Action.
                o.audit = v.empty() ? 20 : *WholeNumber(v[0], 1, 1000000);
                return true;
            }},
        {"bans", "", 0, Kind::Action, "prints the bans, and exits",
            [](Options& o, const std::vector<std::string>&, std::string&) { o.bans = true; return true; }},
        {"unban", "ACCOUNT-OR-ADDRESS", 1, Kind::Action,
            "lifts the ban of that account or address in the database, and exits;\n"
            "a server running on the database sees it at the next login",
            [](Options& o, const std::vector<std::string>& v, std::string&) { o.unban = v[0]; return true; }},
        {"accounts", "sqlite|CONNECTION", 1, Kind::Setting,
            "where the accounts, their access levels and the bans live: sqlite (the\n"
            "default: this world's database) or a PostgreSQL connection string\n"
            "(postgresql://USER@HOST:PORT/DB) shared by several worlds; no password in it",
            [](Options& o, const std::vector<std::string>& v, std::string&) { o.accounts = v[0]; return true; }},
        {"accounts-password-file", "FILE", 1, Kind::Setting,
            "the file holding the PostgreSQL password (else PGPASSFILE or PGPASSWORD)",
            [](Options& o, const std::vector<std::string>& v, std::string&) { o.accountsPasswordFile = v[0]; return true; }},
        {"accounts-timeout", "MS", 1, Kind::Setting,
            "how long one call to the accounts may take before the player is told to\n"
            "try again later (default 3000)",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // Bounded from 100 ms to one minute; the default of 3000 in Options applies when
                // the option is absent.
                const auto ms = WholeNumber(v[0], 100, 60'000);
                if (!ms) return Refuse(e, "--accounts-timeout needs a number of milliseconds from 100 to 60000, not '" + v[0] + "'");
                o.accountsTimeout = *ms;
                return true;
            }},
        {"world-name", "NAME", 1, Kind::Setting,
            "this world's name among the worlds sharing the accounts (default Orvane)",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // The length is counted in bytes (1 to 40), then every byte must be printable
                // ASCII. Bytes of 0x80 and above are refused whether char is signed (negative, so
                // below 0x20) or unsigned (above 0x7e).
                if (v[0].empty() || v[0].size() > 40) return Refuse(e, "--world-name needs 1 to 40 characters");
                for (const char c : v[0])
                    if (c < 0x20 || c > 0x7e) return Refuse(e, "--world-name takes printable characters only");
                o.worldName = v[0];
                return true;
            }},
        {"move-accounts", "CONNECTION", 1, Kind::Action,
            "copies this world's accounts and bans into the shared PostgreSQL\n"
            "database (names taken there are reported and left here), and exits",
            [](Options& o, const std::vector<std::string>& v, std::string&) { o.moveAccounts = v[0]; return true; }},
        {"max-sessions-per-address", "N", 1, Kind::Setting,
            "how many connections from one address may be logged in at once\n"
            "(default 5; loopback counts as one address too)",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // 1 to 256 logged-in connections per address.
                const auto count = WholeNumber(v[0], 1, 256);
                if (!count) return Refuse(e, "--max-sessions-per-address needs a number from 1 to 256, not '" + v[0] + "'");
                o.maxSessionsPerAddress = *count;
                return true;
            }},
        {"max-players-per-address", "N", 1, Kind::Setting,
            "how many players from one address may be in the game at once\n"
            "(default 3; never more than --max-sessions-per-address)",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // Same range as the sessions limit; this row checks only its own number.
                const auto count = WholeNumber(v[0], 1, 256);
                if (!count) return Refuse(e, "--max-players-per-address needs a number from 1 to 256, not '" + v[0] + "'");
                o.maxPlayersPerAddress = *count;
                return true;
            }},
        {"idle-logout", "MINUTES", 1, Kind::Setting,
            "a player in the game who sends nothing this long is logged out (default 10)",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // Minutes are converted to milliseconds in long long, e.g. 10 gives 600,000. The
                // default of 0 in Options stands for the server's own default.
                const auto minutes = WholeNumber(v[0], 1, 1440);
                if (!minutes) return Refuse(e, "--idle-logout needs a number of minutes from 1 to 1440, not '" + v[0] + "'");
                o.idleLogoutMs = *minutes * 60'000LL;
                return true;
            }},
        {"fast-hashes", "", 0, Kind::Testing, "",
            [](Options& o, const std::vector<std::string>&, std::string& e) {
                // Hashes this cheap would let a stolen database give up its passwords at once.
                if (!TestOptionsAllowed()) return Refuse(e, "--fast-hashes is for tests only, and this server was built without them");
                // Reached only when TestOptionsAllowed() is true, that is, when the build defines
                // ORVANE_TEST_OPTIONS.
                o.fastHashes = true;
                return true;
            }},
        {"still-world", "", 0, Kind::Testing, "",
            [](Options& o, const std::vector<std::string>&, std::string&) { o.stillWorld = true; return true; }},
        {"test-seed", "N", 1, Kind::Testing, "",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // Starts at 1 because 0 in Options means a seed from the clock.
                const auto seed = WholeNumber(v[0], 1, 1'000'000'000);
                if (!seed) return Refuse(e, "--test-seed needs a number from 1 up, not '" + v[0] + "'");
                o.seed = static_cast<unsigned>(*seed);
                return true;
            }},
        {"test-timeouts", "MS", 1, Kind::Testing, "", Milliseconds("--test-timeouts", &Options::timeouts)},
        {"test-screen-timeout", "MS", 1, Kind::Testing, "", Milliseconds("--test-screen-timeout", &Options::screenTimeout)},
        {"test-map-timeout", "MS", 1, Kind::Testing, "", Milliseconds("--test-map-timeout", &Options::mapTimeout)},
        {"test-hash-threads", "N", 1, Kind::Testing, "",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // 1 to 16 concurrent hashes; 0, the default, is not accepted here.
                const auto threads = WholeNumber(v[0], 1, 16);
                if (!threads) return Refuse(e, "--test-hash-threads needs a number from 1 to 16, not '" + v[0] + "'");
                o.hashThreads = *threads;
                return true;
            }},
        {"test-handshake-timeout", "MS", 1, Kind::Testing, "",
            Milliseconds("--test-handshake-timeout", &Options::handshakeTimeout)},
        {"test-idle-timeout", "MS", 1, Kind::Testing, "", Milliseconds("--test-idle-timeout", &Options::idleLogoutMs)},
        {"test-stall-timeout", "MS", 1, Kind::Testing, "", Milliseconds("--test-stall-timeout", &Options::stallTimeout)},
        {"test-backup-every", "MS", 1, Kind::Testing, "",
            [](Options& o, const std::vector<std::string>& v, std::string& e) {
                // Measurements make backups closer together than a host may.
                const auto ms = WholeNumber(v[0], 100, 3'600'000);
                // Shares the member of --backup-every but skips its 0.1-hour floor by writing
                // backupEvery directly.
                if (!ms) return Refuse(e, "--test-backup-every needs milliseconds from 100 to 3600000, not '" + v[0] + "'");
                // Converts milliseconds to hours, e.g. 360000 ms becomes 0.1 h and 100 ms becomes
                // about 0.0000278 h.
                o.backupEvery = static_cast<double>(*ms) / 3'600'000.0;
                return true;
            }},
        {"test-read-only-db", "", 0, Kind::Testing, "",
            [](Options& o, const std::vector<std::string>&, std::string&) { o.readOnlyDb = true; return true; }},
        {"help", "", 0, Kind::Action, "this text",
            [](Options& o, const std::vector<std::string>&, std::string&) { o.help = true; return true; }},
        {"version", "", 0, Kind::Action, "the version",
            [](Options& o, const std::vector<std::string>&, std::string&) { o.version = true; return true; }},
    };
    // Returns a reference to the static, so Option pointers from Find stay valid for the program's
    // whole life and can be compared by address.
    return table;
}

// Linear search by exact name, without the leading dashes; returns the first matching row, or
// nullptr when none matches.
const Option* Find(const std::string& name)
{
    for (const Option& option : Table())
        if (name == option.name) return &option;
    return nullptr;
}

// Applies the arguments in order; the later of two values of one option wins. Two different
// actions are refused: only one of them would run.
bool Apply(Options& options, const std::vector<std::string>& args, std::string& error)
{
    // Remembers the first action seen. help and version are exempt below, so they may accompany
    // any action.
    const Option* action = nullptr;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "-h" is the only short form. Any other argument without "--", including a stray value,
        // is unknown, and a bare "--" looks up an empty name and is unknown too.
        const Option* option = arg == "-h" ? Find("help") : arg.starts_with("--") ? Find(arg.substr(2)) : nullptr;
        if (!option) return Refuse(error, "unknown argument '" + arg + "'");
        // Rows are compared by address, which works because Find returns pointers into the one
        // static table.
        if (option->kind == Kind::Action && option != Find("help") && option != Find("version")) {
            // Repeating the same action is allowed and its later value wins, e.g. "--backup a
            // --backup b" leaves backupTo "b".
            if (action && action != option)
                return Refuse(error, std::string("--") + action->name + " and --" + option->name +
                                         " are two actions; give one at a time");
            action = option;
        }
        std::vector<std::string> values;
        // "--audit 50" takes 50 and "--audit --bans" takes nothing. "--audit 0" also takes
        // nothing, because 0 is outside 1..1000000, so "0" is left as the next argument and
        // refused as unknown.
        if (option->values < 0) {
            // The count is optional: a following argument that is a number is taken as it.
            if (i + 1 < args.size() && WholeNumber(args[i + 1], 1, 1000000)) values.push_back(args[++i]);
        } else {
            // There must be `values` arguments after index i. Example: {"--grant-access", "bob"}
            // with i 0 and 2 values gives 0 + 2 >= 2, so it is refused.
            if (i + static_cast<std::size_t>(option->values) >= args.size())
                return Refuse(error, arg + " needs " + (option->values == 1 ? "a value" : "two values") + " (" +
                                         option->value + ")");
            // Advancing i consumes the values so the loop skips them. Values are taken verbatim
            // even when they start with "--", e.g. "--db --port" sets db to "--port".
            for (int k = 0; k < option->values; ++k) values.push_back(args[++i]);
        }
        // Stops at the first failure. Options may then be partly filled, but ParseOptions discards
        // it.
        if (!option->apply(options, values, error)) return false;
    }
    return true;
}

// Strips spaces, tabs and carriage returns, the last left by CRLF files because getline removes
// only '\n'. An all-blank line becomes empty.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The configuration file as arguments: each "key = value" line becomes "--key value". Keys are
// the settings' names; '_' and '-' are the same in them.
bool ReadConfig(const std::string& path, std::vector<std::string>& args, std::string& error)
{
    // An opening failure is reported like a read failure, naming only the path.
    std::ifstream file(path);
    if (!file) return Refuse(error, path + ": cannot be read");
    std::string line;
    // Lines are numbered from 1 so errors read "FILE:LINE: text".
    for (int number = 1; std::getline(file, line); ++number) {
        const std::string where = path + ":" + std::to_string(number) + ": ";
        const std::string text = Trim(line);
        // Only whole lines can be comments. "port = 4000 # x" keeps "4000 # x" as the value, which
        // WholeNumber then refuses.
        if (text.empty() || text[0] == '#' || text[0] == ';') continue;
        // The first '=' splits the line, so a value may itself contain '=', as in a connection
        // string with query parameters.
        const auto equals = text.find('=');
        if (equals == std::string::npos) return Refuse(error, where + "expected 'key = value'");
        std::string key = Trim(text.substr(0, equals));
        const std::string value = Trim(text.substr(equals + 1));
        // Only '_' is folded into '-'; case is not, so "Port" is unknown.
        for (char& c : key)
            if (c == '_') c = '-';
        const Option* option = Find(key);
        // Only Setting rows are allowed in the file; config, world, actions and test options are
        // all reported as unknown keys.
        if (!option || option->kind != Kind::Setting) return Refuse(error, where + "unknown key '" + key + "'");
        // A key taking no value becomes a flag: true, yes, on or 1 adds it, and false, no, off or
        // 0 adds nothing. Any other word is refused.
        if (option->values == 0) {
            if (value == "true" || value == "yes" || value == "on" || value == "1") {
                args.push_back("--" + key);
            } else if (!(value == "false" || value == "no" || value == "off" || value == "0")) {
                return Refuse(error, where + key + " is true or false, not '" + value + "'");
            }
            continue;
        }
        // A line carries exactly one value, so rows taking two or an optional one are refused as
        // keys.
        if (option->values != 1) return Refuse(error, where + "unknown key '" + key + "'");
        // An empty value is passed on as an empty argument, and the row's own apply decides
        // whether it fits.
        args.push_back("--" + key);
        args.push_back(value);
    }
    // bad() separates a read error from the normal end of file, which sets only eof and fail.
    if (file.bad()) return Refuse(error, path + ": cannot be read");
    return true;
}

}  // namespace

// Fixed at compile time by ORVANE_TEST_OPTIONS.
bool TestOptionsAllowed()
{
#ifdef ORVANE_TEST_OPTIONS
    return true;
#else
    return false;
#endif
}

// The first pass checks the command line and finds --config. The second pass applies the file's
// arguments followed by the original command line to a fresh Options, so a later command-line
// value wins. Example: file "port = 5000" with "--port 6000 --config f" gives port 6000. The
// repeated --config keeps merged.config set.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error)
{
    Options options;
    // The command line first, to find the file; then the file, then the command line again over it.
    if (!Apply(options, args, error)) return std::nullopt;
    if (!options.config.empty()) {
        std::vector<std::string> all;
        if (!ReadConfig(options.config, all, error)) return std::nullopt;
        all.insert(all.end(), args.begin(), args.end());
        // A fresh Options, so nothing from the first pass leaks in except through the command line
        // applied again.
        Options merged;
        if (!Apply(merged, all, error)) return std::nullopt;
        options = merged;
    }
    // A certificate is useless without its key, and a key alone would be half a host's setup.
    if (options.tlsCert.empty() != options.tlsKey.empty()) {
        // Checked after merging, so the pair may come from the file, the command line or one of
        // each.
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    return options;
}

// Builds the help from the table in three sections: Setting, ThisStart and Action rows. The help
// text lines up at column 22. Example: "  --port N" is 10 characters, so it is padded with 12
// spaces. A head of 22 characters or more, such as "  --max-sessions-per-address N", puts its help
// on the next line instead.
std::string Usage()
{
    std::string text =
        "Usage: orvane-server [OPTION]...\n"
        "\n"
        "The game server of Orvane Online.\n"
        "\n"
        "Settings (each is also a key of the --config file, e.g. 'port = 4000'; '_' may stand for '-'):\n";
    const auto list = [&text](Kind kind) {
        for (const Option& option : Table()) {
            if (option.kind != kind) continue;
            // The placeholder is appended after a space only when the row has one.
            std::string head = std::string("  --") + option.name + (*option.value ? std::string(" ") + option.value : "");
            std::string help = option.help;
            // After each newline, 22 spaces are inserted so that continuation lines align.
            // Searching resumes one past the newline, on the inserted spaces, so each newline is
            // handled once.
            for (std::size_t at = 0; (at = help.find('\n', at)) != std::string::npos; at += 1)
                help.insert(at + 1, 22, ' ');
            if (head.size() < 22)
                text += head + std::string(22 - head.size(), ' ') + help + "\n";
            else
                text += head + "\n" + std::string(22, ' ') + help + "\n";
        }
    };
    list(Kind::Setting);
    text += "\nFor this start only:\n";
    list(Kind::ThisStart);
    text += "\nActions (each runs once and exits; one at a time):\n";
    list(Kind::Action);
    // Describes signal handling that is not implemented in this file.
    text += "\nSignals: SIGTERM or SIGINT stop the server cleanly; SIGHUP re-reads the configuration\n"
            "file's backup and log settings and reopens the log file.\n";
    return text;
}

}  // namespace orv::server
