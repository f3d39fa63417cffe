// Reading the client's command line.
#include "menus/command_line.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "net/servers.h"
#include "platform/game_keys.h"
#include "platform/settings.h"
#include "protocol/wire.h"

namespace orv {
namespace {

// "--name N" or "--name=N": the value when arg is the option, advancing i past a separate value;
// no value for another argument; an empty string when the value is missing.
std::optional<std::string> OptionValue(const std::string& name, int argc, const char* const* argv, int& i)
{
    const std::string arg = argv[i];
    // "--scale" as the last argument gives an empty string, which NumberIn rejects, so the caller
    // reports its range message. Otherwise i moves past the value, so the loop never reads it as a
    // host.
    if (arg == name) return i + 1 < argc ? std::string(argv[++i]) : std::string();
    // rfind(..., 0) == 0 is a prefix test: "--scale=2" gives "2" and "--scale=" gives an empty
    // string. "--scalex" matches neither form and falls through to the next test.
    if (arg.rfind(name + "=", 0) == 0) return arg.substr(name.size() + 1);
    return std::nullopt;
}

// A join link, well formed or not: it starts with the game's scheme.
bool IsJoinLink(const std::string& arg)
{
    const std::string_view trimmed = TrimSpaces(arg);
    static constexpr std::string_view scheme = "orvane:";
    if (trimmed.size() < scheme.size()) return false;
    // The scheme is all lower case, so only the argument's bytes are lowered; the cast to unsigned
    // char keeps std::tolower defined for bytes above 127.
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(trimmed[i])) != scheme[i]) return false;
    return true;
}

// The whole string must be consumed, so "2x" and an empty value fail. The bounds are inclusive:
// "3" passes for 1 to 3 and "4" does not. An overflowing value comes back from strtol as LONG_MAX
// and fails the upper bound.
std::optional<long> NumberIn(const std::string& value, long low, long high)
{
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || number < low || number > high) return std::nullopt;
    return number;
}

}  // namespace

// Arguments are read in order from argv[1]. The first bad one sets error and stops the loop,
// keeping whatever was read before it. Options are tested before host text.
CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-debug") {
            line.debug = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--port" || arg.rfind("--port=", 0) == 0) {
            std::string value;
            if (arg == "--port") {
                // "--port" as the last argument has its own message; "--port=" reaches the range
                // check below with an empty value.
                if (i + 1 >= argc) {
                    line.error = "--port needs a number";
                    break;
                }
                value = argv[++i];
            } else {
                value = arg.substr(7);
            }
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            // The same test as NumberIn: "--port 70000", "--port 0" and "--port 80a" all fail.
            if (value.empty() || *end != '\0' || port < 1 || port > 65535) {
                line.error = "--port needs a number from 1 to 65535";
                break;
            }
            line.port = static_cast<unsigned short>(port);
            // Set so that a join link, whether before or after this option, does not replace the
            // port given here.
            line.portGiven = true;
        } else if (arg == "--tls") {
            line.tls = true;
        } else if (const auto scale = OptionValue("--scale", argc, argv, i)) {
            const auto number = NumberIn(*scale, SmallestScale, LargestScale);
            if (!number) {
                line.error = "--scale needs 1, 2 or 3";
                break;
            }
            line.scale = static_cast<int>(*number);
        } else if (const auto volume = OptionValue("--volume", argc, argv, i)) {
            const auto number = NumberIn(*volume, 0, LoudestVolume);
            if (!number) {
                line.error = "--volume needs a number from 0 to 100";
                break;
            }
            line.volume = static_cast<int>(*number);
        } else if (arg.size() > 1 && arg[0] == '-') {
            line.error = "unknown option " + arg;
            break;
        } else if (!line.host.empty() || !line.badLink.empty()) {
            line.error = "only one server host may be given";
            break;
        } else if (IsJoinLink(arg)) {
            // The trimmed text is parsed, but badLink keeps the argument as it was typed.
            if (const auto address = ParseJoinLink(std::string(TrimSpaces(arg)))) {
                line.host = address->host;
                // The link's port (4000 when it names none), unless --port gave one.
                if (!line.portGiven) line.port = address->port;
            } else {
                line.badLink = arg;
            }
        } else if (line.host.empty()) {
            // An argument of only spaces leaves host empty, so it counts as no host and a later
            // one is still accepted.
            line.host = std::string(TrimSpaces(arg));
        } else {
            line.error = "only one server host may be given";
            break;
        }
    }
    return line;
}

std::string UsageText()
{
    return "Usage: orvane [HOST | orvane://HOST[:PORT]] [-debug] [--tls] [--port N] [--scale N] [--volume N]\n"
           "  HOST        the game server's host name or address for this run (default: the server\n"
           "              chosen on the main menu, at first 127.0.0.1)\n"
           "  orvane://HOST[:PORT]  a join link: that server for this run\n"
           "  -debug      show every received message name in a debug window\n"
           "  --tls       encrypt the connection even to this computer (other hosts always are)\n"
           "  --port N    the server's port (default 4000)\n"
           "  --scale N   show the game 1, 2 or 3 times as large (default: the last one chosen;\n"
           "              at first 2 on a screen of device pixel ratio 2 or more, else 1)\n"
           "  --volume N  the music's volume, 0 to 100 (default: the last one chosen, at first 80)\n"
           "  --help      this text\n"
           "  --version   the program's version\n"
           "\n"
           "Keys in the game (letters, digits, arrows, Enter, Control and Shift are the game's):\n"
           + ComfortKeysHelp() +
           "  A scale chosen with a key takes effect at the next start.\n"
           "\n"
           "Files:\n"
           "  The scale, volume, mute, the chosen and recent servers and the trusted servers' keys\n"
           "  are remembered in ~/.config/orvane/orvane.conf; the command line overrides them for\n"
           "  that run only.\n"
           "  The map cache is the maps folder beside the executable; where that folder is not\n"
           "  writable (an installed game), it is ~/.cache/orvane/maps instead.\n"
           "  Screenshots go to ~/Pictures/Orvane Online/screenshots (or\n"
           "  ~/.local/share/orvane/screenshots where there is no pictures folder).\n";
}

}  // namespace orv
