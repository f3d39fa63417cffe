// Entering the game through the real server: the messages in their order and with the fields the
// client reads, both answers of the map cache, other players, steps and the edges of maps.
#include <deque>
#include <map>
#include <set>

#include "protocol/fields.h"
#include "protocol/layouts.h"
#include "server/content/world_loader.h"
#include "server_fixture.h"

namespace orv::test {
namespace {

using server::World;

const World& Default()
{
    static const World world = server::LoadWorld(server::DefaultWorld()).world;
    return world;
}

std::vector<std::string> Names(const std::vector<std::string>& messages)
{
    std::vector<std::string> names;
    for (const auto& m : messages) names.push_back(NameOf(m));
    return names;
}

int CountDefined(const auto& table)
{
    int n = 0;
    for (const auto& record : table) n += record.Name.IsBlank() ? 0 : 1;
    return n;
}

// The messages of one kind, as the client's field reader sees them.
std::vector<const std::string*> Named(const std::vector<std::string>& messages, const std::string& name)
{
    std::vector<const std::string*> out;
    for (const auto& m : messages)
        if (NameOf(m) == name) out.push_back(&m);
    return out;
}

using GameEntry = ServerTest;

TEST_F(GameEntry, UseCharSendsEverythingTheClientNeedsInOrder)
{
    TestClient c(server.Port());
    const auto seen = EnterGame(c, "Ann", "Zed");
    const auto names = Names(seen);

    // loginok, the class list, the definitions, the player's own data, then the map.
    std::vector<std::string> expected = {"loginok", "classesdata"};
    expected.insert(expected.end(), CountDefined(Default().items), "updateitem");
    expected.insert(expected.end(), CountDefined(Default().npcs), "updatenpc");
    expected.insert(expected.end(), CountDefined(Default().shops), "updateshop");
    expected.insert(expected.end(), CountDefined(Default().spells), "updatespell");
    // The new character's greeting (the message of the day, its three lines) comes with the map.
    for (const char* name : {"playerdata", "playerinv", "playerworneq", "playerhp", "playermp", "playersp",
             "playerstats", "checkformap", "playermsg", "playermsg", "playermsg", "mapdata", "mapitemdata", "mapnpcdata",
             "mapdone", "playerdata", "ingame"})
        expected.push_back(name);
    EXPECT_EQ(names, expected);

    EXPECT_EQ(Readable(*Named(seen, "loginok")[0]), "loginok|1");
    EXPECT_EQ(Readable(*Named(seen, "updateitem")[0]), "updateitem|1|Gold|18|12");
    EXPECT_EQ(Readable(*Named(seen, "playerdata")[0]), "playerdata|1|Zed|0|1|7|7|1|0|0");
    EXPECT_EQ(Readable(*Named(seen, "playerhp")[0]), "playerhp|40|40");
    EXPECT_EQ(Readable(*Named(seen, "playerstats")[0]), "playerstats|8|7|4|1");
    EXPECT_EQ(Readable(*Named(seen, "playerworneq")[0]), "playerworneq|0|2|0|0");  // the class's Short Sword
    // A new database's maps take revisions of their own, far above the world file's, so a map
    // cache filled by another server never passes for them.
    const Fields check(*Named(seen, "checkformap")[0]);
    EXPECT_EQ(check.Num<int>(1), 1);
    const Long revision = check.Num<Long>(2).value_or(0);
    EXPECT_GE(revision, Default().maps.at(1).Revision + (1 << 24));
    const Fields inv(*Named(seen, "playerinv")[0]);
    EXPECT_EQ(inv.Count(), 151u);
    EXPECT_EQ(inv.Num<int>(1), 1);  // 50 Gold in slot 1
    EXPECT_EQ(inv.Num<int>(2), 50);
    EXPECT_EQ(inv.Num<int>(4), 2);  // the Short Sword the Warrior starts with, in slot 2

    // The map as the world has it, and what stands on it.
    const Fields mapdata(*Named(seen, "mapdata")[0]);
    EXPECT_EQ(mapdata.Num<int>(1), 1);
    MapRec map;
    ReadFields<MapLayout>(mapdata, 2, map);
    EXPECT_EQ(map.Revision, revision);
    MapRec worldMap = Default().maps.at(1);
    worldMap.Revision = revision;
    EXPECT_EQ(map, worldMap);
    const Fields npcs(*Named(seen, "mapnpcdata")[0]);
    for (int slot = 1; slot <= MaxMapNpcs; ++slot) {
        MapNpcRec npc;
        ReadFields<MapNpcLayout>(npcs, 1 + 4 * static_cast<std::size_t>(slot - 1), npc);
        EXPECT_EQ(npc.Num, map.Npc[slot]) << slot;
        if (npc.Num == 0) continue;
        const TileRec* tile = map.TileAt(npc.X, npc.Y);
        ASSERT_TRUE(tile);
        EXPECT_TRUE(tile->Type == TileNone || tile->Type == TileItem || tile->Type == TileKeyOpen) << int{tile->Type};
    }
    EXPECT_EQ(Readable(seen.back()), "ingame");
}

// A player's one map cache must never take one server's map for another's.
TEST_F(GameEntry, TwoNewDatabasesGiveTheSameMapDifferentRevisions)
{
    ServerProcess other;
    ASSERT_TRUE(other.Start()) << other.Log();
    TestClient here(server.Port()), there(other.Port());
    const auto revisionOf = [](const std::vector<std::string>& seen) {
        return Fields(*Named(seen, "checkformap")[0]).Num<long long>(2).value_or(0);
    };
    EXPECT_NE(revisionOf(EnterGame(here, "Ann", "Ann")), revisionOf(EnterGame(there, "Ann", "Ann")));
}

// Directions and the steps between tiles.
constexpr int DeltaX[] = {0, 0, -1, 1};
constexpr int DeltaY[] = {-1, 1, 0, 0};

// The directions of a shortest walk on map 1 from (x, y) to its top row, around what blocks.
std::vector<int> WalkToTop(const MapRec& map, int x, int y, const std::set<std::pair<int, int>>& taken)
{
    std::map<std::pair<int, int>, std::pair<std::pair<int, int>, int>> from;
    std::deque<std::pair<int, int>> todo{{x, y}};
    from[{x, y}] = {{-1, -1}, -1};
    while (!todo.empty()) {
        const auto at = todo.front();
        todo.pop_front();
        if (at.second == 0) {
            std::vector<int> dirs;
            for (auto p = at; from[p].second >= 0; p = from[p].first) dirs.insert(dirs.begin(), from[p].second);
            return dirs;
        }
        for (int d = 0; d < 4; ++d) {
            const std::pair<int, int> next{at.first + DeltaX[d], at.second + DeltaY[d]};
            const TileRec* tile = map.TileAt(next.first, next.second);
            if (!tile || from.contains(next) || taken.contains(next)) continue;
            if (tile->Type == TileBlocked || tile->Type == TileKey || tile->Type == TileWarp) continue;
            from[next] = {at, d};
            todo.push_back(next);
        }
    }
    return {};
}

// Walking across Brindle: its NPCs stand still where a fixed throw of the world's dice puts them,
// so the way to the top edge is the same in every run (with the clock's dice an NPC could block it).
class GameEntryWalk : public ServerTest {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start({"--still-world", "--test-seed", "1"})) << server.Log(); }
};

TEST_F(GameEntryWalk, PlayersSeeEachOtherWalkAndLeaveAndTheCacheCanBeUsed)
{
    TestClient ann(server.Port());
    EnterGame(ann, "Ann", "Ada");

    // The second player has the map cached: no "mapdata", the rest as before.
    TestClient bob(server.Port());
    const auto seen = EnterGame(bob, "Bob", "Ben", "no");
    const auto names = Names(seen);
    const std::vector<std::string> tail(names.end() - 6, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"mapitemdata", "mapnpcdata", "mapdone", "playerdata", "playerdata", "ingame"}));
    EXPECT_TRUE(Named(seen, "mapdata").empty());
    EXPECT_EQ(Readable(*(seen.end() - 3)), "playerdata|1|Ada|0|1|7|7|1|0|0");
    EXPECT_EQ(Readable(*(seen.end() - 2)), "playerdata|2|Ben|0|1|7|7|1|0|0");
    const auto arrived = ann.Next();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(Readable(*arrived), "playerdata|2|Ben|0|1|7|7|1|0|0");

    // Ben walks to the top edge around the NPCs at a walker's pace; Ada sees every step.
    std::set<std::pair<int, int>> taken;
    const Fields npcs(*Named(seen, "mapnpcdata")[0]);
    for (std::size_t slot = 0; slot < MaxMapNpcs; ++slot)
        if (npcs.Num<int>(1 + 4 * slot) != 0) taken.insert({*npcs.Num<int>(2 + 4 * slot), *npcs.Num<int>(3 + 4 * slot)});
    const MapRec& brindle = Default().maps.at(1);
    const auto walk = WalkToTop(brindle, 7, 7, taken);
    ASSERT_FALSE(walk.empty());
    int x = 7, y = 7;
    for (const int dir : walk) {
        bob.Quiet(400);
        bob.Send({"playermove", std::to_string(dir), "1"});
        x += DeltaX[dir];
        y += DeltaY[dir];
        const auto step = ann.Next();
        ASSERT_TRUE(step);
        EXPECT_EQ(Readable(*step), "playermove|2|" + std::to_string(x) + "|" + std::to_string(y) + "|" +
                                       std::to_string(dir) + "|1");
    }
    // A step off the map is refused with the place the server keeps; so is a running kind of 3.
    EXPECT_EQ(Ask(bob, {"playermove", "0", "1"}), "playerxy|" + std::to_string(x) + "|0");
    EXPECT_EQ(Ask(bob, {"playermove", "1", "3"}), "playerxy|" + std::to_string(x) + "|0");
    EXPECT_TRUE(ann.Quiet(100));

    // Over the top edge to Whisperwood (map 5): its bottom row, the same column unless an NPC stands there.
    // Every map of a new database is moved up by the same amount.
    const long long offset = Fields(*Named(seen, "checkformap")[0]).Num<long long>(2).value_or(0) - brindle.Revision;
    const std::string whisperwood = std::to_string(Default().maps.at(brindle.Up).Revision + offset);
    EXPECT_EQ(Ask(bob, {"requestnewmap", "0"}), "checkformap|5|" + whisperwood);
    const auto left = ann.Next();
    ASSERT_TRUE(left);
    const Fields seenLeaving(*left);
    EXPECT_EQ(seenLeaving.Num<int>(4), 5);
    EXPECT_EQ(seenLeaving.Num<int>(6), 11);
    const int arrivalX = seenLeaving.Num<int>(5).value_or(-1);
    std::vector<std::string> transfer;
    bob.Send({"needmap", "yes"});
    const auto placed = bob.Until("playerdata", &transfer);
    ASSERT_TRUE(placed);
    EXPECT_EQ(Names(transfer), (std::vector<std::string>{"mapdata", "mapitemdata", "mapnpcdata", "mapdone"}));
    EXPECT_EQ(Readable(*placed), Readable(*left));
    EXPECT_EQ(Readable(*left), "playerdata|2|Ben|0|5|" + std::to_string(arrivalX) + "|11|0|0|0");

    // Off an edge without a neighbour, or away from the edge: refused, and the map is sent again.
    EXPECT_EQ(Ask(bob, {"requestnewmap", "2"}), "playerxy|" + std::to_string(arrivalX) + "|11");
    const auto again = bob.Next();
    ASSERT_TRUE(again);
    EXPECT_EQ(Readable(*again), "checkformap|5|" + whisperwood);

    // Ben leaves while not on Ada's map: she is told nothing. Cid arrives on it and leaves.
    bob.Close();
    TestClient cal(server.Port());
    EnterGame(cal, "Cal", "Cid");
    const auto third = ann.Next();
    ASSERT_TRUE(third);
    const Fields arriving(*third);
    const int index = arriving.Num<int>(1).value_or(0);
    EXPECT_EQ(Readable(*third), "playerdata|" + std::to_string(index) + "|Cid|0|1|7|7|1|0|0");
    cal.Close();
    const auto gone = ann.Next();
    ASSERT_TRUE(gone);
    EXPECT_EQ(Readable(*gone), "playerdata|" + std::to_string(index) + "||0|0|0|0|0|0|0");
}

TEST_F(GameEntry, PlayRequestsReachTheWorld)
{
    TestClient ann(server.Port());
    EnterGame(ann, "Ann", "Ada");
    TestClient bob(server.Port());
    EnterGame(bob, "Bob", "Ben");
    ASSERT_TRUE(ann.Until("playerdata"));

    // Speech reaches both on the map; a whisper the two; a name not in the game is answered.
    bob.Send({"saymsg", "hello"});
    EXPECT_EQ(Readable(*ann.Until("saymsg")), "saymsg|Ben: hello|15");
    EXPECT_EQ(Readable(*bob.Until("saymsg")), "saymsg|Ben: hello|15");
    EXPECT_EQ(Ask(ann, {"playermsg", "ben", "psst"}), "playermsg|You tell Ben: psst|13");
    EXPECT_EQ(Readable(*bob.Until("playermsg")), "playermsg|Ada tells you: psst|13");
    EXPECT_EQ(Ask(ann, {"playermsg", "Nobody", "hi"}), "mapmsg|Nobody is not online.|12");
    // A channel of access 1 is refused to access 0 by the table: the sender is told, nobody else hears.
    EXPECT_EQ(Ask(ann, {"globalmsg", "hi all"}), "playermsg|You do not have access to do that.|12");
    EXPECT_TRUE(bob.Quiet(200));
    EXPECT_EQ(Ask(ann, {"trade"}), "mapmsg|There is no shop here.|12");
    EXPECT_EQ(Ask(ann, {"usestatpoint", "0"}), "mapmsg|You have no points to spend.|12");
    EXPECT_EQ(Ask(ann, {"WHOSONLINE"}), "mapmsg|There is 1 other player online: Ben.|2");
    // Malformed play requests change nothing and answer nothing.
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"USEITEM", "99"}, {"MAPDROPITEM", "x", "5"}, {"cast", "-3"}, {"fixitem", "0"},
             {"search", "400", "2"}, {"usestatpoint", "9"}})
        ann.Send(bad);
    EXPECT_TRUE(ann.Quiet(200));
}

}  // namespace
}  // namespace orv::test
