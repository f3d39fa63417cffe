// What the server does when its clients or its disk fail it: clients that vanish in the middle
// of a request, a map transfer or a shop deal; a database that refuses every write; hundreds of
// connections that never log in; a client that trickles a byte at a time.
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <sqlite3.h>

#include <memory>

#include "server_fixture.h"

namespace orv::test {
namespace {

class Faults : public ServerTest {
protected:
    // Reads until a message whose readable form contains the text; false when none comes.
    static bool UntilText(TestClient& c, const std::string& text, int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            const auto m = c.Next(static_cast<int>(std::max<qint64>(1, timeoutMs - timer.elapsed())));
            if (!m) return false;
            if (Readable(*m).find(text) != std::string::npos) return true;
        }
        return false;
    }
    // True once "WHOSONLINE" tells the player it is alone (a close is seen by the server a little
    // after the client made it).
    static bool AloneOnline(TestClient& c)
    {
        for (int attempt = 0; attempt < 40; ++attempt) {
            c.Send({"WHOSONLINE"});
            const auto line = c.Until("mapmsg");
            if (line && Readable(*line).find("There are no other players online.") != std::string::npos) return true;
            QThread::msleep(50);
        }
        return false;
    }
    static void Drain(TestClient& c, int ms = 100)
    {
        while (c.Next(ms)) {
        }
    }
    // Logs in; a connection of the account that has just gone may not have been seen closing yet.
    static bool LogIn(TestClient& c, const std::string& account)
    {
        for (int attempt = 0; attempt < 40; ++attempt) {
            const std::string reply = Ask(c, {"login", account, "pw", "3", "0", "3"});
            if (NameOf(reply) == "allchars") return true;
            if (reply != Alert("This account is already logged in.")) return false;
            QThread::msleep(50);
        }
        return false;
    }
    // Logs in again and enters the game with the character in slot 1.
    static bool Reenter(TestClient& c, const std::string& account)
    {
        if (!LogIn(c, account)) return false;
        c.Send({"usechar", "1"});
        if (!c.Until("checkformap")) return false;
        c.Send({"needmap", "no"});
        return c.Until("ingame").has_value();
    }
    // The stored inventory of the character: item number and value by slot.
    std::map<int, std::pair<int, long long>> Inventory(const std::string& character)
    {
        std::map<int, std::pair<int, long long>> out;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(server.DatabasePath().toStdString().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db,
                "SELECT i.slot, i.item, i.value FROM inventory i JOIN characters c ON c.id = i.character_id "
                "WHERE c.name = ?",
                -1, &s, nullptr);
            sqlite3_bind_text(s, 1, character.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(s) == SQLITE_ROW)
                out[sqlite3_column_int(s, 0)] = {sqlite3_column_int(s, 1), sqlite3_column_int64(s, 2)};
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return out;
    }
    std::string Accounts()
    {
        std::string out;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(server.DatabasePath().toStdString().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT name FROM accounts ORDER BY name", -1, &s, nullptr);
            while (sqlite3_step(s) == SQLITE_ROW) out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + ";";
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return out;
    }
    // Restarts the server with its time-outs shortened to ms.
    void WithTimeouts(int ms)
    {
        server.Stop();
        ASSERT_TRUE(server.Start({"--test-timeouts", QString::number(ms)})) << server.Log();
    }
};

TEST_F(Faults, AClientLeavingMidRequestLeavesNoTrace)
{
    TestClient stayer(server.Port());
    EnterGame(stayer, "Sam", "Stayer");
    {
        // Before logging in: half a "newaccount", then gone.
        TestClient half(server.Port());
        half.SendRaw(std::string("newaccount\0Hal", 14));
        half.Close();
    }
    {
        // In the game: half a chat line, then gone.
        TestClient leaver(server.Port());
        EnterGame(leaver, "Lea", "Leaver");
        Drain(stayer);
        leaver.SendRaw(std::string("saymsg\0half a li", 16));
        leaver.Close();
    }
    // The stayer never hears the half line, and sees the leaver gone from the game.
    EXPECT_FALSE(UntilText(stayer, "half a li", 300));
    ASSERT_TRUE(AloneOnline(stayer)) << server.Log();
    // Neither half request left anything: no account "Hal", and the leaver's session is over.
    EXPECT_EQ(Accounts(), "Lea;Sam;");
    TestClient back(server.Port());
    EXPECT_TRUE(Reenter(back, "Lea"));
    EXPECT_TRUE(server.Running());
}

TEST_F(Faults, AClientLeavingMidMapTransferLeavesNoGhost)
{
    TestClient stayer(server.Port());
    EnterGame(stayer, "Sam", "Stayer");
    TestClient first(server.Port());
    Register(first, "Lea");
    ASSERT_EQ(NameOf(Ask(first, {"addchar", "Leaver", "0", "0", "1"})), "allchars");
    first.Close();
    // Asks for the map and goes before reading it, again and again.
    for (int round = 0; round < 5; ++round) {
        TestClient leaver(server.Port());
        ASSERT_TRUE(LogIn(leaver, "Lea")) << "round " << round;
        leaver.Send({"usechar", "1"});
        ASSERT_TRUE(leaver.Until("checkformap"));
        leaver.Send({"needmap", "yes"});
        leaver.Close();
    }
    Drain(stayer);
    EXPECT_TRUE(AloneOnline(stayer)) << server.Log();
    // The last one's map was sent into a closed connection: the next entry is whole.
    TestClient back(server.Port());
    ASSERT_TRUE(LogIn(back, "Lea"));
    back.Send({"usechar", "1"});
    ASSERT_TRUE(back.Until("checkformap"));
    back.Send({"needmap", "yes"});
    std::vector<std::string> entry;
    ASSERT_TRUE(back.Until("ingame", &entry));
    EXPECT_TRUE(std::any_of(entry.begin(), entry.end(), [](const std::string& m) { return NameOf(m) == "mapdata"; }));
    EXPECT_TRUE(server.Running());
}

// There is no trade between players: a deal is between a player and a shop. The nearest fault is
// a player who leaves in the middle of dealing, in a party with another player in the shop.
TEST_F(Faults, AShopDealCutOffByADisconnectNeitherLosesNorDuplicates)
{
    // Two mappers (for WARPTO) in a party, both in Marta's Store (map 2, shop 1: offer 1 is a Red
    // Potion, item 11, for 8 Gold; offer 4 is Bread for 3 Gold).
    std::vector<std::unique_ptr<TestClient>> players;
    for (const std::string name : {"Ann", "Bob"}) {
        auto c = std::make_unique<TestClient>(server.Port());
        ASSERT_EQ(Ask(*c, {"newaccount", name, "pw"}), Alert("Your account has been created!"));
        ASSERT_EQ(server.RunOnce({"--grant-access", QString::fromStdString(name), "2"}), 0);
        ASSERT_EQ(NameOf(Ask(*c, {"login", name, "pw", "3", "0", "3"})), "allchars");
        ASSERT_EQ(NameOf(Ask(*c, {"addchar", name + "char", "0", "0", "1"})), "allchars");
        c->Send({"usechar", "1"});
        ASSERT_TRUE(c->Until("checkformap"));
        c->Send({"needmap", "no"});
        ASSERT_TRUE(c->Until("ingame"));
        c->Send({"WARPTO", "2"});
        ASSERT_TRUE(c->Until("checkformap"));
        c->Send({"needmap", "yes"});
        ASSERT_TRUE(c->Until("mapdone"));
        players.push_back(std::move(c));
    }
    TestClient& ann = *players[0];
    TestClient& bob = *players[1];
    ann.Send({"PARTY", "Bobchar"});
    ASSERT_TRUE(UntilText(bob, "invites you to a party"));
    bob.Send({"JOINPARTY"});
    ASSERT_TRUE(UntilText(ann, "Bobchar has joined the party."));
    Drain(bob);

    // One deal confirmed, then a second one sent and the connection cut at once.
    ann.Send({"trade"});
    ASSERT_TRUE(ann.Until("trade"));
    ann.Send({"traderequest", "1"});
    ASSERT_TRUE(UntilText(ann, "The deal is done."));
    ann.Send({"traderequest", "1"});
    ann.Close();

    // The other player is told, and goes on dealing.
    EXPECT_TRUE(UntilText(bob, "Annchar has left the party.")) << server.Log();
    bob.Send({"trade"});
    ASSERT_TRUE(bob.Until("trade"));
    bob.Send({"traderequest", "4"});
    EXPECT_TRUE(UntilText(bob, "The deal is done."));

    // The leaver has what she was told of, and the second deal whole or not at all.
    const auto inv = Inventory("Annchar");
    long long gold = 0;
    int potions = 0;
    for (const auto& [slot, item] : inv) {
        if (item.first == 1) gold += item.second;
        if (item.first == 11) ++potions;
    }
    EXPECT_TRUE((potions == 1 && gold == 42) || (potions == 2 && gold == 34)) << potions << " potions, " << gold << " Gold";
    TestClient back(server.Port());
    EXPECT_TRUE(Reenter(back, "Ann"));
    EXPECT_EQ(Inventory("Annchar"), inv);
    EXPECT_EQ(Inventory("Bobchar").at(1), (std::pair<int, long long>{1, 47}));
}

TEST_F(Faults, AReadOnlyDatabaseStopsTheServerAndLosesNothing)
{
    {
        TestClient c(server.Port());
        EnterGame(c, "Ann", "Annchar");
    }
    server.Stop();
    const auto before = Inventory("Annchar");
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(server.Start({"--test-read-only-db"})) << server.Log();

    // An account is written on the game's own connection: refused, never answered as done.
    TestClient newcomer(server.Port());
    EXPECT_EQ(Ask(newcomer, {"newaccount", "Zed", "pw"}), Alert("The server could not reach its database. Please try again later."));
    // Reads still work; the world's writer cannot store the new character: the player is told the
    // server stops (never that the character was made), the failure is logged once with its cause,
    // and the server ends with a non-zero status.
    TestClient ann(server.Port());
    EXPECT_EQ(NameOf(Ask(ann, {"login", "Ann", "pw", "3", "0", "3"})), "allchars");
    EXPECT_EQ(Ask(ann, {"addchar", "Second", "0", "0", "2"}),
        Alert("The server could not save the game and is stopping. Anything not yet confirmed was not kept."));
    EXPECT_TRUE(ann.WaitClosed());
    EXPECT_EQ(server.WaitExit(10000), 1);
    const std::string log = server.Log();
    const auto failure = log.find("storage failed: the server stops taking changes");
    ASSERT_NE(failure, std::string::npos) << log;
    EXPECT_EQ(log.find("storage failed: the server stops taking changes", failure + 1), std::string::npos) << log;
    EXPECT_NE(log.find("readonly", failure), std::string::npos) << "the cause is logged: " << log;

    // Back on a writable disk: everything confirmed is there, nothing refused is.
    ASSERT_TRUE(server.Start()) << server.Log();
    EXPECT_EQ(Accounts(), "Ann;");
    EXPECT_EQ(Inventory("Annchar"), before);
    TestClient back(server.Port());
    EXPECT_TRUE(Reenter(back, "Ann"));
}

TEST_F(Faults, IdleConnectionsNeverLockPlayersOut)
{
    WithTimeouts(3000);
    const long long memoryBefore = server.ResidentKiB();
    TestClient player(server.Port());
    Register(player, "Sam");
    // 500 connections that never log in, 15 from each of many addresses, and 16 (the limit) from
    // the players' own address.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int k = 0; k < 516; ++k) {
        auto socket = std::make_unique<QTcpSocket>();
        const QString from = k < 500 ? QString("127.0.%1.%2").arg(1 + k / 15 / 200).arg(2 + (k / 15) % 200)
                                     : QString("127.0.0.1");
        ASSERT_TRUE(socket->bind(QHostAddress(from), 0)) << from.toStdString();
        socket->connectToHost("127.0.0.1", server.Port());
        ASSERT_TRUE(socket->waitForConnected(3000));
        idle.push_back(std::move(socket));
    }
    // The player who is in keeps being served, and a new one from the crowded address gets in.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(NameOf(Ask(player, {"getclasses"})), "newcharclasses");
    EXPECT_LT(timer.elapsed(), 1500);
    TestClient newcomer(server.Port());
    EXPECT_EQ(Ask(newcomer, {"newaccount", "Ned", "pw"}), Alert("Your account has been created!"));
    EXPECT_EQ(NameOf(Ask(newcomer, {"login", "Ned", "pw", "3", "0", "3"})), "allchars");
    const long long memoryFull = server.ResidentKiB();
    EXPECT_LT(memoryFull - memoryBefore, 64 * 1024) << memoryBefore << " KiB before, " << memoryFull << " KiB after";

    // At the time-out every idle one has gone; the players have not.
    QThread::msleep(3000 + 2500);
    int open = 0;
    for (auto& socket : idle) {
        socket->waitForReadyRead(1);
        open += socket->state() == QAbstractSocket::ConnectedState;
    }
    EXPECT_EQ(open, 0);
    EXPECT_EQ(NameOf(Ask(player, {"getclasses"})), "newcharclasses");
    EXPECT_EQ(NameOf(Ask(newcomer, {"getclasses"})), "newcharclasses");
    const std::string log = server.Log();
    EXPECT_NE(log.find("timed out: no login within 3 s"), std::string::npos);
    EXPECT_NE(log.find("dropped: the oldest connection without a login"), std::string::npos);
}

TEST_F(Faults, ATricklingClientIsClosedWithoutSlowingOthers)
{
    WithTimeouts(2000);
    TestClient trickler(server.Port());
    Register(trickler, "Tim");
    TestClient other(server.Port());
    Register(other, "Sam");
    // One byte every 250 ms of a request it never finishes; the other asks meanwhile.
    const std::string request = MessageBuilder("getclasses").Finish();
    QElapsedTimer timer;
    timer.start();
    qint64 slowest = 0;
    for (std::size_t k = 0; timer.elapsed() < 3500 && trickler.Connected(); ++k) {
        trickler.SendRaw(std::string(1, request[k % (request.size() - 1)]));
        QElapsedTimer asked;
        asked.start();
        EXPECT_EQ(NameOf(Ask(other, {"getclasses"})), "newcharclasses");
        slowest = std::max(slowest, asked.elapsed());
        QThread::msleep(250);
        trickler.WaitClosed(1);
    }
    EXPECT_TRUE(trickler.WaitClosed(1000));
    EXPECT_GE(timer.elapsed(), 2000);
    EXPECT_LT(slowest, 1000);
    EXPECT_NE(server.Log().find("timed out: a request unfinished for 2 s"), std::string::npos);
    EXPECT_EQ(NameOf(Ask(other, {"getclasses"})), "newcharclasses");
}

}  // namespace
}  // namespace orv::test
