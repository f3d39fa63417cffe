// An administrator's whole session with the map editor against the scripted server: open it
// with "/mapeditor", paint, set a warp and the map's name, undo and redo, and send.
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "editors/map_edits.h"
#include "editors/windows/map_dialogs.h"
#include "game/chat_input.h"
#include "map_windows_fixture.h"
#include "net/socket.h"
#include "protocol/wire.h"
#include "support/modal.h"
#include "support/script_server.h"

namespace orv {
namespace {

using test::ClickAt;
using test::Px;

class MapEditorLive : public test::WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        MapEditorCancel();  // the session opens it itself
        MapEditor().Close();
        ASSERT_TRUE(ConnectClientSocket(server));
    }
    void TearDown() override
    {
        Socket().Close();
        SetLink(nullptr);
        WindowFixture::TearDown();
    }

    test::ScriptServer server;
};

TEST_F(MapEditorLive, OpenPaintSetTheWarpAndPropertiesUndoRedoAndSend)
{
    for (char c : std::string("/mapeditor")) HandleChatKey(c);
    HandleChatKey(13);
    ASSERT_TRUE(server.WaitForMessages(1));
    EXPECT_EQ(server.TakeReceived(), std::vector<std::string>{"REQUESTEDITMAP"});

    server.Send({"editmap"});
    ASSERT_TRUE(QTest::qWaitFor([] { return editor.InEditor; }, 3000));
    MapEditorPanel& p = MapEditor();
    ASSERT_TRUE(GameWindow().picMapEditor->isVisible());

    // Tile 17 on the mask layer at (5, 7), and a stray one undone again.
    ClickAt(p.picBackSelect, {3 * 32 + 1, 2 * 32 + 1});
    ClickAt(p.optMask);
    QWidget* screen = GameWindow().picScreen;
    ClickAt(screen, {Px(5), Px(7)});
    ClickAt(screen, {Px(6), Px(7)});
    ASSERT_TRUE(MapEditorUndo());
    ASSERT_TRUE(MapEditorUndo());
    ASSERT_TRUE(MapEditorRedo());

    // A warp to map 12 at (3, 4) on tile (0, 11), then the map's name and right neighbour.
    // (One driver per dialog: the two dialogs may be made at the same address.)
    ClickAt(p.optAttribs);
    {
        test::ModalDriver driver([](QWidget* w) {
            auto* warp = qobject_cast<frmMapWarp*>(w);
            if (!warp) return w->close(), void();
            warp->txtMap->setText("12");
            warp->scrlX->setValue(3);
            warp->scrlY->setValue(4);
            QTest::mouseClick(warp->cmdOk, Qt::LeftButton);
        });
        ClickAt(p.optWarp);
        EXPECT_EQ(driver.Stuck(), 0);
    }
    ClickAt(screen, {Px(0), Px(11)});
    {
        test::ModalDriver driver([](QWidget* w) {
            auto* properties = qobject_cast<frmMapProperties*>(w);
            if (!properties) return w->close(), void();
            properties->txtName->setText("Harbour");
            properties->txtRight->setText("8");
            QTest::mouseClick(properties->cmdOk, Qt::LeftButton);
        });
        ClickAt(p.cmdProperties);
        EXPECT_EQ(driver.Stuck(), 0);
    }

    MapRec expected = test::PlainMap();
    expected.Name = "Harbour";
    expected.Right = 8;
    expected.TileAt(5, 7)->Mask = 17;
    *expected.TileAt(0, 11) = TileRec{0, 0, 0, 0, TileWarp, 12, 3, 4};
    EXPECT_EQ(scene.CurrentMap, expected);

    ClickAt(p.cmdSend);
    ASSERT_TRUE(server.WaitForMessages(4));
    std::string mapData = "MAPDATA|7|Harbour|42|0|0|0|0|8|0|0|0|0|0";
    for (int i = 0; i < MapWidth * MapHeight; ++i) {
        const TileRec& t = expected.Tile[static_cast<std::size_t>(i)];
        for (long long v : {(long long)t.Ground, (long long)t.Mask, (long long)t.Anim, (long long)t.Fringe,
                 (long long)t.Type, (long long)t.Data1, (long long)t.Data2, (long long)t.Data3})
            mapData += "|" + std::to_string(v);
    }
    mapData += "|0|0|0|0|0";
    // Every press on the game view also searched its tile.
    EXPECT_EQ(server.TakeReceived(),
        (std::vector<std::string>{"search|5|7", "search|6|7", "search|0|11", mapData}));
    EXPECT_FALSE(editor.InEditor);
    EXPECT_FALSE(GameWindow().picMapEditor->isVisible());
    EXPECT_EQ(scene.CurrentMap, test::PlainMap());
}

}  // namespace
}  // namespace orv
