// The drawing objects' life cycle: the sheet files check, loading, loss, restore, release, showing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <stdexcept>

#include "core/clock.h"
#include "core/state.h"
#include "gfx/render/render_fixture.h"
#include "gfx/renderer.h"
#include "ui/game_window_view.h"
#include "ui/surfaces.h"
#include "platform/program_end.h"
#include "platform/paths.h"
#include "support/modal.h"
#include "ui/frm_orvane.h"

namespace orv {
namespace {

struct ProgramEnded : std::runtime_error {
    ProgramEnded() : std::runtime_error("GameDestroy") {}
};

class SurfacesTest : public ::testing::Test {
protected:
    SurfacesTest()
    {
        ResetAllState();
        SetAppDirForTests(dir.path().toStdString());
        SetExitForTests([] { throw ProgramEnded(); });
        DestroyDirectX();
    }
    ~SurfacesTest() override
    {
        DestroyDirectX();
        SetExitForTests(nullptr);
        SetAppDirForTests("");
        SetTickSource(nullptr);
        ResetAllState();
    }

    void WriteSheets(bool tiles = true, bool sprites = true, bool items = true)
    {
        const Sheets s = test::TinySheets();
        if (tiles) {
            ASSERT_TRUE(s.tiles.Image().save(dir.filePath("tiles.bmp"), "BMP"));
        }
        if (sprites) {
            ASSERT_TRUE(s.sprites.Image().save(dir.filePath("sprites.bmp"), "BMP"));
        }
        if (items) {
            ASSERT_TRUE(s.items.Image().save(dir.filePath("items.bmp"), "BMP"));
        }
    }

    // Runs InitSurfaces, answering any message box; true when the program was ended.
    bool InitAnsweringBoxes()
    {
        try {
            InitSurfaces();
        } catch (const ProgramEnded&) {
            return true;
        }
        return false;
    }

    QTemporaryDir dir;
};

TEST_F(SurfacesTest, AnyMissingSheetShowsOneMessageAndEndsBeforeCreatingAnything)
{
    for (const auto& [tiles, sprites, items] : {std::tuple{true, true, false}, std::tuple{false, true, true},
                                                std::tuple{false, false, false}}) {
        for (const char* name : {"tiles.bmp", "sprites.bmp", "items.bmp"}) QFile::remove(dir.filePath(name));
        WriteSheets(tiles, sprites, items);
        test::MessageBoxAnswerer answerer;
        EXPECT_TRUE(InitAnsweringBoxes());
        ASSERT_EQ(answerer.boxes.size(), 1u);
        EXPECT_EQ(answerer.boxes[0].title, "Orvane Online");
        EXPECT_EQ(answerer.boxes[0].text, "You dont have the graphics files in the same directory as this executable!");
        EXPECT_FALSE(Surfaces().Created());
        EXPECT_TRUE(Surfaces().BackBuffer().isNull());
    }
}

TEST_F(SurfacesTest, SheetsComeFromTheExecutablesFolderNotTheWorkingDirectory)
{
    WriteSheets();
    QTemporaryDir elsewhere;
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    const bool ended = InitAnsweringBoxes();
    QDir::setCurrent(oldCurrent);

    EXPECT_FALSE(ended);
    ASSERT_TRUE(Surfaces().Created());
    EXPECT_EQ(Surfaces().BackBuffer().size(), QSize(512, 384));
    EXPECT_EQ(Surfaces().Pictures().tiles.Image(), test::TinySheets().tiles.Image());
    EXPECT_EQ(Surfaces().Pictures().sprites.Image(), test::TinySheets().sprites.Image());
    EXPECT_EQ(Surfaces().Pictures().items.Image(), test::TinySheets().items.Image());
    EXPECT_FALSE(NeedToRestoreSurfaces());
}

TEST_F(SurfacesTest, ALossIsRestoredByReloadingTheSheets)
{
    EXPECT_FALSE(NeedToRestoreSurfaces());  // nothing exists yet, nothing to restore
    MarkSurfacesLost();
    EXPECT_FALSE(NeedToRestoreSurfaces());

    WriteSheets();
    ASSERT_FALSE(InitAnsweringBoxes());
    MarkSurfacesLost();
    EXPECT_TRUE(NeedToRestoreSurfaces());

    // The files changed on disk meanwhile: the restore picks up the new pictures.
    QImage redder = test::TinySheets().tiles.Image();
    redder.fill(qRgb(200, 0, 0));
    ASSERT_TRUE(redder.save(dir.filePath("tiles.bmp"), "BMP"));
    RestoreSurfaces();
    ASSERT_FALSE(InitAnsweringBoxes());
    EXPECT_FALSE(NeedToRestoreSurfaces());
    EXPECT_EQ(Surfaces().Pictures().tiles.Image().pixel(0, 0), qRgb(200, 0, 0));

    // A sheet gone at the next restore ends the program with the message.
    MarkSurfacesLost();
    QFile::remove(dir.filePath("sprites.bmp"));
    RestoreSurfaces();
    test::MessageBoxAnswerer answerer;
    EXPECT_TRUE(InitAnsweringBoxes());
    EXPECT_EQ(answerer.boxes.size(), 1u);
}

TEST_F(SurfacesTest, AScreenChangeMarksTheSurfacesLost)
{
    WriteSheets();
    ASSERT_FALSE(InitAnsweringBoxes());
    WatchScreenChanges();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    emit screen->geometryChanged(screen->geometry());
    EXPECT_TRUE(NeedToRestoreSurfaces());

    // After the release, changes are no longer watched and nothing needs restoring.
    DestroyDirectX();
    EXPECT_FALSE(NeedToRestoreSurfaces());
    ASSERT_FALSE(InitAnsweringBoxes());
    emit screen->geometryChanged(screen->geometry());
    EXPECT_FALSE(NeedToRestoreSurfaces());
}

TEST_F(SurfacesTest, AnUnreadableSheetDrawsNothingFromIt)
{
    WriteSheets();
    QFile bad(dir.filePath("items.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    ASSERT_FALSE(InitAnsweringBoxes());
    EXPECT_TRUE(Surfaces().Pictures().items.IsNull());
    session.Items[1].Pic = 0;
    scene.MapItems[1] = MapItemRec{1, 1, 0, 2, 2};
    Surfaces().Compose(1000);
    EXPECT_EQ(test::At(Surfaces().BackBuffer(), 70, 80), test::TileColour(0) & 0xffffffu);
}

TEST_F(SurfacesTest, EnteringTheGameShowsTheWindowAndEachFrameReachesTheView)
{
    WriteSheets();
    GameWindowView view;
    view.DrawFrame();  // before the surfaces exist: nothing happens
    SetTickSource([] { return 123456; });
    scene.CurrentMap.TileAt(1, 1)->Ground = 8;
    input.ChatInput = "typed";
    try {
        view.OpenGameWindow();
    } catch (const ProgramEnded&) {
        FAIL() << "the sheets are there";
    }
    EXPECT_TRUE(GameWindow().isVisible());
    view.DrawFrame();
    QImage expected;
    ComposeFrame(expected, test::TinySheets(), 123456);
    EXPECT_EQ(GameWindow().picScreen->Frame(), expected);
    GameWindow().hide();
}

}  // namespace
}  // namespace orv
