// End to end: the client's real menu windows, offscreen, against a real server process. A new
// player creates an account and a character, enters the game, and the frame shows the map the
// server sent.
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "core/state.h"
#include "gfx/renderer.h"
#include "menus/menu_view.h"
#include "menus/menu_windows.h"
#include "net/socket.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "server/content/world_loader.h"
#include "server_fixture.h"
#include "support/modal.h"
#include "support/recording.h"

namespace orv::test {
namespace {

// A tile sheet of 7 x 12 tiles in which tile n is one colour of its own.
QRgb TileColour(int n) { return qRgb(40 + 2 * n, 220 - 2 * n, 60 + (n * 37) % 150); }
QImage ColouredTiles()
{
    QImage sheet(7 * TileSize, 12 * TileSize, QImage::Format_RGB32);
    QPainter painter(&sheet);
    for (int n = 0; n < 84; ++n) painter.fillRect((n % 7) * TileSize, (n / 7) * TileSize, TileSize, TileSize, TileColour(n));
    return sheet;
}

class EndToEnd : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ResetAllState();
        // The real menu windows; the game window's part is recorded, so no game loop starts.
        views::Install({&menuView, &recording, &recording, &recording});
        QDir(appDir.path()).mkdir("maps");
        SetAppDirForTests(appDir.path().toStdString());
        SetExitForTests([] {});
        TcpInit("127.0.0.1", server.Port());
        for (QWidget* w : {(QWidget*)m.mainMenu, (QWidget*)m.newAccount, (QWidget*)m.login, (QWidget*)m.chars,
                 (QWidget*)m.newChar, (QWidget*)m.status})
            w->hide();
        m.mainMenu->ShowCentred();
    }
    void TearDown() override
    {
        Socket().Close();
        SetExitForTests(nullptr);
        SetAppDirForTests("");
        views::Install({});
        ServerTest::TearDown();
    }
    static void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void Type(QLineEdit* box, const QString& text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }

    MenuWindows& m = Menus();
    MenuWindowsView menuView;
    RecordingView recording;
    QTemporaryDir appDir;
};

TEST_F(EndToEnd, ANewPlayerCreatesAnAccountAndACharacterAndStandsOnTheFirstMap)
{
    Click(m.mainMenu->picNewAccount);
    Type(m.newAccount->txtName, "Ann");
    Type(m.newAccount->txtPassword, "secret");
    {
        MessageBoxAnswerer answerer;
        Click(m.newAccount->picConnect);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.boxes.empty(); }, 5000));
        EXPECT_EQ(answerer.boxes[0].text, "Your account has been created!");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.mainMenu->isVisible(); }, 2000));

    Click(m.mainMenu->picLogin);
    Type(m.login->txtName, "Ann");
    Type(m.login->txtPassword, "secret");
    Click(m.login->picConnect);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.chars->isVisible(); }, 5000));
    ASSERT_EQ(m.chars->lstChars->count(), 3);
    EXPECT_EQ(m.chars->lstChars->item(0)->text(), "Free Character Slot");

    Click(m.chars->picNewChar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.newChar->isVisible(); }, 5000));
    ASSERT_EQ(m.newChar->cmbClass->count(), 3);
    EXPECT_EQ(m.newChar->cmbClass->itemText(0), "Warrior");
    EXPECT_EQ(m.newChar->lblHP->text(), "40");
    Type(m.newChar->txtName, "Zed");
    Click(m.newChar->picAddChar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.chars->isVisible(); }, 5000));
    EXPECT_EQ(m.chars->lstChars->item(0)->text(), "Zed a level 1 Warrior");

    m.chars->lstChars->setCurrentRow(0);
    Click(m.chars->picUseChar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.InGame && !transfer.GettingMap; }, 5000));
    EXPECT_NE(std::find(recording.calls.begin(), recording.calls.end(), "ingame"), recording.calls.end());
    const server::WorldLoad world = server::LoadWorld(server::DefaultWorld());
    MapRec brindle = world.world.maps.at(1);
    brindle.Revision = scene.CurrentMap.Revision;  // the database's own
    ASSERT_EQ(scene.CurrentMap, brindle);
    EXPECT_EQ(session.Local()->Name.Trimmed(), "Zed");

    // The frame shows every tile of the map: what is drawn over a tile's ground covers it.
    QImage frame;
    ComposeFrame(frame, MakeSheets(ColouredTiles(), QImage(), QImage()), 0);
    for (int y = 0; y <= MaxMapY; ++y) {
        for (int x = 0; x <= MaxMapX; ++x) {
            const TileRec& tile = *brindle.TileAt(x, y);
            const int shown = tile.Fringe > 0 ? tile.Fringe : tile.Mask > 0 ? tile.Mask : tile.Ground;
            // A corner away from the texts drawn over the view (names above players, the map's name).
            EXPECT_EQ(frame.pixel(x * TileSize + 1, y * TileSize + 30) & 0xffffffu, TileColour(shown) & 0xffffffu)
                << "tile (" << x << ", " << y << ")";
        }
    }
}

}  // namespace
}  // namespace orv::test
