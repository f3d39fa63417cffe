// The client's entry point: puts the views, the socket and the dispatcher together and starts.
#include <QApplication>
#include <QEvent>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

#include "dispatch/dispatch.h"
#include "editors/windows/editor_windows_view.h"
#include "gfx/music.h"
#include "menus/menu_view.h"
#include "menus/menu_windows.h"
#include "menus/startup.h"
#include "net/socket.h"
#include "ui/game_window_view.h"

namespace {

// Milliseconds since this process was started, from the kernel's record of its start.
double MillisecondsSinceStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis; the start time is the 20th of them.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 0; i < 20; ++i) fields >> field;
    const double startSeconds = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - startSeconds) * 1000.0;
}

// "ORVANE_STARTUP_LOG" set: the time from the process's start to the main menu's first paint
// goes to stderr, for scripts/measure-startup.
class FirstPaintLog : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            std::fprintf(stderr, "main menu painted %.0f ms after start\n", MillisecondsSinceStart());
            std::fflush(stderr);
            watched->removeEventFilter(this);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const orv::CommandLine commandLine = orv::ParseCommandLine(argc, argv);
    if (commandLine.help) {
        std::fputs(orv::UsageText().c_str(), stdout);
        return 0;
    }
    if (commandLine.version) {
        std::printf("orvane %s\n", ORVANE_VERSION);
        return 0;
    }
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "orvane: %s\n%s", commandLine.error.c_str(), orv::UsageText().c_str());
        return 2;
    }

    QApplication app(argc, argv);
    // The program ends only through GameDestroy, never because a dialog closed last.
    QApplication::setQuitOnLastWindowClosed(false);

    orv::MenuWindowsView menuView;
    orv::GameWindowView gameView;
    orv::MusicPlayerView musicView;
    orv::EditorWindowsView editorView;
    orv::views::Install({&menuView, &gameView, &musicView, &editorView});
    orv::SetMessageSink(&orv::HandleData);

    FirstPaintLog firstPaintLog;
    if (qEnvironmentVariableIsSet("ORVANE_STARTUP_LOG")) orv::Menus().mainMenu->installEventFilter(&firstPaintLog);
    orv::Main(commandLine);
    // Loads the soundfont on the music thread while the player is still in the menus.
    orv::InitMusic();
    return app.exec();
}
