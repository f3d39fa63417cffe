// A server that breaks off: mid-message, mid-transfer, during play, and a message that never ends.
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/state.h"
#include "game/loop.h"
#include "faults/fault_fixture.h"
#include "maps/map_cache.h"
#include "maps/map_fixture.h"
#include "net/socket.h"
#include "protocol/map_file.h"
#include "protocol/sample_records.h"
#include "protocol/wire.h"
#include "ui/frm_orvane.h"
#include "ui/surfaces.h"

namespace orv::test {
namespace {

std::string Terminated(const std::string& message) { return message + MessageTerminator; }
std::string FirstHalf(const std::string& message) { return message.substr(0, message.size() / 2); }

using ConnectionFaults = ClientFaults;

TEST_F(ConnectionFaults, AHalfMessageBeforeTheCloseIsDroppedAndTheNextConnectionStartsClean)
{
    server->SendRaw(ServerMessage({"saymsg", "before", "15"}) + FirstHalf(ServerMessage({"saymsg", "cut off", "15"})));
    server->Drop();
    ASSERT_TRUE(ServiceUntil([] { return !IsConnected(); }));
    ServiceUntil([] { return false; }, 100);
    EXPECT_EQ(ChatLog(), "\nbefore");

    // The next menu action connects again; its first message must not be spoilt by the fragment.
    ASSERT_TRUE(ConnectToServer());
    ASSERT_TRUE(ServiceUntil([&] { return server->Connections() == 2 && server->HasClient(); }));
    server->Send({"saymsg", "fresh", "15"});
    ASSERT_TRUE(ServiceUntil([] { return ChatLog() == "\nbefore\nfresh"; }, 3000)) << ChatLog();
}

// During play a lost connection ends the game (back to the menus), whatever was under way. The cache holds an older
// revision of map 5 throughout: it is replaced only by the complete new map, never by part of one.
TEST_F(ConnectionFaults, AConnectionLostDuringPlayLeavesTheGameAndTheCacheWhole)
{
    const MapRec newMap = SampleMap(3);
    const std::string announce = ServerMessage({"checkformap", "5", "3"});
    const std::string mapData = Terminated(MapDataMessage(5, newMap));
    std::vector<std::string> itemPieces{"mapitemdata"};
    itemPieces.resize(1 + 20 * 5, "0");
    const std::string items = ServerMessage(itemPieces);
    const std::string npcs = ServerMessage({"mapnpcdata", "0", "1", "1", "0"});
    const std::string done = ServerMessage({"mapdone"});

    struct Case {
        const char* when;
        std::string sent;     // after "ingame", before the connection closes: whole messages, then a part of one
        bool newMapCached;    // the cache file holds the new map (else the old one, untouched)
        bool newMapCurrent;   // "mapdone" made it the current map
    };
    const Case cases[] = {
        {"mid chat line", ServerMessage({"saymsg", "said", "15"}) + FirstHalf(ServerMessage({"saymsg", "cut", "15"})), false, false},
        {"mid map data", announce + FirstHalf(mapData), false, false},
        {"after map data", announce + mapData, true, false},
        {"mid NPC data", announce + mapData + items + FirstHalf(npcs), true, false},
        {"after map done", announce + mapData + items + npcs + done, true, true},
    };
    const QByteArray oldFile = MapFile(SampleMap(2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Restart();
        Write("maps/map5.dat", oldFile);

        server->SendRaw(ServerMessage({"ingame"}) + c.sent);
        // Closed once every whole message is handled and only the part of one is left.
        const std::string part = c.sent.substr(c.sent.rfind(MessageTerminator) + 1);
        const long long passesBefore = PassesRun();
        DropWhen([&] {
            return PassesRun() - passesBefore >= 3 && Socket().ReceiveBuffer().Pending() == part &&
                   (c.sent.find("checkformap") == std::string::npos || !server->Received().empty());
        });
        ASSERT_TRUE(RunUntilProgramEnds());

        EXPECT_EQ(exits, 1);
        EXPECT_EQ(statusAtExit, "connection lost");
        EXPECT_EQ(chatAtEnd.find("cut"), std::string::npos);
        EXPECT_EQ(Read("maps/map5.dat"), c.newMapCached ? MapFile(newMap) : oldFile);
        EXPECT_EQ(CacheFiles(), QStringList{"map5.dat"});  // no temporary file left behind
        EXPECT_EQ(sceneAtEnd.CurrentMap == newMap, c.newMapCurrent);
        EXPECT_EQ(gettingMapAtEnd, !c.newMapCurrent);
        // Released for the next game.
        EXPECT_FALSE(program.GameEntered);
        EXPECT_TRUE(transfer.GettingMap);
    }
}

// Everything play sets up is released at its end: entering, losing the connection and entering
// again ten times works each time and does not grow the memory.
TEST_F(ConnectionFaults, EnteringLosingTheConnectionAndEnteringAgainTenTimesKeepsMemoryFlat)
{
    long residentAfterSecond = 0;
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        if (round > 1) {
            ASSERT_TRUE(ConnectToServer());
            ASSERT_TRUE(ServiceUntil([&] { return server->Connections() == round && server->HasClient(); }));
        }
        const int endsBefore = exits;
        const long long passesBefore = PassesRun();
        server->Send({"ingame"});
        DropWhen([&] { return PassesRun() - passesBefore >= 3; });
        ASSERT_TRUE(ServiceUntil([&] { return exits > endsBefore; }, 10000));
        EXPECT_EQ(statusAtExit, "connection lost");
        EXPECT_FALSE(program.GameEntered);
        EXPECT_FALSE(Surfaces().Created());
        if (round == 2) residentAfterSecond = ResidentKiB();
    }
    std::printf("reentry: %ld KiB resident after the 2nd game, %ld after the 10th\n", residentAfterSecond, ResidentKiB());
    EXPECT_LT(ResidentKiB() - residentAfterSecond, 4 * 1024) << "KiB";
}

// The largest message a server can send is a map with every field at its widest; the cap on an
// unfinished message must leave it far behind.
TEST(MessageCap, IsFarAboveTheLargestMessage)
{
    MapRec widest;
    widest.Name = std::string(20, 'W');
    widest.Revision = std::numeric_limits<Long>::min();
    widest.Moral = widest.Music = widest.BootX = widest.BootY = widest.Shop = 255;
    widest.Up = widest.Down = widest.Left = widest.Right = widest.BootMap = std::numeric_limits<Integer>::min();
    for (TileRec& t : widest.Tile) {
        t.Ground = t.Mask = t.Anim = t.Fringe = t.Data1 = t.Data2 = t.Data3 = std::numeric_limits<Integer>::min();
        t.Type = 255;
    }
    for (int slot = 1; slot <= MaxMapNpcs; ++slot) widest.Npc[slot] = 255;
    const std::string largest = Terminated(MapDataMessage(std::numeric_limits<Long>::min(), widest));
    EXPECT_EQ(largest.size(), 10305u);
    EXPECT_GE(MaxIncompleteMessage, 100 * largest.size());

    // It passes the framer whole, however it is cut up on the way.
    MessageFramer framer;
    for (std::size_t at = 0; at < largest.size(); at += 1000) ASSERT_TRUE(framer.Append(largest.substr(at, 1000)));
    EXPECT_EQ(framer.Next(), largest.substr(0, largest.size() - 1));
}

TEST(MessageCap, MessagesCompletedBeforeARunawayOneAreKept)
{
    const std::string T(1, MessageTerminator);
    MessageFramer framer;
    ASSERT_TRUE(framer.Append("one" + T + "tw"));
    EXPECT_FALSE(framer.Append("o" + T + "three" + T + std::string(MaxIncompleteMessage + 1, 'x')));
    EXPECT_EQ(framer.Next(), "one");
    EXPECT_EQ(framer.Next(), "two");
    EXPECT_EQ(framer.Next(), "three");
    EXPECT_FALSE(framer.Next());
    EXPECT_TRUE(framer.Pending().empty());

    // The unfinished message of a connection that is gone goes; complete ones stay.
    ASSERT_TRUE(framer.Append("four" + T + "fi"));
    framer.DiscardIncomplete();
    EXPECT_EQ(framer.Next(), "four");
    EXPECT_TRUE(framer.Pending().empty());
    ASSERT_TRUE(framer.Append("five" + T));
    EXPECT_EQ(framer.Next(), "five");
}

// A stream of 50 MB without a terminator: the client buffers no more than the cap, drops the
// connection as a lost one (before the game: nothing more; in the game: the game ends), and
// handles what came complete before it.
TEST_F(ConnectionFaults, AMessageThatNeverEndsIsCutOffAtTheCap)
{
    for (const bool inGame : {false, true}) {
        SCOPED_TRACE(inGame ? "in the game" : "before the game");
        Restart();
        constexpr std::size_t StreamBytes = 50u << 20;
        const std::string chunk(256 << 10, 'x');
        std::size_t sent = 0;
        std::size_t mostBuffered = 0;
        const long residentBefore = ResidentKiB();
        long mostResident = residentBefore;
        QTimer pacer;
        QObject::connect(&pacer, &QTimer::timeout, [&] {
            mostBuffered = std::max(mostBuffered, Socket().ReceiveBuffer().Pending().size());
            mostResident = std::max(mostResident, ResidentKiB());
            while (sent < StreamBytes && server->HasClient() && server->Unsent() < (1 << 20)) {
                server->SendRaw(chunk);
                sent += chunk.size();
            }
        });
        server->SendRaw((inGame ? ServerMessage({"ingame"}) : "") + ServerMessage({"saymsg", "before", "15"}) + "saymsg");
        pacer.start(1);
        if (inGame) {
            ASSERT_TRUE(RunUntilProgramEnds(30000));
            EXPECT_EQ(exits, 1);
        } else {
            ASSERT_TRUE(ServiceUntil([&] { return !IsConnected() && !server->HasClient(); }, 30000));
            ServiceUntil([] { return false; }, 100);
            EXPECT_EQ(exits, 0);
        }
        pacer.stop();

        EXPECT_FALSE(IsConnected());
        EXPECT_LT(sent, StreamBytes);
        EXPECT_LE(mostBuffered, MaxIncompleteMessage + chunk.size());
        EXPECT_TRUE(Socket().ReceiveBuffer().Pending().empty());
        EXPECT_EQ(inGame ? chatAtEnd : ChatLog(), "\nbefore");
        // A generous ceiling: holding the stream would take 50 MB and more.
        EXPECT_LT(mostResident - residentBefore, 32 * 1024) << "KiB";
    }
}

}  // namespace
}  // namespace orv::test
