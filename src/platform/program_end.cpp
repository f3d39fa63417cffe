// The end of the program, from whatever nesting of event loops and dialogs it is reached.
#include "platform/program_end.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace orv {
namespace {

std::vector<std::function<void()>>& ReleaseSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

std::function<void()>& ExitOverride()
{
    static std::function<void()> exit;
    return exit;
}

}  // namespace

void AtGameDestroy(std::function<void()> release) { ReleaseSteps().push_back(std::move(release)); }

void SetExitForTests(std::function<void()> exit) { ExitOverride() = std::move(exit); }

void GameDestroy()
{
    for (auto& release : ReleaseSteps()) release();
    if (ExitOverride()) {
        ExitOverride()();
        return;
    }
    // Ends at once, from whatever nesting of event loops and dialogs we are in; the
    // operating system closes the windows and the connection.
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace orv
