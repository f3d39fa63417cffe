// The game loop with real events: a modal dialog freezes the passes while messages are still
// handled, the loop ends on a dropped connection, and "ingame" starts it after its handler.
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/players.h"
#include "core/state.h"
#include "game/loop.h"
#include "menus/menu_view.h"
#include "menus/menu_windows.h"
#include "platform/program_end.h"
#include "dispatch/dispatch.h"
#include "net/link.h"
#include "net/socket.h"
#include "widgets/msgbox.h"
#include "platform/paths.h"
#include "support/modal.h"
#include "support/script_server.h"
#include "ui/frm_orvane.h"
#include "support/window_views.h"

namespace orv::test {
namespace {

// Real hand-overs to the event queue; the drawing and movement steps only counted.
class CountingPass : public PassActions {
public:
    CountingPass() { SetPassActionsForTests(this); }
    ~CountingPass() override { SetPassActionsForTests(nullptr); }
    bool NeedToRestoreSurfaces() override { return false; }
    void DrawFrame() override
    {
        ++draws;
        connectedAtDraw.push_back(IsConnected());
        if (onDraw) onDraw(draws);
    }
    void CheckMovement() override {}
    void CheckAttack() override {}
    void ProcessMovement(int) override {}
    void ProcessNpcMovement(int) override {}

    int draws = 0;
    std::vector<bool> connectedAtDraw;
    std::function<void(int)> onDraw;
};

class LoopEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        test::InstallWindowViews();
        SetExitForTests([this] {
            ++exits;
            statusAtExit = Menus().status->lblStatus->text().toStdString();
            statusShownAtExit = Menus().status->isVisible();
            gameShownAtExit = GameWindow().isVisible();
        });
        GameWindow().txtChat->clear();
        // Earlier tests may have put their own link in place of the socket.
        ASSERT_TRUE(ConnectClientSocket(server));
    }
    void TearDown() override
    {
        SetExitForTests(nullptr);
        Socket().Close();
    }

    ScriptServer server;
    int exits = 0;
    std::string statusAtExit;
    bool statusShownAtExit = false;
    bool gameShownAtExit = true;
};

TEST_F(LoopEventsTest, AModalDialogFreezesThePassesWhileMessagesAreHandled)
{
    CountingPass pass;
    int drawsAtOpen = -1;
    int drawsBeforeClose = -1;
    QString chatBeforeClose;
    ModalDriver driver([&](QWidget* box) {
        drawsAtOpen = pass.draws;
        server.Send({"saymsg", "said while paused", "14"});
        QTimer::singleShot(300, box, [&, box] {
            drawsBeforeClose = pass.draws;
            chatBeforeClose = GameWindow().txtChat->toPlainText();
            if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->reject();
        });
    });
    // Opened by an event, as the training dialog or a message box is, in some pass's wait.
    QObject scope;  // no dialog opens after the test
    QTimer::singleShot(120, &scope, [] { ShowMessage("Paused"); });

    FpsCount count{GetTickCount(), 0};
    QElapsedTimer guard;
    guard.start();
    while (pass.draws < 15 && guard.elapsed() < 5000) RunPass(count);

    EXPECT_EQ(driver.Seen(), 1);
    EXPECT_EQ(driver.Stuck(), 0);
    EXPECT_GE(drawsAtOpen, 1);
    EXPECT_EQ(drawsBeforeClose, drawsAtOpen);
    EXPECT_EQ(chatBeforeClose, "\nsaid while paused");
    EXPECT_EQ(pass.draws, 15);  // and the passes went on afterwards
}

TEST_F(LoopEventsTest, ADroppedConnectionEndsTheLoopAfterOneMoreFrameAndReturnsToTheMainMenu)
{
    CountingPass pass;
    pass.onDraw = [this](int draws) {
        if (draws == 3) server.Drop();
    };
    MessageBoxAnswerer boxes;
    bool menuShownWithBox = false;
    bool gameShownWithBox = true;
    boxes.whileOpen = [&] {
        menuShownWithBox = Menus().mainMenu->isVisible();
        gameShownWithBox = GameWindow().isVisible();
    };
    GameWindow().show();
    program.InGame = true;
    program.GameEntered = true;

    GameLoop();

    EXPECT_FALSE(program.InGame);
    EXPECT_FALSE(program.GameEntered);  // the next "ingame" enters as the first did
    EXPECT_EQ(exits, 0);                // the program goes on
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Orvane Online");
    EXPECT_EQ(boxes.boxes[0].text, "The connection to the server was lost.");
    EXPECT_TRUE(menuShownWithBox);
    EXPECT_FALSE(gameShownWithBox);
    ASSERT_GE(pass.connectedAtDraw.size(), 4u);
    EXPECT_FALSE(pass.connectedAtDraw.back());  // the last frame was drawn after the loss
    EXPECT_TRUE(pass.connectedAtDraw[2]);
    Menus().mainMenu->hide();
}

TEST_F(LoopEventsTest, AServersReasonBeforeItClosesIsQuotedOnceInTheLostMessage)
{
    CountingPass pass;
    pass.onDraw = [this](int draws) {
        if (draws != 3) return;
        server.Send({"alertmsg", "The server is shutting down. Please try again later."});
        server.Drop();
    };
    MessageBoxAnswerer boxes;
    GameWindow().show();
    program.InGame = true;

    GameLoop();
    // The alert's own box would come a moment later, were it still to be shown.
    ASSERT_TRUE(QTest::qWaitFor([] { return MenuWindowsView::HeldAlerts() == 0; }));

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
        "The connection to the server was lost.\n\nThe server said: \"The server is shutting down. Please try again "
        "later.\"");
    Menus().mainMenu->hide();
}

TEST_F(LoopEventsTest, AnAlertOfTheMenusIsNotQuotedWhenPlayIsLostLater)
{
    // The connection of the menus goes on into the game: the alert that told of the new account
    // is long answered when the server stops without a reason of its own.
    MessageBoxAnswerer boxes;
    server.Send({"alertmsg", "Your account has been created!"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.boxes.size() == 1; }));

    CountingPass pass;
    pass.onDraw = [this](int draws) {
        if (draws != 3) return;
        server.Send({"broadcastmsg", "The server is shutting down. Your progress is saved.", "11"});
        server.Drop();
    };
    GameWindow().show();
    program.InGame = true;

    GameLoop();

    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "The connection to the server was lost.");
    Menus().mainMenu->hide();
}

// Small picture sheets so that entering the game finds its graphics files.
void WriteSheets(const QString& dir)
{
    const std::pair<const char*, QSize> sheets[] = {
        {"tiles.bmp", {224, 384}}, {"sprites.bmp", {384, 32}}, {"items.bmp", {32, 32}}};
    for (const auto& [name, size] : sheets) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(dir + "/" + name, "BMP"));
    }
}

TEST_F(LoopEventsTest, IngameStartsTheLoopOnceItsHandlerHasReturned)
{
    // The game is entered once per program; the state reset lets every run of this test enter it.
    program.GameEntered = false;
    QTemporaryDir dir;
    WriteSheets(dir.path());
    SetAppDirForTests(dir.path().toStdString());
    MessageBoxAnswerer boxes;
    const long long before = PassesRun();

    HandleData(std::string("ingame") + '\0');
    EXPECT_TRUE(program.InGame);
    EXPECT_TRUE(GameWindow().isVisible());
    EXPECT_EQ(PassesRun(), before);  // not inside the handler

    // The loop runs from the event queue, here until the connection is gone. A second "ingame"
    // during play starts no second loop: one loop's passes, not two loops' (about 5 in 250 ms).
    long long during = 0;
    long long passesAfterSecond = 0;
    QTimer::singleShot(200, &server, [&] {
        during = PassesRun();
        HandleData(std::string("ingame") + '\0');
    });
    QTimer::singleShot(450, &server, [&] {
        passesAfterSecond = PassesRun() - during;
        server.Drop();
    });
    QElapsedTimer guard;
    guard.start();
    while (boxes.boxes.empty() && guard.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(exits, 0);
    EXPECT_GE(PassesRun() - before, 3);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "The connection to the server was lost.");
    EXPECT_LE(passesAfterSecond, 7);

    SetAppDirForTests({});
    Menus().status->hide();
    GameWindow().hide();
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// A handler after "ingame" in the same burst sends a reply, which lets events run: the loop
// must still start only once the handlers are done, and every message after "ingame" is handled.
TEST_F(LoopEventsTest, TheLoopStartsAtTheTopWhenMessagesFollowIngameInOneBurst)
{
    program.GameEntered = false;
    QTemporaryDir dir;
    WriteSheets(dir.path());
    SetAppDirForTests(dir.path().toStdString());
    MessageBoxAnswerer boxes;
    CountingPass pass;
    bool handlingAtFirstDraw = true;
    std::string nameAtDrop, chatAtDrop;
    pass.onDraw = [&](int draws) {
        if (draws == 1) handlingAtFirstDraw = HandlingMessage();
        if (draws == 5) {
            nameAtDrop = GetPlayerName(1);
            chatAtDrop = GameWindow().txtChat->toPlainText().toStdString();
            server.Drop();
        }
    };

    server.SendRaw(ServerMessage({"loginok", "1"}) + ServerMessage({"ingame"}) + ServerMessage({"checkformap", "1", "1"})
                   + ServerMessage({"playerdata", "1", "Walker", "1", "1", "5", "5", "1", "0", "0"})
                   + ServerMessage({"saymsg", "after the reply", "14"}));
    QElapsedTimer guard;
    guard.start();
    while (boxes.boxes.empty() && guard.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    EXPECT_EQ(boxes.boxes.size(), 1u);  // the lost connection's
    EXPECT_FALSE(handlingAtFirstDraw);
    EXPECT_EQ(server.Received(), std::vector<std::string>{"needmap|yes"});
    EXPECT_EQ(nameAtDrop, "Walker");
    EXPECT_EQ(chatAtDrop, "\nafter the reply");
    // What that game filled is released with it.
    EXPECT_EQ(GetPlayerName(1), "");
    EXPECT_TRUE(GameWindow().txtChat->toPlainText().isEmpty());

    program.InGame = false;
    SetAppDirForTests({});
    Menus().status->hide();
    GameWindow().hide();
}

}  // namespace
}  // namespace orv::test
