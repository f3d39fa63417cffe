// Logins and sessions under attack, through the real server from several loopback addresses:
// floods of password work, guesses sent at once, strangers' failures, tables filled with names,
// sessions filling the server, answer times that tell names apart, weaker hashes, an account
// replaced while its password is checked, and a map offer left unanswered.
#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>

#include "server_fixture.h"

namespace orv::test {
namespace {

const std::string WrongLogin = "alertmsg|Wrong account name or password.";

std::string Login(const std::string& name, const std::string& password)
{
    return MessageBuilder("login").Text(name).Text(password).Number(3).Number(0).Number(3).Finish();
}

class Logins : public ServerTest {
protected:
    // Opens a connection from the address, sends the bytes and closes it at once, without reading.
    void HitAndRun(const char* from, const std::string& bytes)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{}, remote{};
        local.sin_family = remote.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        remote.sin_port = htons(server.Port());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
            ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0)
            [[maybe_unused]] const auto sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::close(fd);
    }
    // One value of the database, or "" (the server may be writing: waits for it).
    std::string Query(const std::string& sql, const std::string& parameter)
    {
        std::string out;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(server.DatabasePath().toStdString().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 5000);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
            sqlite3_bind_text(s, 1, parameter.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
                out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return out;
    }
    std::string HashOf(const std::string& account)
    {
        return Query("SELECT password_hash FROM accounts WHERE name_key = lower(?)", account);
    }
    // Makes the account from an address of its own.
    void MakeAccount(const std::string& name, const QString& from, const std::string& password = "pw")
    {
        TestClient c(server.Port(), from);
        ASSERT_EQ(Ask(c, {"newaccount", name, password}), Alert("Your account has been created!"));
    }
    static qint64 TimeToAnswer(TestClient& c, const std::vector<std::string>& request, std::string* answer = nullptr,
        int timeoutMs = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        c.Send(request);
        const std::string reply = Readable(c.Next(timeoutMs).value_or(""));
        if (answer) *answer = reply;
        return timer.elapsed();
    }
};

TEST_F(Logins, AFloodOfPasswordWorkLeavesOthersServed)
{
    server.Stop();
    server.realHashes = true;  // the server's own Argon2id settings: each hash holds 64 MiB
    ASSERT_TRUE(server.Start()) << server.Log();
    MakeAccount("Ann", "127.0.0.2");
    MakeAccount("Bob", "127.0.0.3");
    TestClient owner(server.Port(), "127.0.0.2");

    // 600 requests that need a hash, from one address, each on a connection closed at once: logins
    // with a 60,000-byte password and with a wrong one, account deletions, new accounts.
    const std::string huge(60'000, 'p');
    QElapsedTimer burst;
    burst.start();
    qint64 duringMs = -1;
    std::string during;
    for (int k = 0; k < 600; ++k) {
        if (k == 300) duringMs = TimeToAnswer(owner, {"login", "Ann", "pw", "3", "0", "3"}, &during, 20'000);
        const std::string name = "flood" + std::to_string(k);
        const std::string request = k % 4 == 0 ? Login("Bob", huge)
            : k % 4 == 1                      ? Login("Bob", "guess" + std::to_string(k))
            : k % 4 == 2                      ? MessageBuilder("delaccount").Text("Bob").Text("guess").Finish()
                                              : MessageBuilder("newaccount").Text(name).Text("pw").Finish();
        HitAndRun("127.0.0.1", request);
    }
    const qint64 burstMs = burst.elapsed();

    // A player at another address is served half-way through the burst and after it, without
    // waiting for the burst's hashes (that would take minutes; the 1 s target is measured by
    // scripts/measure-server --cases flood). Only a few of the burst's accounts are made.
    std::string answer;
    const qint64 loginMs = TimeToAnswer(owner, {"login", "Ann", "pw", "3", "0", "3"}, &answer, 20'000);
    EXPECT_EQ(NameOf(during), "allchars");
    EXPECT_EQ(NameOf(answer), "allchars");
    EXPECT_LT(duringMs, 10'000);
    EXPECT_LT(loginMs, 10'000) << "the burst took " << burstMs << " ms";
    EXPECT_LE(std::stoi(Query("SELECT count(*) FROM accounts WHERE name LIKE ?", "flood%")), 5);
}

// A stop waits for the hash running now, not for those waiting: they are dropped, each client
// still waiting is told the server stops, and the server ends by itself. (How long a stop takes
// with checks waiting is measured by scripts/measure-server --cases flood.)
TEST_F(Logins, AStopWaitsForTheHashesRunningNotForThoseWaiting)
{
    server.Stop();
    server.realHashes = true;
    ASSERT_TRUE(server.Start({"--test-hash-threads", "1", "--metrics", "127.0.0.1:0"})) << server.Log();
    const quint16 metrics = MetricsPort();
    ASSERT_NE(metrics, 0) << server.Log();
    MakeAccount("Bob", "127.0.0.3");
    const double handled = Metric(metrics, "orvane_requests_total");
    // Twenty checks, each from an address of its own, for the one hashing thread.
    std::vector<std::unique_ptr<TestClient>> waiting;
    for (int k = 0; k < 20; ++k) {
        waiting.push_back(std::make_unique<TestClient>(server.Port(), QString("127.0.2.%1").arg(k + 1)));
        waiting.back()->Send({"login", "Bob", "again", "3", "0", "3"});
    }
    ASSERT_TRUE(WaitUntil([&] { return Metric(metrics, "orvane_requests_total") >= handled + 20; })) << "the server read them all";
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitExit(60'000), 0) << "the server ends by itself";
    // Each client reads to the close: its answer if its check ran before the stop, and the notice.
    int told = 0, answered = 0;
    for (auto& c : waiting)
        for (auto m = c->Next(10'000); m; m = c->Next(10'000)) {
            answered += Readable(*m) == WrongLogin;
            told += Readable(*m) == Alert("The server is shutting down. Please try again later.");
        }
    EXPECT_EQ(told, 20);
    // The stop's line of this start (the log holds the earlier start's too).
    const std::string log = server.Log();
    const auto at = log.rfind("password_checks_dropped=");
    ASSERT_NE(at, std::string::npos) << log;
    const int dropped = std::stoi(log.substr(at + std::string("password_checks_dropped=").size()));
    EXPECT_GE(dropped, 1);
    // The one check running at the stop finishes unanswered; every other was answered or dropped.
    EXPECT_EQ(answered + dropped, 19) << log;
}

TEST_F(Logins, GuessesSentAtOnceAreCountedAsTheyStart)
{
    server.Stop();
    server.realHashes = true;  // a check lasts long enough for all 16 to arrive during the first
    ASSERT_TRUE(server.Start()) << server.Log();
    MakeAccount("Ann", "127.0.0.2");
    std::vector<std::unique_ptr<TestClient>> guessers;
    for (int k = 0; k < 16; ++k) guessers.push_back(std::make_unique<TestClient>(server.Port(), "127.0.0.1"));
    for (int k = 0; k < 16; ++k) guessers[k]->Send({"login", "Ann", "guess" + std::to_string(k), "3", "0", "3"});
    int checked = 0, slowed = 0;
    for (auto& g : guessers) {
        const std::string answer = Readable(g->Next(10'000).value_or(""));
        checked += answer == WrongLogin;
        slowed += answer.find("Too many failed attempts.") != std::string::npos;
    }
    EXPECT_EQ(checked, 3);  // the free attempts of an account from one address
    EXPECT_EQ(slowed, 13);
}

TEST_F(Logins, AStrangersFailuresNeverSlowTheOwnerDown)
{
    MakeAccount("Ann", "127.0.0.1");
    TestClient stranger(server.Port(), "127.0.0.2");
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Ask(stranger, {"login", "Ann", "guess", "3", "0", "3"}), WrongLogin);
    EXPECT_EQ(Ask(stranger, {"login", "Ann", "guess", "3", "0", "3"}),
        Alert("Too many failed attempts. Please wait 1 second and try again."));
    TestClient owner(server.Port(), "127.0.0.1");
    EXPECT_EQ(NameOf(Ask(owner, {"login", "Ann", "pw", "3", "0", "3"})), "allchars");
    // The stranger's address stays slowed down, for every account.
    EXPECT_EQ(Ask(stranger, {"login", "Ann", "pw", "3", "0", "3"}),
        Alert("Too many failed attempts. Please wait 1 second and try again."));
}

TEST_F(Logins, NamesNoAccountCanHaveAreRefusedBeforeAnythingIsKept)
{
    const long long before = server.ResidentKiB();
    // 300 addresses, each trying 10 names of 60,000 bytes: 3,000 names.
    const std::string name(60'000, 'n');
    for (int a = 0; a < 300; ++a) {
        TestClient c(server.Port(), QString("127.0.%1.%2").arg(2 + a / 200).arg(1 + a % 200));
        for (int k = 0; k < 10; ++k) c.SendRaw(Login(name + std::to_string(a * 10 + k), "pw"));
        for (int k = 0; k < 10; ++k) ASSERT_EQ(Readable(c.Next().value_or("")), WrongLogin) << a << " " << k;
    }
    const long long after = server.ResidentKiB();
    EXPECT_LT(after - before, 32 * 1024) << before << " KiB before, " << after << " KiB after";
    EXPECT_EQ(server.Log().find("Too many"), std::string::npos);
}

TEST_F(Logins, LoggedInSessionsAndNewAccountsAreBoundedPerAddress)
{
    server.Stop();
    ASSERT_TRUE(server.Start({"--test-screen-timeout", "1500"})) << server.Log();
    for (int k = 1; k <= 6; ++k) MakeAccount("Ann" + std::to_string(k), QString("127.0.0.%1").arg(10 + k));
    // Five sessions from one address, loopback as any other; the sixth waits for one to end.
    std::vector<std::unique_ptr<TestClient>> players;
    for (int k = 1; k <= 6; ++k) {
        players.push_back(std::make_unique<TestClient>(server.Port(), "127.0.0.1"));
        const std::string answer = Ask(*players.back(), {"login", "Ann" + std::to_string(k), "pw", "3", "0", "3"});
        if (k <= 5) EXPECT_EQ(NameOf(answer), "allchars") << k;
        else EXPECT_EQ(answer, Alert("Too many players are logged in from your address. Please try again later."));
    }
    TestClient elsewhere(server.Port(), "127.0.0.2");
    EXPECT_EQ(NameOf(Ask(elsewhere, {"login", "Ann6", "pw", "3", "0", "3"})), "allchars");
    elsewhere.Close();

    // Character screens left alone are closed; a player in the game stays.
    auto& playing = *players[0];
    ASSERT_EQ(NameOf(Ask(playing, {"addchar", "Player", "0", "0", "1"})), "allchars");
    playing.Send({"usechar", "1"});
    ASSERT_TRUE(playing.Until("checkformap"));
    playing.Send({"needmap", "yes"});
    ASSERT_TRUE(playing.Until("ingame"));
    for (int k = 1; k < 5; ++k) EXPECT_TRUE(players[k]->WaitClosed(4000)) << k;
    EXPECT_NE(server.Log().find("timed out: on the character screens for 1500 ms"), std::string::npos);
    EXPECT_EQ(NameOf(Ask(*players[5], {"login", "Ann6", "pw", "3", "0", "3"})), "allchars");
    playing.Send({"WHOSONLINE"});
    EXPECT_TRUE(playing.Until("mapmsg"));

    // New accounts: a few from one address, then later.
    TestClient maker(server.Port(), "127.0.0.3");
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(Ask(maker, {"newaccount", "New" + std::to_string(k), "pw"}), Alert("Your account has been created!"));
    EXPECT_EQ(Ask(maker, {"newaccount", "New6", "pw"}), Alert("Too many new accounts from your address. Please try again later."));
    TestClient other(server.Port(), "127.0.0.4");
    EXPECT_EQ(Ask(other, {"newaccount", "New6", "pw"}), Alert("Your account has been created!"));
}

// An unknown name's password is checked against a stand-in hash in the same queue as any other,
// so its answer comes no sooner than a wrong password's sent before it. (The two answer times
// are compared by scripts/measure-server --cases names.)
TEST_F(Logins, AnUnknownNameIsAnsweredAsLateAsAWrongPassword)
{
    server.Stop();
    server.realHashes = true;
    ASSERT_TRUE(server.Start({"--test-hash-threads", "1", "--metrics", "127.0.0.1:0"})) << server.Log();
    const quint16 metrics = MetricsPort();
    ASSERT_NE(metrics, 0) << server.Log();
    MakeAccount("Ann", "127.0.0.2");
    // The one hashing thread is given twelve checks first, so both below wait their turn.
    const double handled = Metric(metrics, "orvane_requests_total");
    std::vector<std::unique_ptr<TestClient>> busy;
    for (int k = 0; k < 12; ++k) {
        busy.push_back(std::make_unique<TestClient>(server.Port(), QString("127.0.2.%1").arg(k + 1)));
        busy.back()->Send({"login", "Ann", "busy", "3", "0", "3"});
    }
    ASSERT_TRUE(WaitUntil([&] { return Metric(metrics, "orvane_requests_total") >= handled + 12; }));
    TestClient known(server.Port(), "127.0.0.4"), unknown(server.Port(), "127.0.0.5");
    known.Send({"login", "Ann", "guess", "3", "0", "3"});
    ASSERT_TRUE(WaitUntil([&] { return Metric(metrics, "orvane_requests_total") >= handled + 13; }));
    unknown.Send({"login", "Nobody", "guess", "3", "0", "3"});
    // The unknown name's answer comes after the known one's: by then the known one's answer,
    // sent first on another loopback connection, is already there to read.
    EXPECT_EQ(Readable(unknown.Next(60'000).value_or("")), WrongLogin);
    EXPECT_EQ(Readable(known.Next(1).value_or("(not yet)")), WrongLogin) << "the unknown name was answered first";
}

TEST_F(Logins, AWeakerHashIsMadeAgainAtLoginAndAStrongerOneKept)
{
    MakeAccount("Ann", "127.0.0.2");  // the cheapest settings of the test server
    const std::string cheap = HashOf("Ann");
    ASSERT_NE(cheap.find("$m=8,t=1,"), std::string::npos) << cheap;
    server.Stop();
    server.realHashes = true;
    ASSERT_TRUE(server.Start()) << server.Log();
    TestClient c(server.Port());
    EXPECT_EQ(NameOf(Ask(c, {"login", "Ann", "pw", "3", "0", "3"})), "allchars");
    const std::string strong = HashOf("Ann");
    EXPECT_NE(strong.find("$m=65536,t=2,"), std::string::npos) << strong;
    c.Close();
    // A server with cheaper settings keeps the stronger hash.
    server.Stop();
    server.realHashes = false;
    ASSERT_TRUE(server.Start()) << server.Log();
    TestClient again(server.Port());
    EXPECT_EQ(NameOf(Ask(again, {"login", "Ann", "pw", "3", "0", "3"})), "allchars");
    EXPECT_EQ(HashOf("Ann"), strong);
}

TEST_F(Logins, ALoginEntersTheAccountWhosePasswordWasChecked)
{
    server.Stop();
    server.realHashes = true;
    ASSERT_TRUE(server.Start({"--test-hash-threads", "1", "--metrics", "127.0.0.1:0"})) << server.Log();
    const quint16 metrics = MetricsPort();
    ASSERT_NE(metrics, 0) << server.Log();
    MakeAccount("Ann", "127.0.0.2");
    MakeAccount("Bob", "127.0.0.3", "other");
    // The one hashing thread is given twelve checks first, each from an address of its own (the
    // addresses take turns), so Ann's check waits behind them.
    const double handled = Metric(metrics, "orvane_requests_total");
    std::vector<std::unique_ptr<TestClient>> busy;
    for (int k = 0; k < 12; ++k) {
        busy.push_back(std::make_unique<TestClient>(server.Port(), QString("127.0.2.%1").arg(k + 1)));
        busy.back()->Send({"login", "Nobody" + std::to_string(k), "x", "3", "0", "3"});
    }
    ASSERT_TRUE(WaitUntil([&] { return Metric(metrics, "orvane_requests_total") >= handled + 12; }));
    TestClient c(server.Port(), "127.0.0.1");
    c.Send({"login", "Ann", "pw", "3", "0", "3"});
    // The server has read Ann's login (and her account with it) and her check waits.
    ASSERT_TRUE(WaitUntil([&] { return Metric(metrics, "orvane_requests_total") >= handled + 13; }));
    // Meanwhile the account is renamed, and another one takes its name (with Bob's password).
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(server.DatabasePath().toStdString().c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    const std::string bobHash = HashOf("Bob");
    sqlite3_stmt* s = nullptr;
    sqlite3_exec(db, "UPDATE accounts SET name = 'Old', name_key = 'old' WHERE name_key = 'ann'", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO accounts (name, name_key, password_hash, access, created) VALUES ('Ann', 'ann', ?, 0, 0)",
        -1, &s, nullptr);
    sqlite3_bind_text(s, 1, bobHash.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    sqlite3_close(db);
    // Ann's check, the last taken on, was still waiting or running after the change.
    EXPECT_GE(Metric(metrics, "orvane_password_checks_pending"), 1) << "the check ended before the account was replaced";
    EXPECT_EQ(Readable(c.Next(60'000).value_or("")), WrongLogin);
    EXPECT_EQ(NameOf(Ask(c, {"login", "Old", "pw", "3", "0", "3"})), "allchars");
}

TEST_F(Logins, AMapOfferLeftUnansweredEndsTheConnection)
{
    server.Stop();
    ASSERT_TRUE(server.Start({"--test-map-timeout", "1500"})) << server.Log();
    TestClient stayer(server.Port(), "127.0.0.2");
    EnterGame(stayer, "Sam", "Stayer");
    TestClient hider(server.Port(), "127.0.0.3");
    EnterGame(hider, "Hal", "Hider");
    // A step over an edge that is not there is refused, and offers the map again: never answered.
    hider.Send({"requestnewmap", "0"});
    ASSERT_TRUE(hider.Until("checkformap"));
    EXPECT_TRUE(hider.WaitClosed(4000));
    EXPECT_NE(server.Log().find("timed out: no answer to the offer of a map within 1500 ms"), std::string::npos);
    // A player who answers stays.
    stayer.Send({"WHOSONLINE"});
    const auto line = stayer.Until("mapmsg");
    ASSERT_TRUE(line);
    EXPECT_NE(Readable(*line).find("There are no other players online."), std::string::npos);
}

}  // namespace
}  // namespace orv::test
