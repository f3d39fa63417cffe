// End to end: keys and clicks on the real main window, real passes of the game loop, and the
// requests arriving at a scripted server.
#include <QKeyEvent>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "core/players.h"
#include "core/state.h"
#include "game/loop.h"
#include "menus/menu_windows.h"
#include "platform/program_end.h"
#include "net/socket.h"
#include "platform/keyboard.h"
#include "support/script_server.h"
#include "ui/frm_orvane.h"
#include "support/window_views.h"

namespace orv::test {
namespace {

// Real passes without drawing: no picture sheets are needed.
class NoDrawing : public PassActions {
public:
    NoDrawing() { SetPassActionsForTests(this); }
    ~NoDrawing() override { SetPassActionsForTests(nullptr); }
    bool NeedToRestoreSurfaces() override { return false; }
    void DrawFrame() override {}
};

void SendKey(QEvent::Type type, int key, const QString& text = {})
{
    QKeyEvent event(type, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(GameWindow().windowHandle(), &event);
}

class KeysToServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        ClearKeyOverrides();
        test::InstallWindowViews();
        SetExitForTests([] {});
        TcpInit("127.0.0.1", server.Port());
        ASSERT_TRUE(ConnectToServer());
        ASSERT_TRUE(server.WaitForConnection());
        GameWindow().show();
        program.InGame = true;

        // The server admits the local player as slot 1 at (5, 5), facing down.
        server.Send({"loginok", "1"});
        server.Send({"playerdata", "1", "Walker", "1", "1", "5", "5", "1", "0", "0"});
        for (int k = 0; k < 200 && !IsPlaying(1); ++k) QTest::qWait(10);
        ASSERT_TRUE(IsPlaying(1));
        transfer.GettingMap = false;
        Menus().status->hide();
    }
    void TearDown() override
    {
        SetExitForTests(nullptr);
        Socket().Close();
        GameWindow().hide();
        program.InGame = false;
    }

    void Passes(int count)
    {
        for (int k = 0; k < count; ++k) RunPass(fps);
    }

    ScriptServer server;
    NoDrawing pass;
    FpsCount fps;
};

TEST_F(KeysToServerTest, KeysAndClicksBecomeRequests)
{
    // A step to the right, walked out over 8 passes.
    SendKey(QEvent::KeyPress, Qt::Key_Right);
    Passes(8);
    SendKey(QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_EQ(GetPlayerX(1), 6);
    EXPECT_EQ(session.Players[1].XOffset, 0);
    Passes(2);
    EXPECT_EQ(GetPlayerX(1), 6);

    // Down into a wall: one turn, no step.
    scene.CurrentMap.TileAt(6, 6)->Type = TileBlocked;
    SendKey(QEvent::KeyPress, Qt::Key_Down);
    Passes(3);
    SendKey(QEvent::KeyRelease, Qt::Key_Down);

    // Enter on an empty chat line picks up; Control attacks; a click searches its tile.
    SendKey(QEvent::KeyPress, Qt::Key_Return, "\r");
    SendKey(QEvent::KeyRelease, Qt::Key_Return, "\r");
    SendKey(QEvent::KeyPress, Qt::Key_Control);
    Passes(1);
    SendKey(QEvent::KeyRelease, Qt::Key_Control);
    QTest::mouseClick(GameWindow().picScreen, Qt::LeftButton, {}, QPoint(100, 50));

    ASSERT_TRUE(server.WaitForMessages(5));
    QTest::qWait(100);
    EXPECT_EQ(server.Received(),
              (std::vector<std::string>{"playermove|3|1", "playerdir|1", "mapgetitem", "attack", "search|3|1"}));
}

TEST_F(KeysToServerTest, EdgeOfTheMapAsksForTheNeighbourOnce)
{
    scene.CurrentMap.Up = 9;
    server.Send({"playerxy", "4", "0"});
    for (int k = 0; k < 200 && GetPlayerY(1) != 0; ++k) QTest::qWait(10);
    SendKey(QEvent::KeyPress, Qt::Key_Up);
    Passes(3);
    SendKey(QEvent::KeyRelease, Qt::Key_Up);
    SendKey(QEvent::KeyPress, Qt::Key_Up);
    Passes(3);
    ASSERT_TRUE(server.WaitForMessages(1));
    QTest::qWait(100);
    EXPECT_EQ(server.Received(), std::vector<std::string>{"requestnewmap|0"});
    EXPECT_TRUE(transfer.GettingMap);
}

}  // namespace
}  // namespace orv::test
