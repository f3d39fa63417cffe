// Parsing the command line.
#include "server/options.h"

#include <charconv>

namespace orv::server {
namespace {

std::optional<int> WholeNumber(const std::string& text, int lo, int hi)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lo || value > hi) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&](const char* what) -> const std::string* {
            if (i + 1 < args.size()) return &args[++i];
            error = arg + " needs " + what;
            return nullptr;
        };
        if (arg == "--port") {
            const std::string* text = value("a port number");
            if (!text) return std::nullopt;
            const auto port = WholeNumber(*text, 0, 65535);
            if (!port) {
                error = "--port needs a number from 0 to 65535, not '" + *text + "'";
                return std::nullopt;
            }
            options.port = *port;
        } else if (arg == "--listen") {
            const std::string* text = value("an address");
            if (!text) return std::nullopt;
            options.listen = *text;
        } else if (arg == "--db") {
            const std::string* text = value("a file name");
            if (!text) return std::nullopt;
            options.db = *text;
        } else if (arg == "--grant-access") {
            const std::string* account = value("an account name and a level");
            const std::string* level = account ? value("an account name and a level") : nullptr;
            if (!level) return std::nullopt;
            const auto number = WholeNumber(*level, 0, 4);
            if (!number) {
                error = "--grant-access needs a level from 0 to 4, not '" + *level + "'";
                return std::nullopt;
            }
            options.grantAccess = std::make_pair(*account, *number);
        } else if (arg == "--audit") {
            // The count is optional: a following argument that is a number is taken as it.
            options.audit = 20;
            if (i + 1 < args.size()) {
                if (const auto count = WholeNumber(args[i + 1], 1, 1000000)) {
                    options.audit = *count;
                    ++i;
                }
            }
        } else if (arg == "--fast-hashes") {
            options.fastHashes = true;
        } else if (arg == "--still-world") {
            options.stillWorld = true;
        } else if (arg == "--test-timeouts") {
            const std::string* text = value("a number of milliseconds");
            if (!text) return std::nullopt;
            const auto ms = WholeNumber(*text, 1, 3'600'000);
            if (!ms) {
                error = "--test-timeouts needs a number of milliseconds, not '" + *text + "'";
                return std::nullopt;
            }
            options.timeouts = *ms;
        } else if (arg == "--test-read-only-db") {
            options.readOnlyDb = true;
        } else if (arg == "--check-world" || arg == "--export-world" || arg == "--world") {
            const std::string* folder = value("a folder");
            if (!folder) return std::nullopt;
            (arg == "--check-world" ? options.checkWorld : arg == "--export-world" ? options.exportWorld : options.worldFolder) =
                *folder;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else {
            error = "unknown argument '" + arg + "'";
            return std::nullopt;
        }
    }
    return options;
}

std::string Usage()
{
    return "Usage: orvane-server [--port N] [--listen ADDR] [--db FILE] [--grant-access ACCOUNT LEVEL]\n"
           "                     [--audit [N]] [--world DIR] [--check-world DIR] [--export-world DIR]\n"
           "                     [--help] [--version]\n"
           "\n"
           "The game server of Orvane Online.\n"
           "\n"
           "  --port N        the TCP port to listen on (default 4000; 0 picks a free one)\n"
           "  --listen ADDR   the address to listen on (default: every interface)\n"
           "  --db FILE       the database file (default: orvane.db in the user's data folder);\n"
           "                  a new file is filled with the default world\n"
           "  --grant-access ACCOUNT LEVEL\n"
           "                  sets the account's access level (0 player, 1 moderator, 2 mapper,\n"
           "                  3 developer, 4 administrator) in the database, and exits\n"
           "  --audit [N]     prints the last N (default 20) administrative changes, and exits\n"
           "  --world DIR     fills a new database from that world folder instead of the built-in world\n"
           "  --check-world DIR\n"
           "                  checks a world folder (docs/world-format.md): each error as FILE:LINE: text;\n"
           "                  exits with 1 when there is one\n"
           "  --export-world DIR\n"
           "                  writes the database's world (maps and definitions as edited in the game)\n"
           "                  into that folder as text files, and exits\n"
           "  --fast-hashes   for tests only: the cheapest password hashes\n"
           "  --still-world   for tests only: the world does not tick (NPCs stand, nothing regenerates)\n"
           "  --help          this text\n"
           "  --version       the version\n";
}

}  // namespace orv::server
