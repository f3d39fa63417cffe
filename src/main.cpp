// The client's entry point: puts the views, the socket and the dispatcher together and starts.
#include <QApplication>
#include <QEvent>
#include <QScreen>

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "dispatch/dispatch.h"
#include "editors/windows/editor_windows_view.h"
#include "gfx/music.h"
#include "menus/menu_view.h"
#include "menus/menu_windows.h"
#include "menus/startup.h"
#include "net/servers.h"
#include "net/socket.h"
#include "platform/settings.h"
#include "ui/comfort_keys.h"
#include "ui/frm_orvane.h"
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

// The scale is Qt's own scale factor, set before the application exists: every window, font,
// picture and mouse position scales with it, and the frame stays 512 x 384 underneath. A scale
// not chosen leaves Qt's reading of the screen, rounded to a whole number (2 on a screen of
// device pixel ratio 2).
void ChooseScale(int scale)
{
    if (scale >= orv::SmallestScale && scale <= orv::LargestScale) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    } else {
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    }
}

// A remembered scale too large for this screen (the window must hold every panel) starts the
// program again one step smaller, with the smaller scale on its command line for that run.
void FitScaleToScreen(int argc, char** argv, int scale)
{
    if (scale <= orv::SmallestScale) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize area = screen->availableGeometry().size();  // in scaled pixels
    if (area.width() >= orv::frmOrvane::PanelsRight && area.height() >= orv::frmOrvane::DesignHeight) return;
    std::fprintf(stderr, "orvane: the screen is too small for scale %d; using %d\n", scale, scale - 1);
    std::vector<std::string> args(argv, argv + argc);
    args.push_back("--scale");
    args.push_back(std::to_string(scale - 1));
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    execv("/proc/self/exe", pointers.data());  // returns only when it failed: go on at this scale
}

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

    // Remembered choices, then the command line's for this run.
    orv::PlayerSettings& settings = orv::CurrentSettings();
    settings = orv::ReadSettings(*orv::UserSettingsStore());
    orv::Servers() = orv::ReadServerBook(*orv::UserSettingsStore());
    if (commandLine.scale != 0) settings.scale = commandLine.scale;
    if (commandLine.volume >= 0) settings.volume = commandLine.volume;
    ChooseScale(settings.scale);

    QApplication app(argc, argv);
    // The program ends only through GameDestroy, never because a dialog closed last.
    QApplication::setQuitOnLastWindowClosed(false);
    if (commandLine.scale == 0) FitScaleToScreen(argc, argv, settings.scale);

    orv::MenuWindowsView menuView;
    orv::GameWindowView gameView;
    orv::MusicPlayerView musicView;
    orv::EditorWindowsView editorView;
    orv::views::Install({&menuView, &gameView, &musicView, &editorView});
    orv::SetMessageSink(&orv::HandleData);

    FirstPaintLog firstPaintLog;
    if (qEnvironmentVariableIsSet("ORVANE_STARTUP_LOG")) orv::Menus().mainMenu->installEventFilter(&firstPaintLog);
    orv::Main(commandLine);
    orv::ApplyMusicSettings();
    // Loads the soundfont on the music thread while the player is still in the menus.
    orv::InitMusic();
    return app.exec();
}
