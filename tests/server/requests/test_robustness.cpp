// What a hostile or broken client, and a killed server, can and cannot do: garbage, over-long
// requests, floods, kill -9 between a change and its next read, and passwords on disk.
#include <algorithm>
#include <QElapsedTimer>
#include <QFile>

#include <random>

#include "protocol/fields.h"
#include "server/content/world_loader.h"
#include "server_fixture.h"

namespace orv::test {
namespace {

using Robustness = ServerTest;

const MapRec& DefaultWorldMap(int number)
{
    static const server::World world = server::LoadWorld(server::DefaultWorld()).world;
    return world.maps.at(number);
}

TEST_F(Robustness, AnOverlongRequestClosesOnlyItsConnection)
{
    TestClient other(server.Port());
    TestClient flooder(server.Port());
    flooder.SendRaw(std::string(200 * 1024, 'x'));
    EXPECT_TRUE(flooder.WaitClosed(3000));
    EXPECT_EQ(Ask(other, {"newaccount", "Ann", "pw"}), Alert("Your account has been created!"));
    EXPECT_NE(server.Log().find("a request longer than"), std::string::npos);
}

TEST_F(Robustness, GarbageAndMalformedRequestsAreSurvived)
{
    TestClient c(server.Port());
    std::mt19937 random(7);
    std::string junk;
    for (int k = 0; k < 8000; ++k) {  // about 80 messages: within the burst the flood control allows
        junk += static_cast<char>(random() % 256);
        if (k % 97 == 0) junk += MessageTerminator;
    }
    junk += MessageTerminator;
    c.SendRaw(junk);
    c.SendRaw(std::string("\xed\xed\0\0\xed", 5));
    c.Send({"login"});
    c.Send({"usechar", "99999999999999999999999"});
    c.Send({"addchar", "", "", "", ""});
    c.Send({"needmap"});
    // Whatever came of the junk, the connection and the server still answer in order.
    c.Send({"newaccount", "Ann", "pw"});
    std::vector<std::string> before;
    const auto created = c.Until("alertmsg", nullptr, 5000);
    ASSERT_TRUE(created);
    std::string last = Readable(*created);
    for (auto next = c.Next(500); next; next = c.Next(500)) last = Readable(*next);
    EXPECT_EQ(last, Alert("Your account has been created!"));
    EXPECT_TRUE(server.Running());
}

TEST_F(Robustness, AFloodIsSlowedWithoutSlowingTheOthers)
{
    TestClient flooder(server.Port());
    Register(flooder, "Flo");
    std::string flood;
    for (int k = 0; k < 2000; ++k) flood += MessageBuilder("getclasses").Finish();
    flooder.SendRaw(flood);

    TestClient other(server.Port());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Ask(other, {"newaccount", "Ann", "pw"}), Alert("Your account has been created!"));
    EXPECT_EQ(NameOf(Ask(other, {"login", "Ann", "pw", "3", "0", "3"})), "allchars");
    EXPECT_LT(timer.elapsed(), 1500);

    // The flood is answered at the steady rate after its burst: 100 at once, then 50 a second.
    int answered = 0;
    while (flooder.Next(200) && timer.elapsed() < 1000) ++answered;
    EXPECT_GE(answered, 100);
    EXPECT_LE(answered, 200);
    EXPECT_TRUE(flooder.Connected());
    EXPECT_TRUE(server.Running());
}

TEST_F(Robustness, AKilledServerKeepsWhatPlayersWereTold)
{
    std::string expected;
    long long gold = 0;
    {
        TestClient c(server.Port());
        Register(c, "Ann");
        ASSERT_EQ(Ask(c, {"addchar", "Zed", "0", "0", "1"}), "allchars|Zed|Warrior|1|||0|||0");
        c.Send({"usechar", "1"});
        ASSERT_TRUE(c.Until("checkformap"));
        c.Send({"needmap", "no"});
        const auto npcs = c.Until("mapnpcdata");
        ASSERT_TRUE(npcs);
        ASSERT_TRUE(c.Until("ingame"));
        // One step from the boot point (7, 7) onto a free street tile.
        const MapRec& brindle = DefaultWorldMap(1);
        const Fields f(*npcs);
        int dir = 0;
        for (; dir < 4; ++dir) {
            const int x = 7 + (dir == 2 ? -1 : dir == 3 ? 1 : 0), y = 7 + (dir == 0 ? -1 : dir == 1 ? 1 : 0);
            bool npcThere = false;
            for (std::size_t slot = 0; slot < MaxMapNpcs; ++slot)
                npcThere = npcThere || (f.Num<int>(1 + 4 * slot) != 0 && f.Num<int>(2 + 4 * slot) == x && f.Num<int>(3 + 4 * slot) == y);
            if (brindle.TileAt(x, y)->Type == TileNone && !npcThere) {
                expected = "playerdata|1|Zed|0|1|" + std::to_string(x) + "|" + std::to_string(y) + "|" + std::to_string(dir) + "|0|0";
                break;
            }
        }
        ASSERT_LT(dir, 4);
        // The step is the mover's own and unanswered; "spells" is answered only after it was handled.
        c.Send({"playermove", std::to_string(dir), "1"});
        ASSERT_EQ(NameOf(Ask(c, {"spells"})), "spells");
        // A stored change, told only once the writer committed it: killed right after the reply,
        // the server keeps it.
        c.Send({"MAPDROPITEM", "1", "5"});
        const auto dropped = c.Until("playerinvupdate");
        ASSERT_TRUE(dropped);
        gold = Fields(*dropped).Num<long long>(3).value_or(-1);
        ASSERT_GT(gold, 0);
        server.Kill();
    }
    ASSERT_TRUE(server.Start()) << server.Log();
    TestClient c(server.Port());
    EXPECT_EQ(Ask(c, {"login", "Ann", "pw", "3", "0", "3"}), "allchars|Zed|Warrior|1|||0|||0");
    c.Send({"usechar", "1"});
    std::vector<std::string> seen;
    const auto data = c.Until("playerdata", &seen);
    ASSERT_TRUE(data);
    EXPECT_EQ(Readable(*data), expected);
    if (std::none_of(seen.begin(), seen.end(), [](const std::string& m) { return NameOf(m) == "checkformap"; })) {
        ASSERT_TRUE(c.Until("checkformap"));
    }
    c.Send({"needmap", "no"});
    ASSERT_TRUE(c.Until("ingame"));
    c.Send({"MAPDROPITEM", "1", "1"});
    const auto dropped = c.Until("playerinvupdate");
    ASSERT_TRUE(dropped);
    EXPECT_EQ(Fields(*dropped).Num<long long>(3), gold - 1) << "the gold dropped before the kill came back";
}

TEST_F(Robustness, ThePasswordIsOnDiskOnlyAsItsHash)
{
    const std::string password = "Zebra-Quokka-17";
    {
        TestClient c(server.Port());
        Register(c, "Ann", password);
        server.Kill();  // the write-ahead log stays as it was
    }
    std::string bytes;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        QFile file(server.DatabasePath() + suffix);
        if (file.open(QIODevice::ReadOnly)) bytes += file.readAll().toStdString();
    }
    EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);
    EXPECT_EQ(bytes.find(password), std::string::npos);
    EXPECT_EQ(server.Log().find(password), std::string::npos);
}

}  // namespace
}  // namespace orv::test
