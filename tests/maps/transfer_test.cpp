// The map transfer through the real receive path: announcement, staging, cache, switch.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <initializer_list>
#include <string>

#include "core/players.h"
#include "core/state.h"
#include "maps/map_cache.h"
#include "protocol/map_file.h"
#include "maps/map_fixture.h"
#include "dispatch/dispatch.h"
#include "support/recording.h"

namespace orv {
namespace {

// Drives the whole map transfer through HandleData, the entry point for received data. A recording
// link captures what the client sends, and a recording view captures music and editor calls. A
// transfer is checkformap, an optional mapdata, mapitemdata, mapnpcdata and mapdone. The tests
// check the client's needmap answer and the cache file, and that the scene changes only at
// mapdone. Messages here are fields separated by NUL with no terminator.
std::string Message(std::initializer_list<std::string> pieces)
{
    std::string text;
    bool first = true;
    for (const std::string& p : pieces) {
        // A NUL goes only between pieces, so {"a", "b"} gives a, NUL, b with nothing after the
        // last piece.
        if (!first) text += '\0';
        text += p;
        first = false;
    }
    return text;
}

std::string ItemsMessage()
{
    std::string text = "mapitemdata";
    // Twenty item slots of five values each; for example, slot 7 gives 7, 700, 8, 7, 7.
    for (int slot = 1; slot <= 20; ++slot)
        for (int v : {slot, 100 * slot, slot + 1, slot % 16, slot % 12}) text += '\0' + std::to_string(v);
    return text;
}

std::string NpcsMessage()
{
    std::string text = "mapnpcdata";
    for (int slot = 1; slot <= 5; ++slot)
        for (int v : {10 + slot, slot, slot + 2, slot % 4}) text += '\0' + std::to_string(v);
    return text;
}

class Transfer : public ::testing::Test {
protected:
    Transfer()
    {
        session.LocalIndex = 3;
        // Players 1 and 70 are other players on map 9 and player 3 is the local one, so the
        // announcement test can tell them apart.
        for (int i : {1, 3, 70}) {
            SetPlayerName(i, "P" + std::to_string(i));
            session.Players[i].Map = 9;
        }
    }

    // One whole transfer as the server sends it; the client's answer to the announcement.
    std::string Visit(long long n, const MapRec& map)
    {
        link.Clear();
        HandleData(Message({"checkformap", std::to_string(n), std::to_string(map.Revision)}));
        const std::string answer = link.Sent().empty() ? "" : link.Sent().back();
        // The map itself is sent only when the client answered that it needs it.
        if (answer == "needmap|yes") HandleData(test::MapDataMessage(n, map));
        HandleData(ItemsMessage());
        HandleData(NpcsMessage());
        HandleData("mapdone");
        return answer;
    }

    test::AppFolder app;
    test::RecordingLink link;
    test::RecordingView view;
};

TEST_F(Transfer, FirstVisitAsksForTheMapAndCachesIt)
{
    const MapRec map = test::SampleMap(3);
    EXPECT_EQ(Visit(5, map), "needmap|yes");
    EXPECT_EQ(link.Sent().size(), 1u);

    const QByteArray file = app.Read("maps/map5.dat");
    ASSERT_EQ(file.size(), 2924);
    // Bytes 20 to 23 of the file are checked against revision 3 written low byte first.
    EXPECT_EQ(file.mid(20, 4), QByteArray("\x03\x00\x00\x00", 4));

    EXPECT_EQ(scene.CurrentMap, map);
    EXPECT_FALSE(transfer.GettingMap);
    EXPECT_EQ(scene.MapItems[7], (MapItemRec{7, 700, 8, 7, 7}));
    EXPECT_EQ(scene.MapNpcs[5].Num, 15);
    EXPECT_EQ(scene.MapNpcs[5].Y, 7);
    EXPECT_EQ(scene.MapNpcs[5].Dir, 1);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"stopmusic", "play:music7.mid"}));
}

TEST_F(Transfer, SameRevisionComesFromTheCache)
{
    Visit(5, test::SampleMap(3));
    // Both copies are cleared, so the map drawn after the second visit can only have come from the
    // file.
    scene.CurrentMap = MapRec{};
    transfer.StagingMap = MapRec{};

    // The server does not send the map again: what is drawn comes from the file.
    EXPECT_EQ(Visit(5, test::SampleMap(3)), "needmap|no");
    EXPECT_EQ(scene.CurrentMap, test::SampleMap(3));
}

TEST_F(Transfer, AnyOtherRevisionOrABadFileAsksAgain)
{
    Visit(5, test::SampleMap(3));
    EXPECT_EQ(Visit(5, test::SampleMap(4)), "needmap|yes");
    EXPECT_EQ(GetMapRevision(5), 4);  // overwritten by the new map

    // Revision 2 is also asked for although the cache holds 4, so any mismatch counts, not only a
    // newer server.
    EXPECT_EQ(Visit(5, test::SampleMap(2)), "needmap|yes");  // the cache is newer than the server

    // The file now holds revision 2 from the previous visit; cut to 100 bytes, the same revision
    // becomes a miss.
    app.Write("maps/map5.dat", app.Read("maps/map5.dat").left(100));
    transfer.StagingMap = MapRec{};
    link.Clear();
    HandleData(Message({"checkformap", "5", "2"}));
    EXPECT_EQ(link.Sent(), std::vector<std::string>{"needmap|yes"});
    EXPECT_EQ(transfer.StagingMap, MapRec{});  // a short file is not loaded

    // Without a number or a revision nothing can be checked: the map is asked for.
    for (const std::string& bad : {Message({"checkformap"}), Message({"checkformap", "5"}),
                                   Message({"checkformap", "5", "99999999999"})}) {
        link.Clear();
        HandleData(bad);
        EXPECT_EQ(link.Sent(), std::vector<std::string>{"needmap|yes"});
    }
}

TEST_F(Transfer, AnnouncementHidesOtherPlayersAndClosesDoors)
{
    scene.TempTileAt(4, 4)->DoorOpen = 1;
    HandleData(Message({"checkformap", "5", "3"}));
    EXPECT_EQ(session.Players[1].Map, 0);
    EXPECT_EQ(session.Players[70].Map, 0);
    EXPECT_EQ(session.Players[3].Map, 9);  // the local player keeps its map
    EXPECT_EQ(scene.TempTileAt(4, 4)->DoorOpen, 0);
}

TEST_F(Transfer, NothingChangesBeforeTheTransferIsDone)
{
    const MapRec old = test::SampleMap(1);
    scene.CurrentMap = old;
    HandleData(Message({"checkformap", "5", "3"}));
    HandleData(test::MapDataMessage(5, test::SampleMap(3)));
    HandleData(ItemsMessage());
    HandleData(NpcsMessage());
    EXPECT_EQ(scene.CurrentMap, old);
    EXPECT_EQ(scene.MapItems[1], MapItemRec{});
    EXPECT_TRUE(transfer.GettingMap);
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(Transfer, NpcsArriveStandingStill)
{
    scene.MapNpcs[2].Attacking = 1;
    scene.MapNpcs[2].XOffset = 20;
    HandleData(NpcsMessage());
    HandleData("mapdone");
    // The values from the message are kept (12, 2, 4, 2 from slot 2 of NpcsMessage) and the
    // movement state is zeroed.
    EXPECT_EQ(scene.MapNpcs[2], (MapNpcRec{12, 2, 4, 2, 0, 0, 0, 0, 0}));
}

TEST_F(Transfer, SilentMapStopsTheOldMusic)
{
    MapRec map = test::SampleMap(3);
    map.Music = 0;
    Visit(6, map);
    EXPECT_EQ(view.calls, std::vector<std::string>{"stopmusic"});
}

TEST_F(Transfer, MapArrivingWhileEditingClosesTheEditor)
{
    editor.InEditor = true;
    HandleData(test::MapDataMessage(5, test::SampleMap(3)));
    EXPECT_FALSE(editor.InEditor);
    EXPECT_EQ(view.calls, std::vector<std::string>{"editorclosed"});

    view.calls.clear();
    // With the editor already closed, a second mapdata makes no view call.
    HandleData(test::MapDataMessage(5, test::SampleMap(3)));
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(Transfer, BadFieldsKeepTheEarlierValuesAndAreStillWritten)
{
    transfer.StagingMap = test::SampleMap(3);
    std::string text = test::MapDataMessage(5, test::SampleMap(8));
    // Moral 300 does not fit a byte; Ground of tile (1, 0) does not fit an integer; the last
    // two NPC slots are missing.
    Fields original(text);
    std::string rebuilt = "mapdata";
    // Field 0 is the message name, so i counts values. Value 2 is the name and 4 is Moral. Value
    // 22 is the first value of tile 1, after 13 header values and tile 0's eight. The final field
    // of the original message is always dropped.
    for (std::size_t i = 1; i < original.Count() - 1; ++i) {
        if (i >= 1553) break;
        std::string piece(*original.Text(i));
        if (i == 4) piece = "300";
        if (i == 14 + 8) piece = "40000";
        if (i == 2) piece = "A name that is far too long";
        rebuilt += '\0' + piece;
    }
    HandleData(rebuilt);

    MapRec expected = test::SampleMap(8);
    expected.Moral = test::SampleMap(3).Moral;
    expected.Tile[1].Ground = test::SampleMap(3).Tile[1].Ground;
    expected.Npc[4] = test::SampleMap(3).Npc[4];
    expected.Npc[5] = test::SampleMap(3).Npc[5];
    // A name that is too long keeps only its first 20 characters.
    expected.Name = "A name that is far t";
    EXPECT_EQ(transfer.StagingMap, expected);
    transfer.StagingMap = MapRec{};
    ASSERT_TRUE(LoadMap(5));
    EXPECT_EQ(transfer.StagingMap, expected);

    // A message without fields changes nothing and writes no file.
    HandleData("mapdata");
    EXPECT_EQ(transfer.StagingMap, expected);
    EXPECT_EQ(QDir(QString::fromStdString(app.Path("maps"))).entryList(QDir::Files), QStringList{"map5.dat"});
}

TEST_F(Transfer, AnUnwritableCacheStillChangesTheMap)
{
    QDir(QString::fromStdString(app.Path("maps"))).removeRecursively();
    app.Write("maps", "a file where the folder should be");

    EXPECT_EQ(Visit(5, test::SampleMap(3)), "needmap|yes");
    EXPECT_EQ(scene.CurrentMap, test::SampleMap(3));
    EXPECT_FALSE(transfer.GettingMap);
    // Nothing was cached, so the next visit asks for the map again.
    EXPECT_EQ(Visit(5, test::SampleMap(3)), "needmap|yes");
}

TEST_F(Transfer, DoneCopiesWhateverIsStaged)
{
    transfer.StagingMap = test::SampleMap(11);
    transfer.StagingMapItems[20] = MapItemRec{3, 4, 5, 6, 7};
    // The upper-case name is handled as mapdone, and the staged data is copied even without an
    // announcement before it.
    HandleData("MAPDONE");
    EXPECT_EQ(scene.CurrentMap, test::SampleMap(11));
    EXPECT_EQ(scene.MapItems[20], (MapItemRec{3, 4, 5, 6, 7}));
}

}  // namespace
}  // namespace orv
