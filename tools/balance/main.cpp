// orvane-balance WORLD [options]: prints the first hours of simulated newcomers of each class in a
// world folder (docs/rules.md, "The first hour").
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "balance.h"
#include "server/content/world_loader.h"

namespace {

constexpr const char* Usage =
    "usage: orvane-balance WORLD_FOLDER [--strategy greeting|never-shops] [--runs N] [--seed N]\n"
    "       [--minutes N] [--key-level N] [--crypt-level N] [--fair-runs N] [--fair-minutes N]\n";

// Accepts only a whole base-10 integer within [low, high]. An empty text, trailing characters such
// as the "x" in "12x", or an out-of-range value gives false and leaves out untouched.
bool Number(const char* text, int low, int high, int& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace orv;
    balance::Options options;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The next argument, or null after the last one. Only the options that use it move i past
        // it.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        int n = 0;
        // Reads the option's value within [low, high] and skips past it. A missing or bad value
        // prints the option, its range and the usage, then exits with 2.
        const auto number = [&](int low, int high) {
            if (!value || !Number(value, low, high, n)) {
                std::fprintf(stderr, "orvane-balance: %s needs a number %d..%d\n%s", argv[i], low, high, Usage);
                std::exit(2);
            }
            ++i;
            return n;
        };
        // An unknown strategy word, or a missing one, falls to the last branch and gives the usage
        // with exit code 2.
        if (arg == "--strategy" && value && (std::string_view(value) == "greeting" || std::string_view(value) == "never-shops")) {
            options.strategy = std::string_view(value) == "greeting" ? balance::Strategy::Greeting : balance::Strategy::NeverShops;
            ++i;
        } else if (arg == "--runs") {
            options.runs = number(1, 10000);
        } else if (arg == "--seed") {
            options.seed = static_cast<unsigned>(number(0, 1'000'000'000));
        } else if (arg == "--minutes") {
            options.minutes = number(1, 100000);
        } else if (arg == "--key-level") {
            options.keyLevel = number(1, 100);
        } else if (arg == "--crypt-level") {
            options.cryptLevel = number(1, 100);
        } else if (arg == "--fair-runs") {
            options.fairRuns = number(0, 1000);
        } else if (arg == "--fair-minutes") {
            options.fairMinutes = number(1, 1000);
        } else if (!arg.starts_with("-") && folder.empty()) {
            folder = arg;
        } else {
            std::fprintf(stderr, "%s", Usage);
            return 2;
        }
    }
    if (folder.empty()) {
        std::fprintf(stderr, "%s", Usage);
        return 2;
    }
    // Each load error is printed with the folder's name, and the tool exits with 1 before any
    // simulation runs.
    const server::WorldLoad load = server::LoadWorld(server::ReadWorldFolder(folder));
    if (!load.Ok()) {
        for (const std::string& e : load.errors) std::fprintf(stderr, "%s: %s\n", folder.c_str(), e.c_str());
        return 1;
    }
    // The same world is passed to Simulate and to Format, so the table's names and levels match
    // the runs.
    const auto tables = balance::Simulate(load.world, options);
    std::fputs(balance::Format(load.world, tables, options).c_str(), stdout);
    return 0;
}
