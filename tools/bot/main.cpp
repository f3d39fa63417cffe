// orvane-bot: logs many players into a server and walks them, to measure the server under load.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "protocol/constants.h"
#include "run.h"

namespace {

constexpr const char* Usage =
    "Usage: orvane-bot --password PW [options]\n"
    "Logs N players into an Orvane Online server (making the accounts and characters on first use),\n"
    "walks them at the walking pace and lets them chat, then reports what it measured.\n"
    "  --host HOST       the server (default 127.0.0.1)\n"
    "  --port N          its port (default 4000)\n"
    "  --players N       walking players, 0 to 70 (default 10)\n"
    "  --seconds S       how long they walk once all are in the game (default 10)\n"
    "  --stay            they keep to the map they start on, so every step reaches every other\n"
    "                    player (without it they roam over edges and through doors)\n"
    "  --prefix NAME     account and character names are NAME1, NAME2 ... (default bot)\n"
    "  --password PW     the accounts' password (or the environment's ORVANE_BOT_PASSWORD)\n"
    "  --logins M        M more accounts (NAMEL1 ...) are registered first, then log in all at once\n"
    "                    while the others walk; reports logins a second and the walkers' latency\n"
    "                    during the logins and without\n"
    "  --login-after S   seconds into the walk when they log in (default half-way)\n"
    "  --setup-seconds S the most that registering and entering may take (default 300)\n"
    "  --tls             encrypted connections (the server's key is not checked); the login\n"
    "                    accounts then connect anew when they log in, so the burst holds their\n"
    "                    handshakes\n"
    "  --subnet N        over loopback, each group of 3 players connects from its own address\n"
    "                    127.N.0.1, 127.N.0.2 ... (default 0); runs on one server that make\n"
    "                    accounts take different subnets, as the server limits new accounts\n"
    "                    and sessions per address\n"
    "Exit code 0, or 1 after any disconnect or error, 2 for a bad command line.\n";

// Prints the reason and the usage to stderr and returns 2, the exit code for a bad command line.
int Bad(const std::string& text)
{
    std::fprintf(stderr, "orvane-bot: %s\n%s", text.c_str(), Usage);
    return 2;
}

// The whole text must parse as a number. The negated range test also refuses NaN, which compares
// false with either bound, so "nan" is rejected.
bool Number(const char* text, double low, double high, double& out)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end || !(value >= low && value <= high)) return false;
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    orv::bot::Options options;
    // The environment is read before the arguments, so --password overrides it.
    if (const char* password = std::getenv("ORVANE_BOT_PASSWORD")) options.password = password;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // --help prints the usage to stdout and exits with 0, whatever options came before it.
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == "--stay") {
            options.stay = true;
            continue;
        }
        if (arg == "--tls") {
            options.tls = true;
            continue;
        }
        // Every other option takes the next argument as its value. An option given last without
        // one is refused.
        if (i + 1 >= argc) return Bad(std::string(arg) + " needs a value");
        // The value is taken even for an unknown option, so the error message shows both.
        const char* value = argv[++i];
        double number = 0;
        if (arg == "--host") {
            options.host = value;
        } else if (arg == "--prefix") {
            options.prefix = value;
        } else if (arg == "--password") {
            options.password = value;
        } else if (arg == "--port" && Number(value, 1, 65535, number)) {
            options.port = static_cast<int>(number);
        } else if (arg == "--players" && Number(value, 0, orv::MaxPlayers, number)) {
            options.players = static_cast<int>(number);
        } else if (arg == "--seconds" && Number(value, 0, 86400, number)) {
            options.seconds = number;
        } else if (arg == "--logins" && Number(value, 0, 250, number)) {
            options.logins = static_cast<int>(number);
        } else if (arg == "--login-after" && Number(value, 0, 86400, number)) {
            options.loginAfter = number;
        } else if (arg == "--setup-seconds" && Number(value, 1, 86400, number)) {
            options.setupSeconds = number;
        } else if (arg == "--subnet" && Number(value, 0, 255, number)) {
            options.subnet = static_cast<int>(number);
        } else {
            return Bad("bad option or value: " + std::string(arg) + " " + value);
        }
    }
    // Checked only after all arguments, so the password may come from either the environment or
    // --password.
    if (options.password.empty()) return Bad("a password is needed (--password or ORVANE_BOT_PASSWORD)");
    // The longest name made is the prefix, "L" and three digits; names have at most 20 characters.
    if (options.prefix.empty() || options.prefix.size() > 16 || options.prefix.find(' ') != std::string::npos)
        return Bad("--prefix needs 1 to 16 characters without spaces");
    // The run's result becomes the exit code: 0, or 1 after a disconnect or error.
    return orv::bot::Run(options);
}
