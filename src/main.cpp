// The client's entry point: puts the views, the socket and the dispatcher together and starts.
#include <QApplication>

#include <cstdio>

#include "dispatch/dispatch.h"
#include "editors/windows/editor_windows_view.h"
#include "gfx/music.h"
#include "menus/menu_view.h"
#include "menus/startup.h"
#include "net/socket.h"
#include "ui/game_window_view.h"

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

    orv::Main(commandLine);
    // Loads the soundfont on the music thread while the player is still in the menus.
    orv::InitMusic();
    return app.exec();
}
