// Reading the client's command line.
#include "menus/command_line.h"

#include <cstdlib>

#include "protocol/wire.h"

namespace orv {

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
            if (value.empty() || *end != '\0' || port < 1 || port > 65535) {
                line.error = "--port needs a number from 1 to 65535";
                break;
            }
            line.port = static_cast<unsigned short>(port);
        } else if (arg.size() > 1 && arg[0] == '-') {
            line.error = "unknown option " + arg;
            break;
        } else if (line.host.empty()) {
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
    return "Usage: orvane [HOST] [-debug] [--port N]\n"
           "  HOST       the game server's host name or address (default 127.0.0.1)\n"
           "  -debug     show every received message name in a debug window\n"
           "  --port N   the server's port (default 4000)\n"
           "  --help     this text\n"
           "  --version  the program's version\n";
}

}  // namespace orv
