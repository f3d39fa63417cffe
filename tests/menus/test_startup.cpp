// Start-up, the command line, and the server-down path of the menu actions.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include "core/state.h"
#include "menus/menu_windows.h"
#include "menus/menu_actions.h"
#include "menus/startup.h"
#include "net/socket.h"
#include "platform/paths.h"
#include "support/modal.h"
#include "support/script_server.h"
#include "support/window_views.h"

using namespace orv;
using namespace orv::test;

// Each row gives the arguments and the expected host, port and debug flag, or only that an error
// is reported. The other fields are not checked on an error.
TEST(CommandLine, HostDebugPortAndErrors)
{
    struct Case {
        std::vector<const char*> args;
        std::string host;
        int port;
        bool debug;
        bool error;
    };
    // The host is trimmed, and debug is switched by "-debug" with a single dash. --port takes its
    // value as the next argument or after "=", and 70000 or a missing value is an error. A second
    // bare word is also an error.
    const Case cases[] = {
        {{}, "", 4000, false, false},
        {{"-debug"}, "", 4000, true, false},
        {{"game.example.org", "-debug"}, "game.example.org", 4000, true, false},
        {{"  10.0.0.5 "}, "10.0.0.5", 4000, false, false},
        {{"--port", "4100", "localhost"}, "localhost", 4100, false, false},
        {{"--port=5000"}, "", 5000, false, false},
        {{"--port"}, "", 4000, false, true},
        {{"--port", "70000"}, "", 4000, false, true},
        {{"--bogus"}, "", 4000, false, true},
        {{"a", "b"}, "a", 4000, false, true},
    };
    for (const Case& c : cases) {
        // A program name goes in front, as in a real argv.
        std::vector<const char*> argv{"orvane"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line.error.empty(), !c.error) << line.error;
        if (c.error) continue;
        EXPECT_EQ(line.host, c.host);
        EXPECT_EQ(line.port, c.port);
        EXPECT_EQ(line.debug, c.debug);
    }
}

TEST(CommandLine, ScaleAndVolume)
{
    struct Case {
        std::vector<const char*> args;
        int scale;
        int volume;
        bool error;
    };
    // Unset values are scale 0 and volume -1. Scale must be 1 to 3 and volume 0 to 100, all
    // digits, so "2x", "-5" and an empty "--volume=" are refused.
    const Case cases[] = {
        {{}, 0, -1, false},
        {{"--scale", "2"}, 2, -1, false},
        {{"--scale=3", "--volume=0"}, 3, 0, false},
        {{"--volume", "100", "host"}, 0, 100, false},
        {{"--scale", "0"}, 0, -1, true},
        {{"--scale", "4"}, 0, -1, true},
        {{"--scale", "2x"}, 0, -1, true},
        {{"--scale"}, 0, -1, true},
        {{"--volume", "101"}, 0, -1, true},
        {{"--volume=-5"}, 0, -1, true},
        {{"--volume="}, 0, -1, true},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"orvane"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line.error.empty(), !c.error) << line.error;
        if (c.error) continue;
        EXPECT_EQ(line.scale, c.scale);
        EXPECT_EQ(line.volume, c.volume);
    }
    // The help lists every option and every key.
    const std::string usage = UsageText();
    // The help must name each option, the function keys and the cache folder.
    for (const char* named : {"--scale", "--volume", "--port", "F3", "F8", "F12", "~/.cache/orvane"})
        EXPECT_NE(usage.find(named), std::string::npos) << named;
}

TEST(StartUp, CreatesTheMapsFolderOnceAndShowsTheMainMenu)
{
    QTemporaryDir dir;
    SetAppDirForTests(dir.path().toStdString());
    test::InstallWindowViews();
    ResetAllState();
    // Cleared first, so the check below shows that Main sets GettingMap itself.
    transfer.GettingMap = false;
    Main(CommandLine{});
    EXPECT_TRUE(QDir(dir.path() + "/maps").exists());
    EXPECT_TRUE(transfer.GettingMap);
    EXPECT_TRUE(Menus().mainMenu->isVisible());
    EXPECT_FALSE(Menus().status->isVisible());
    // The status window already holds its first message while it is hidden.
    EXPECT_EQ(Menus().status->lblStatus->text(), "Initializing TCP settings...");

    // A second start keeps what the folder holds, whatever the letter case of its name.
    QDir(dir.path()).rename("maps", "MAPS");
    QFile keep(dir.path() + "/MAPS/map1.dat");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    Main(CommandLine{});
    // No second, lower-case folder is made beside it.
    EXPECT_FALSE(QDir(dir.path() + "/maps").exists());
    EXPECT_TRUE(QFile::exists(dir.path() + "/MAPS/map1.dat"));
    EXPECT_EQ(MapsFolderName(), "MAPS");  // the cache goes where the folder is
    // MapsFolderName keeps the name that was found, so the name and the app folder are put back
    // for later tests.
    SetMapsFolderName("maps");
    Menus().mainMenu->hide();
    SetAppDirForTests("");
}

TEST(MenuStateTest, NoServerReturnsToTheMainMenuWithTheServerDownBox)
{
    test::InstallWindowViews();
    ScriptServer closed;
    // Takes a port that was just being listened on, then closes it, so a connection to it gets no
    // answer.
    const quint16 port = closed.Port();
    closed.Close();
    TcpInit("127.0.0.1", port);
    MenuWindows& m = Menus();
    m.login->txtName->setText("ann");
    m.login->txtPassword->setText("pw");
    m.login->ShowCentred();

    std::string statusWhileConnecting;
    QTimer probe;
    // The click blocks until the attempt ends, so a 100 ms timer is the only way to see the status
    // text shown during it.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (m.status->isVisible()) statusWhileConnecting = m.status->lblStatus->text().toStdString();
    });
    probe.start(100);
    MessageBoxAnswerer answerer;
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(m.login->picConnect, Qt::LeftButton);
    // The click returns only after the whole connect wait of at least three seconds.
    EXPECT_GE(timer.elapsed(), 3000);
    EXPECT_EQ(statusWhileConnecting, "Connecting to server...");
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].title, "Orvane Online");
    EXPECT_EQ(answerer.boxes[0].text,
        "Sorry, the server seems to be down.  Please try to reconnect in a few minutes or visit " + WebSite());
    // After the box, only the main menu is left showing.
    EXPECT_TRUE(m.mainMenu->isVisible());
    EXPECT_FALSE(m.status->isVisible());
    EXPECT_FALSE(m.login->isVisible());
    // The typed name and password stay for the next try.
    EXPECT_EQ(m.login->txtName->text(), "ann");
    EXPECT_EQ(m.login->txtPassword->text(), "pw");
    m.mainMenu->hide();
}
