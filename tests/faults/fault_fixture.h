// Shared pieces of the client's fault tests: a private client folder, a scripted server, the game entered for real.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstddef>
#include <functional>
#include <string>

#include "core/state.h"
#include "protocol/records.h"
#include "support/script_server.h"

namespace orv::test {

// The resident memory of this process in KiB, from /proc/self/status (0 when unreadable).
long ResidentKiB();

// A valid picture sheet file of the given size, as the build draws them.
void WriteSheet(const QString& path, int width, int height);
// A map as the map cache stores it.
QByteArray MapFile(const MapRec& map);
// Repeatable random bytes of the given size.
QByteArray Garbage(int size);
// What the game window's chat log shows.
std::string ChatLog();

// The client on a scripted server: a temporary executable folder with "maps" and small
// sheets, the real windows' views, the socket connected, and the end of the program
// replaced by a recorder. Each test may start over with Restart for its next case.
class ClientFaults : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    void TearDown() override { Finish(); }

    // A fresh client: state reset, a new folder, a new server connection.
    void Restart();
    void Finish();

    // Services events until the program ended (the loop saw the connection gone) or the
    // time ran out; true when it ended. Once "ingame" has arrived, the game loop runs inside
    // this call until the end, so a test acts during play only from timers and signals.
    bool RunUntilProgramEnds(int timeoutMs = 10000);
    // The server closes the connection as soon as ready() holds (checked every 20 ms, from
    // the events that the game loop services), or after 8 s at the latest.
    void DropWhen(std::function<bool()> ready);
    // Services events until test holds or the time ran out.
    bool ServiceUntil(const std::function<bool()>& test, int timeoutMs = 8000);

    std::string Path(const std::string& relative) const;
    QByteArray Read(const std::string& relative) const;
    void Write(const std::string& relative, const QByteArray& bytes) const;
    // The plain files in the cache folder.
    QStringList CacheFiles() const;

    std::unique_ptr<ScriptServer> server;
    std::unique_ptr<QTemporaryDir> dir;
    int exits = 0;          // the program's end, or the loop's return to the menus
    std::string statusAtExit;  // "connection lost" for the latter
    Scene sceneAtEnd;       // the world as the loop left it, before it is released
    bool gettingMapAtEnd = false;
    std::string chatAtEnd;
    std::function<void()> atEnd;  // runs when the loop returns to the menus, before the release  // the chat log then (the next game's log starts empty)
};

}  // namespace orv::test
