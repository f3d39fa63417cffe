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
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/players.h"
#include "core/state.h"
#include "game/loop.h"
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

TEST_F(LoopEventsTest, ADroppedConnectionEndsTheLoopAfterOneMoreFrame)
{
    CountingPass pass;
    pass.onDraw = [this](int draws) {
        if (draws == 3) server.Drop();
    };
    GameWindow().show();
    program.InGame = true;

    GameLoop();  // returns only because the test replaced the end of the program

    EXPECT_FALSE(program.InGame);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(statusAtExit, "Destroying game data...");
    EXPECT_TRUE(statusShownAtExit);
    EXPECT_FALSE(gameShownAtExit);
    ASSERT_GE(pass.connectedAtDraw.size(), 4u);
    EXPECT_FALSE(pass.connectedAtDraw.back());  // the last frame was drawn after the loss
    EXPECT_TRUE(pass.connectedAtDraw[2]);
    Menus().status->hide();
}

// Records the text a label shows each time it is painted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QLabel* label) : label_(label) { label->installEventFilter(this); }
    ~PaintWatch() override { label_->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == label_ && event->type() == QEvent::Paint) painted.push_back(label_->text().toStdString());
        return false;
    }
    std::vector<std::string> painted;

private:
    QLabel* label_;
};

TEST_F(LoopEventsTest, TheEndShowsItsStatusOnTheScreenBeforeTheProgramEnds)
{
    // The status window starts unmapped, as it is during play.
    Menus().status->hide();
    QCoreApplication::processEvents();
    PaintWatch watch(Menus().status->lblStatus);
    std::vector<std::string> paintedAtExit;
    bool exposedAtExit = false;
    SetExitForTests([&] {
        ++exits;
        paintedAtExit = watch.painted;
        const QWindow* window = Menus().status->windowHandle();
        exposedAtExit = window && window->isExposed();
    });
    CountingPass pass;
    program.InGame = false;  // the connection is gone

    GameLoop();

    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(exposedAtExit);
    ASSERT_FALSE(paintedAtExit.empty());
    EXPECT_EQ(paintedAtExit.back(), "Destroying game data...");
    Menus().status->hide();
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

    // The loop runs from the event queue, here until the connection is gone.
    QTimer::singleShot(200, &server, [this] { server.Drop(); });
    QElapsedTimer guard;
    guard.start();
    while (exits == 0 && guard.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(exits, 1);
    EXPECT_GE(PassesRun() - before, 3);
    EXPECT_TRUE(boxes.boxes.empty());

    // A second "ingame" starts no second loop.
    const long long after = PassesRun();
    program.InGame = true;
    HandleData(std::string("ingame") + '\0');
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(PassesRun(), after);
    program.InGame = false;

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
    pass.onDraw = [&](int draws) {
        if (draws == 1) handlingAtFirstDraw = HandlingMessage();
        if (draws == 5) server.Drop();
    };

    server.SendRaw(ServerMessage({"loginok", "1"}) + ServerMessage({"ingame"}) + ServerMessage({"checkformap", "1", "1"})
                   + ServerMessage({"playerdata", "1", "Walker", "1", "1", "5", "5", "1", "0", "0"})
                   + ServerMessage({"saymsg", "after the reply", "14"}));
    QElapsedTimer guard;
    guard.start();
    while (exits == 0 && guard.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(handlingAtFirstDraw);
    EXPECT_EQ(server.Received(), std::vector<std::string>{"needmap|yes"});
    EXPECT_EQ(GetPlayerName(1), "Walker");
    EXPECT_EQ(GameWindow().txtChat->toPlainText(), "\nafter the reply");

    program.InGame = false;
    SetAppDirForTests({});
    Menus().status->hide();
    GameWindow().hide();
}

}  // namespace
}  // namespace orv::test
