// The client's own requests and handlers against the real server: what the client's tables and
// windows' views hold after entering the game, with the map cache empty and then filled.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/state.h"
#include "dispatch/dispatch.h"
#include "net/requests.h"
#include "platform/paths.h"
#include "protocol/layouts.h"
#include "server/content/world_loader.h"
#include "server_fixture.h"
#include "support/recording.h"

namespace orv::test {
namespace {

const server::World& Default()
{
    static const server::World world = server::LoadWorld(server::DefaultWorld()).world;
    return world;
}

class ClientHandlers : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ResetAllState();
        QDir(appDir.path()).mkdir("maps");
        SetAppDirForTests(appDir.path().toStdString());
    }
    void TearDown() override
    {
        SetAppDirForTests("");
        ServerTest::TearDown();
    }

    // The client's receive path on every message until one named `until` has been handled; what
    // the client sends meanwhile goes to the server. False when the server fell silent first.
    bool Play(TestClient& c, std::string_view until)
    {
        for (;;) {
            Forward(c);
            const auto message = c.Next();
            if (!message) return false;
            HandleData(*message);
            if (NameOf(*message) == until) {
                Forward(c);
                return true;
            }
        }
    }
    void Forward(TestClient& c)
    {
        for (const std::string& request : link.sent) {
            requests.push_back(Readable(request.substr(0, request.size() - 1)));
            c.SendRaw(request);
        }
        link.Clear();
    }

    QTemporaryDir appDir;
    RecordingLink link;
    RecordingView view;
    std::vector<std::string> requests;
};

TEST_F(ClientHandlers, TheClientEntersTheGameWithEverythingInItsTables)
{
    TestClient c(server.Port());
    SendNewAccount("  Ann ", "pw");
    ASSERT_TRUE(Play(c, "alertmsg"));
    SendLogin("Ann", "pw");
    ASSERT_TRUE(Play(c, "allchars"));
    SendGetClasses();
    ASSERT_TRUE(Play(c, "newcharclasses"));
    SendAddChar("Zed", SexFemale, 2, 2);
    ASSERT_TRUE(Play(c, "allchars"));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"alert:Your account has been created!",
                              "chars|Free Character Slot|Free Character Slot|Free Character Slot", "newchar",
                              "chars|Free Character Slot|Zed a level 1 Rogue|Free Character Slot"}));
    ASSERT_EQ(session.Classes.Count(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(*session.Classes.At(k), Default().classes[static_cast<std::size_t>(k)].rec);

    SendUseChar(2);
    ASSERT_TRUE(Play(c, "ingame"));
    EXPECT_TRUE(program.InGame);
    EXPECT_FALSE(transfer.GettingMap);
    EXPECT_EQ(session.LocalIndex, 1);
    EXPECT_EQ(requests.back(), "needmap|yes");

    // Every definition's summary, as the server holds it.
    for (int n = 1; n <= MaxItems; ++n) {
        EXPECT_EQ(session.Items[n].Name, Default().items[n].Name) << n;
        EXPECT_EQ(session.Items[n].Pic, Default().items[n].Pic) << n;
        EXPECT_EQ(session.Items[n].Type, Default().items[n].Type) << n;
    }
    for (int n = 1; n <= MaxNpcs; ++n) {
        EXPECT_EQ(session.Npcs[n].Name, Default().npcs[n].Name) << n;
        EXPECT_EQ(session.Npcs[n].Sprite, Default().npcs[n].Sprite) << n;
    }
    for (int n = 1; n <= MaxShops; ++n) EXPECT_EQ(session.Shops[n].Name, Default().shops[n].Name) << n;
    for (int n = 1; n <= MaxSpells; ++n) EXPECT_EQ(session.Spells[n].Name, Default().spells[n].Name) << n;

    // The local player: a female Rogue on Brindle's boot point with her Gold and her Dagger, worn.
    const PlayerRec& me = *session.Local();
    EXPECT_EQ(me.Name.Trimmed(), "Zed");
    EXPECT_EQ(me.Sprite, 5);
    EXPECT_EQ(me.Map, 1);
    EXPECT_EQ(me.X, 7);
    EXPECT_EQ(me.Y, 7);
    EXPECT_EQ(me.MaxHP, 34);
    EXPECT_EQ(me.HP, 34);
    EXPECT_EQ(me.MaxSP, 40);
    EXPECT_EQ(me.SPEED, 9);
    EXPECT_EQ(me.Inv[1], (InvSlotRec{1, 50, 0}));
    EXPECT_EQ(me.Inv[2], (InvSlotRec{3, 1, 40}));
    EXPECT_EQ(me.WeaponSlot, 2);

    // The map, its NPCs, and the cache file the client wrote.
    MapRec brindle = Default().maps.at(1);
    EXPECT_GT(scene.CurrentMap.Revision, brindle.Revision);  // a new database's own revision
    brindle.Revision = scene.CurrentMap.Revision;
    EXPECT_EQ(scene.CurrentMap, brindle);
    for (int slot = 1; slot <= MaxMapNpcs; ++slot) EXPECT_EQ(scene.MapNpcs[slot].Num, brindle.Npc[slot]) << slot;
    EXPECT_EQ(QFileInfo(appDir.filePath("maps/map1.dat")).size(), 2924);
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "play:music1.mid"), view.calls.end());
}

TEST_F(ClientHandlers, ACachedMapIsNotSentAgain)
{
    for (int visit = 0; visit < 2; ++visit) {
        ResetAllState();
        requests.clear();
        TestClient c(server.Port());
        if (visit == 0) {
            Register(c, "Ann");
            ASSERT_EQ(NameOf(Ask(c, {"addchar", "Zed", "0", "0", "1"})), "allchars");
        } else {
            ASSERT_EQ(NameOf(Ask(c, {"login", "Ann", "pw", "3", "0", "3"})), "allchars");
        }
        SendUseChar(1);
        ASSERT_TRUE(Play(c, "ingame"));
        EXPECT_EQ(requests.back(), visit == 0 ? "needmap|yes" : "needmap|no");
        MapRec brindle = Default().maps.at(1);
        brindle.Revision = scene.CurrentMap.Revision;  // the database's own
        EXPECT_EQ(scene.CurrentMap, brindle);
        EXPECT_TRUE(program.InGame);
    }
}

// The client's own map sender, as the map editor's "Send" uses it, from a mapper: the server stores
// the painted tile with the revision raised; a second player on the map is offered it again, and
// the mapper's own client, whose cache now holds the old revision, answers "yes" and takes it.
TEST_F(ClientHandlers, AMapSentByTheClientReachesEveryPlayerOnTheMap)
{
    TestClient c(server.Port());
    SendNewAccount("Maker", "pw");
    ASSERT_TRUE(Play(c, "alertmsg"));
    ASSERT_EQ(server.RunOnce({"--grant-access", "Maker", "2"}), 0);
    SendLogin("Maker", "pw");
    ASSERT_TRUE(Play(c, "allchars"));
    SendAddChar("Mapper", SexMale, 0, 1);
    ASSERT_TRUE(Play(c, "allchars"));
    SendUseChar(1);
    ASSERT_TRUE(Play(c, "ingame"));

    TestClient other(server.Port());
    EnterGame(other, "Walker", "Walker");
    ASSERT_TRUE(Play(c, "playerdata"));  // the walker arrives on the mapper's screen

    const Long revision = scene.CurrentMap.Revision;  // as this database has it
    scene.CurrentMap.TileAt(3, 2)->Ground = 42;  // a tile painted in the editor
    SendMapData();
    ASSERT_TRUE(Play(c, "mapdone"));
    EXPECT_EQ(requests.back(), "needmap|yes");
    EXPECT_EQ(scene.CurrentMap.Revision, revision + 1);
    EXPECT_EQ(scene.CurrentMap.TileAt(3, 2)->Ground, 42);

    const auto check = other.Until("checkformap");
    ASSERT_TRUE(check);
    EXPECT_EQ(Readable(*check), "checkformap|1|" + std::to_string(revision + 1));
    other.Send({"needmap", "yes"});
    std::vector<std::string> seen;
    ASSERT_TRUE(other.Until("mapdone", &seen));
    bool painted = false;
    for (const auto& m : seen) {
        if (NameOf(m) != "mapdata") continue;
        MapRec received;
        ReadFields<MapLayout>(Fields(m), 2, received);
        painted = received.TileAt(3, 2)->Ground == 42 && received.Revision == revision + 1;
    }
    EXPECT_TRUE(painted);
}

}  // namespace
}  // namespace orv::test
