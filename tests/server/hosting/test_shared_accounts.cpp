// Several worlds, one account: real orvane-server processes sharing the accounts of a real
// PostgreSQL cluster, each with its own SQLite world database.
#include <gtest/gtest.h>

#include <QProcess>

#include <csignal>
#include <memory>

#include <string>
#include <tuple>
#include <vector>

#include "postgres_cluster.h"
#include "server_fixture.h"
#include "server_process.h"
#include "test_client.h"

namespace orv::test {
namespace {

const std::string kTryLater = "alertmsg|The server could not reach its database. Please try again later.";

std::string AskOn(TestClient& c, const std::vector<std::string>& request)
{
    c.Send(request);
    const auto reply = c.Next(8000);
    return reply ? Readable(*reply) : std::string("(nothing)");
}

std::string Login(TestClient& c, const std::string& name, const std::string& password = "pw")
{
    return AskOn(c, {"login", name, password, "3", "0", "3"});
}

// What a walker's step was answered with: the watcher on the same map saw it ("moved"), or the
// server put the walker back ("refused": faster than a walker's pace, or blocked); "(nothing)" when
// neither came. Either answer shows the game's thread at work.
std::string Step(TestClient& walker, TestClient& watcher, int dir)
{
    walker.Send({"playermove", std::to_string(dir), "1"});
    for (int round = 0; round < 80; ++round) {
        while (const auto seen = watcher.Next(50))
            if (NameOf(*seen) == "playermove") return "moved";
        while (const auto back = walker.Next(50))
            if (NameOf(*back) == "playerxy") return "refused";
    }
    return "(nothing)";
}

// The metrics port's pages, as the other server tests read them.
struct Http : ServerTest {
    using ServerTest::Get;
    using ServerTest::Metric;
};

quint16 MetricsPortOf(const ServerProcess& world)
{
    const auto match = QRegularExpression("metrics on 127.0.0.1 port (\\d+)").match(QString::fromStdString(world.Log()));
    return match.hasMatch() ? static_cast<quint16>(match.captured(1).toUInt()) : 0;
}

// Logs in and enters the game with the character in slot 1; true when in.
bool Enter(TestClient& c)
{
    c.Send({"usechar", "1"});
    if (!c.Until("checkformap", nullptr, 8000)) return false;
    c.Send({"needmap", "yes"});
    return c.Until("ingame", nullptr, 8000).has_value();
}

class SharedAccounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!cluster.Start()) GTEST_SKIP() << "no PostgreSQL: " << cluster.Error();
    }
    void TearDown() override
    {
        if (HasFailure())
            for (ServerProcess* w : {&north, &south}) std::cerr << "world log:\n" << w->Log();
    }
    QStringList Shared(const char* world, const char* timeoutMs = "1500") const
    {
        return {"--accounts", QString::fromStdString(cluster.Url()), "--world-name", world, "--accounts-timeout", timeoutMs};
    }

    PostgresCluster cluster;
    ServerProcess north, south;
};

TEST_F(SharedAccounts, OneAccountOnTwoWorldsWithACharacterOfItsOwnOnEachAndBansThatTravel)
{
    ASSERT_TRUE(north.Start(Shared("North"))) << north.Log();
    ASSERT_TRUE(south.Start(Shared("South"))) << south.Log();

    // Made on the first world, it logs in on the second, where it has no character yet.
    TestClient a(north.Port());
    EXPECT_EQ(AskOn(a, {"newaccount", "Ann", "pw"}), "alertmsg|Your account has been created!");
    EXPECT_EQ(Login(a, "ann"), "allchars|||0|||0|||0");
    EXPECT_EQ(NameOf(AskOn(a, {"addchar", "Anna", "0", "0", "1"})), "allchars");
    TestClient b(south.Port());
    const std::string there = Login(b, "Ann");
    EXPECT_EQ(there.find("Anna"), std::string::npos) << there;
    EXPECT_EQ(AskOn(b, {"newaccount", "ANN", "other"}), "alertmsg|Sorry, that account name is already taken.");
    const std::string own = AskOn(b, {"addchar", "Annie", "0", "0", "1"});
    EXPECT_NE(own.find("Annie"), std::string::npos) << own;
    EXPECT_EQ(own.find("Anna"), std::string::npos) << own;
    EXPECT_EQ(Login(b, "Ann", "wrong"), "alertmsg|Wrong account name or password.");

    // Deleting the account from one world is refused while another world holds characters of it.
    TestClient d(south.Port());
    EXPECT_EQ(AskOn(d, {"delaccount", "Ann", "pw"}),
        "alertmsg|This account still has characters on another world. Delete them there first.");

    // An administrator of the community (levels are shared) bans a player on the first world;
    // the ban holds on the second.
    TestClient boss(north.Port()), cat(north.Port());
    EXPECT_EQ(AskOn(boss, {"newaccount", "Boss", "pw"}), "alertmsg|Your account has been created!");
    EXPECT_EQ(AskOn(cat, {"newaccount", "Cat", "pw"}), "alertmsg|Your account has been created!");
    std::string out;
    ASSERT_EQ(north.RunOnce(Shared("North") + QStringList{"--grant-access", "boss", "4"}, &out), 0) << out;
    for (const auto& [client, name, hero] : {std::tuple{&boss, "Boss", "Bossy"}, std::tuple{&cat, "Cat", "Catty"}}) {
        ASSERT_EQ(NameOf(Login(*client, name)), "allchars");
        ASSERT_EQ(NameOf(AskOn(*client, {"addchar", hero, "0", "0", "1"})), "allchars");
        ASSERT_TRUE(Enter(*client));
    }
    boss.Send({"BANPLAYER", "Catty"});
    EXPECT_TRUE(cat.WaitClosed(8000));
    TestClient again(south.Port());
    EXPECT_EQ(Login(again, "Cat"), "alertmsg|You are banned from this server.");
    // And the level given on one world counts on the other.
    TestClient bossThere(south.Port());
    ASSERT_EQ(NameOf(Login(bossThere, "Boss")), "allchars");
    ASSERT_EQ(NameOf(AskOn(bossThere, {"addchar", "Bossa", "0", "0", "1"})), "allchars");
    ASSERT_TRUE(Enter(bossThere));
    bossThere.Quiet(300);
    EXPECT_EQ(AskOn(bossThere, {"BANLIST"}), "playermsg|1: account cat (by Boss)|14");
}

TEST_F(SharedAccounts, TheSharedDatabaseDownLeavesPlayersPlayingRefusesLoginsAndComesBack)
{
    ASSERT_TRUE(north.Start(Shared("North"))) << north.Log();
    ASSERT_TRUE(south.Start(Shared("South"))) << south.Log();
    TestClient ann(north.Port()), bob(south.Port());
    for (const auto& [client, name, hero] : {std::tuple{&ann, "Ann", "Anna"}, std::tuple{&bob, "Bob", "Bobby"}}) {
        ASSERT_EQ(AskOn(*client, {"newaccount", name, "pw"}), "alertmsg|Your account has been created!");
        ASSERT_EQ(NameOf(Login(*client, name)), "allchars");
        ASSERT_EQ(NameOf(AskOn(*client, {"addchar", hero, "0", "0", "1"})), "allchars");
        ASSERT_TRUE(Enter(*client));
    }

    cluster.Stop();
    // In the game, play goes on on both worlds: the world answers as before.
    for (TestClient* player : {&ann, &bob}) {
        player->Quiet(200);
        player->Send({"WHOSONLINE"});
        EXPECT_TRUE(player->Next(3000).has_value());
        EXPECT_TRUE(player->Connected());
    }
    // Logins and new accounts are told to try again later, within the time-out.
    for (ServerProcess* world : {&north, &south}) {
        TestClient late(world->Port());
        EXPECT_EQ(Login(late, "Ann"), kTryLater);
        EXPECT_EQ(AskOn(late, {"newaccount", "Dan", "pw"}), kTryLater);
    }
    EXPECT_TRUE(north.Running());
    EXPECT_TRUE(south.Running());

    // When it is back, the worlds reconnect by themselves; nothing told was lost.
    ASSERT_TRUE(cluster.Start()) << cluster.Error();
    TestClient back(south.Port());
    std::string answer;
    for (int attempt = 0; attempt < 40; ++attempt) {
        answer = Login(back, "Ann");
        if (answer != kTryLater) break;
        back.Quiet(250);
    }
    EXPECT_EQ(NameOf(answer), "allchars") << answer;
    TestClient again(north.Port());
    ann.Close();
    const std::string chars = Login(again, "Ann");
    EXPECT_NE(chars.find("Anna"), std::string::npos) << chars;
    EXPECT_EQ(AskOn(again, {"newaccount", "Dan", "pw"}), "alertmsg|Your account has been created!");
}

// Stalled, not down: the database's processes stopped (SIGSTOP), so its connections stay open and
// nothing ever answers. Only the accounts' time-out ends a call; the game's thread never waits.
TEST_F(SharedAccounts, AStalledDatabaseHoldsUpNoOneInTheGameAnswersLoginsWithinTheTimeOutAndComesBack)
{
    // A short time-out (the smallest the setting takes is 100 ms): the answers below wait for it.
    ASSERT_TRUE(north.Start(Shared("North", "1000") + QStringList{"--metrics", "127.0.0.1:0"})) << north.Log();
    ASSERT_TRUE(south.Start(Shared("South", "1000"))) << south.Log();
    TestClient ann(north.Port()), bob(north.Port());
    for (const auto& [client, name, hero] : {std::tuple{&ann, "Ann", "Anna"}, std::tuple{&bob, "Bob", "Bobby"}}) {
        ASSERT_EQ(AskOn(*client, {"newaccount", name, "pw"}), "alertmsg|Your account has been created!");
        ASSERT_EQ(NameOf(Login(*client, name)), "allchars");
        ASSERT_EQ(NameOf(AskOn(*client, {"addchar", hero, "0", "0", "1"})), "allchars");
        ASSERT_TRUE(Enter(*client));
    }
    // An account out of the game, to log in with once the database is back (one login at a time).
    TestClient cy(north.Port());
    ASSERT_EQ(AskOn(cy, {"newaccount", "Cy", "pw"}), "alertmsg|Your account has been created!");

    const quint16 metrics = MetricsPortOf(north);
    ASSERT_NE(metrics, 0) << north.Log();
    EXPECT_NE(Http::Get(metrics, "/status").find("\"world_name\":\"North\""), std::string::npos);
    EXPECT_NE(Http::Get(metrics, "/metrics").find("\norvane_world_info{world=\"North\"} 1\n"), std::string::npos);
    EXPECT_EQ(Http::Metric(metrics, "orvane_account_calls_failed_total"), 0);

    ASSERT_TRUE(cluster.Pause()) << cluster.Error();
    // Logins and new accounts wait on the stalled database, several at once and on both worlds...
    std::vector<std::unique_ptr<TestClient>> late;
    for (ServerProcess* world : {&north, &south, &north}) {
        late.push_back(std::make_unique<TestClient>(world->Port()));
        late.back()->Send({"login", "Cy", "pw", "3", "0", "3"});
        late.push_back(std::make_unique<TestClient>(world->Port()));
        late.back()->Send({"newaccount", "Dan", "pw"});
    }
    // ...while the walker's steps are answered as ever.
    for (int step = 0; step < 6; ++step) EXPECT_NE(Step(ann, bob, step % 2), "(nothing)") << "step " << step;
    // Each is told to try again later, once its time-out has passed (the stall lasts until the
    // end of the test: an answer at all shows the time-out).
    for (auto& client : late) {
        const auto answer = client->Next(20000);
        EXPECT_EQ(answer ? Readable(*answer) : "(nothing)", kTryLater);
        EXPECT_TRUE(client->Connected());
    }
    EXPECT_NE(Step(ann, bob, 0), "(nothing)");
    EXPECT_TRUE(ann.Connected());
    // Counted for the host: each of this world's four refusals is at least one failed call.
    EXPECT_GE(Http::Metric(metrics, "orvane_account_calls_failed_total"), 4);
    EXPECT_TRUE(bob.Connected());

    // A world stopped while its database is stalled stops by itself (its worker is not stuck).
    south.Signal(SIGTERM);
    EXPECT_EQ(south.WaitExit(20000), 0) << south.Log();

    // Let go, the database answers again and the world reconnects by itself.
    ASSERT_TRUE(cluster.Resume()) << cluster.Error();
    TestClient back(north.Port());
    std::string answer;
    for (int attempt = 0; attempt < 60; ++attempt) {
        answer = Login(back, "Cy");
        if (answer != kTryLater) break;
        back.Quiet(250);
    }
    EXPECT_EQ(NameOf(answer), "allchars") << answer;
    const std::string made = AskOn(back, {"newaccount", "Eve", "pw"});
    EXPECT_EQ(made, "alertmsg|Your account has been created!");
    EXPECT_NE(Step(ann, bob, 1), "(nothing)");
    EXPECT_TRUE(ann.Connected());
}

TEST_F(SharedAccounts, MovingTheAccountsOfOneWorldCopiesThemAndReportsNamesTakenThere)
{
    // A world with its own accounts, and a shared database where one of its names is taken.
    ASSERT_TRUE(north.Start()) << north.Log();
    TestClient old(north.Port());
    for (const char* name : {"Old", "Dup"}) {
        ASSERT_EQ(AskOn(old, {"newaccount", name, "pw"}), "alertmsg|Your account has been created!");
    }
    ASSERT_EQ(NameOf(Login(old, "Old")), "allchars");
    ASSERT_EQ(NameOf(AskOn(old, {"addchar", "Oldie", "0", "0", "1"})), "allchars");
    ASSERT_TRUE(south.Start(Shared("South"))) << south.Log();
    TestClient other(south.Port());
    ASSERT_EQ(AskOn(other, {"newaccount", "dup", "theirs"}), "alertmsg|Your account has been created!");
    old.Close();
    north.Stop();

    // Not moved blindly onto the world's own: a shared world refuses to start before the move.
    std::string out;
    EXPECT_NE(north.RunOnce(Shared("North") + QStringList{"--bans"}, &out), 0);
    EXPECT_NE(out.find("--move-accounts"), std::string::npos) << out;

    EXPECT_EQ(north.RunOnce({"--move-accounts", QString::fromStdString(cluster.Url()), "--world-name", "North"}, &out), 3);
    EXPECT_NE(out.find("1 accounts moved"), std::string::npos) << out;
    EXPECT_NE(out.find("'Dup'"), std::string::npos) << out;

    ASSERT_TRUE(north.Start(Shared("North"))) << north.Log();
    TestClient moved(north.Port());
    const std::string chars = Login(moved, "Old");
    EXPECT_NE(chars.find("Oldie"), std::string::npos) << chars;
    // The name taken there is the shared one's: its password, and none of this world's characters.
    TestClient dup(north.Port());
    EXPECT_EQ(Login(dup, "Dup", "pw"), "alertmsg|Wrong account name or password.");
    EXPECT_EQ(NameOf(Login(dup, "Dup", "theirs")), "allchars");
    // A world whose accounts moved does not start on its own accounts again.
    north.Stop();
    EXPECT_NE(north.RunOnce({"--bans"}, &out), 0);
    EXPECT_NE(out.find("shared database"), std::string::npos) << out;
}

TEST_F(SharedAccounts, ASharedSchemaNewerThanTheServerIsRefusedAtStartAndLeftUnchanged)
{
    ASSERT_TRUE(north.Start(Shared("North"))) << north.Log();
    north.Stop();
    const auto psql = [this](const QString& sql) {
        QProcess p;
        p.start("psql", {QString::fromStdString(cluster.Url()), "-tAc", sql});
        p.waitForFinished(30000);
        return p.readAllStandardOutput().trimmed().toStdString();
    };
    psql("UPDATE orvane_schema SET version = 99");
    ASSERT_EQ(psql("SELECT version FROM orvane_schema"), "99");
    EXPECT_FALSE(north.Start(Shared("North")));
    EXPECT_NE(north.Log().find("schema version 99, written by a newer server"), std::string::npos) << north.Log();
    EXPECT_EQ(psql("SELECT version FROM orvane_schema"), "99");
    EXPECT_EQ(psql("SELECT count(*) FROM accounts"), "0");
}

}  // namespace
}  // namespace orv::test
