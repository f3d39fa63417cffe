// Strangers holding what others need, through the real server: the listener out of files, silent
// players, players per address, character screens kept alive by asking, a full address, and a
// client that stops reading.
#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "server_fixture.h"

namespace orv::test {
namespace {

class Strangers : public ServerTest {
protected:
    void Restart(const QStringList& arguments)
    {
        server.Stop();
        ASSERT_TRUE(server.Start(arguments)) << server.Log();
    }
    void MakeAccount(const std::string& name, const QString& from)
    {
        TestClient c(server.Port(), from);
        ASSERT_EQ(Ask(c, {"newaccount", name, "pw"}), Alert("Your account has been created!"));
    }
    // Logs in (from the client's address), makes a character and enters the game with it.
    static void Enter(TestClient& c, const std::string& account, const std::string& character)
    {
        ASSERT_EQ(NameOf(Ask(c, {"login", account, "pw", "3", "0", "3"})), "allchars");
        ASSERT_EQ(NameOf(Ask(c, {"addchar", character, "0", "0", "1"})), "allchars");
        c.Send({"usechar", "1"});
        ASSERT_TRUE(c.Until("checkformap"));
        c.Send({"needmap", "no"});
        ASSERT_TRUE(c.Until("ingame"));
    }
    bool LogHas(const std::string& text, int timeoutMs = 10'000)
    {
        QElapsedTimer timer;
        timer.start();
        while (server.Log().find(text) == std::string::npos) {
            if (timer.elapsed() > timeoutMs) return false;
            QThread::msleep(20);
        }
        return true;
    }
    int OpenFiles() const
    {
        int count = 0;
        if (DIR* dir = ::opendir(("/proc/" + std::to_string(server.Pid()) + "/fd").c_str())) {
            while (::readdir(dir)) ++count;
            ::closedir(dir);
        }
        return count - 2;
    }
};

TEST_F(Strangers, TheGamePortServesAgainAfterItsFilesRanOut)
{
    // Once the server has opened what it keeps open (its database's journal among them, at the
    // first request), a few files more than it holds: connections beyond them cannot be accepted.
    {
        TestClient warm(server.Port(), "127.0.3.1");
        ASSERT_EQ(Ask(warm, {"newaccount", "Warm", "pw"}), Alert("Your account has been created!"));
    }
    ASSERT_TRUE(LogHas("connection 1 closed"));
    const int held = OpenFiles();
    const rlimit few{static_cast<rlim_t>(held + 8), static_cast<rlim_t>(held + 8)};
    ASSERT_EQ(::prlimit(static_cast<pid_t>(server.Pid()), RLIMIT_NOFILE, &few, nullptr), 0);
    // A crowd from many addresses, until the server has no file left for the next one (files it
    // held only while starting may give it a few more than counted).
    std::vector<std::unique_ptr<TestClient>> crowd;
    for (int k = 0; k < 40 && !LogHas("cannot accept connections", k % 8 == 7 ? 500 : 0); ++k)
        crowd.push_back(std::make_unique<TestClient>(server.Port(), QString("127.0.2.%1").arg(1 + k / 8)));
    ASSERT_TRUE(LogHas("cannot accept connections")) << server.Log();
    // The crowd leaves; the listener takes connections again, and a player is served.
    crowd.clear();
    TestClient player(server.Port());
    EXPECT_EQ(Ask(player, {"newaccount", "Ann", "pw"}), Alert("Your account has been created!"));
    EXPECT_TRUE(LogHas("accepting connections again"));
    // Logged once each time it starts failing, not at every retry.
    const std::string log = server.Log();
    const auto count = [&log](const std::string& text) {
        int n = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_LE(count("cannot accept connections"), count("accepting connections again") + 1);
}

TEST_F(Strangers, SilentPlayersAreLoggedOutAndAnAddressHoldsOnlyAFewInTheGame)
{
    Restart({"--test-idle-timeout", "2000"});
    for (int k = 1; k <= 4; ++k) MakeAccount("Ann" + std::to_string(k), QString("127.0.0.%1").arg(10 + k));
    std::vector<std::unique_ptr<TestClient>> players;
    for (int k = 1; k <= 3; ++k) {
        players.push_back(std::make_unique<TestClient>(server.Port()));
        Enter(*players.back(), "Ann" + std::to_string(k), "Ada" + std::to_string(k));
    }
    // A fourth from the same address stays on the character screens.
    TestClient fourth(server.Port());
    ASSERT_EQ(NameOf(Ask(fourth, {"login", "Ann4", "pw", "3", "0", "3"})), "allchars");
    ASSERT_EQ(NameOf(Ask(fourth, {"addchar", "Ada4", "0", "0", "1"})), "allchars");
    EXPECT_EQ(Ask(fourth, {"usechar", "1"}),
        Alert("Too many players from your address are in the game. Please try again later."));

    // The last in keeps turning; the silent ones are logged out, told why.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 4000) {
        players[2]->Send({"playerdir", "1"});
        QThread::msleep(200);
    }
    for (int k = 0; k < 2; ++k) {
        const auto told = players[k]->Until("alertmsg", nullptr, 5000);
        EXPECT_EQ(Readable(told.value_or("")), Alert("You were logged out after 2 s without a move.")) << k;
        EXPECT_TRUE(players[k]->WaitClosed(5000)) << k;
    }
    EXPECT_TRUE(players[2]->Connected());
    EXPECT_TRUE(LogHas("timed out: nothing in the game for 2 s"));
    // Their places are free: the fourth goes in now.
    fourth.Send({"usechar", "1"});
    EXPECT_TRUE(fourth.Until("checkformap"));
}

TEST_F(Strangers, CharacterScreensEndAtTheirTimeOutWhateverIsAskedThere)
{
    Restart({"--test-screen-timeout", "2000"});
    MakeAccount("Ann", "127.0.0.11");
    TestClient c(server.Port());
    ASSERT_EQ(NameOf(Ask(c, {"login", "Ann", "pw", "3", "0", "3"})), "allchars");
    QElapsedTimer timer;
    timer.start();
    while (c.Connected() && timer.elapsed() < 8000) {
        c.Send({"getclasses"});
        c.WaitClosed(300);
    }
    EXPECT_FALSE(c.Connected());
    EXPECT_TRUE(LogHas("timed out: on the character screens for 2 s"));
}

TEST_F(Strangers, AFullAddressMakesRoomByClosingItsLongestWaitingSession)
{
    // Sixteen sessions on the character screens take every connection the address may have.
    Restart({"--max-sessions-per-address", "16"});
    std::vector<std::unique_ptr<TestClient>> waiting;
    for (int k = 0; k < 16; ++k) {
        MakeAccount("Ann" + std::to_string(k), QString("127.0.1.%1").arg(1 + k));
        waiting.push_back(std::make_unique<TestClient>(server.Port()));
        ASSERT_EQ(NameOf(Ask(*waiting.back(), {"login", "Ann" + std::to_string(k), "pw", "3", "0", "3"})), "allchars") << k;
    }
    // The newcomer is let in; the first to have logged in makes room, told why.
    TestClient newcomer(server.Port());
    MakeAccount("Bob", "127.0.1.100");
    EXPECT_EQ(NameOf(Ask(newcomer, {"login", "Bob", "pw", "3", "0", "3"})), "allchars");
    EXPECT_EQ(Readable(waiting[0]->Next().value_or("")),
        Alert("The server is full and your place was given to a newcomer. Please log in again."));
    EXPECT_TRUE(waiting[0]->WaitClosed());
    EXPECT_EQ(NameOf(Ask(*waiting[1], {"getclasses"})), "newcharclasses");
}

TEST_F(Strangers, AClientThatStopsReadingIsDroppedLongBeforeItsRepliesPileUp)
{
    Restart({"--test-stall-timeout", "1000"});
    MakeAccount("Ann", "127.0.0.11");
    // A socket whose receive buffer is small, which sends a login and thousands of requests for
    // the class list and never reads an answer.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    remote.sin_port = htons(server.Port());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote), 0);
    std::string requests = MessageBuilder("login").Text("Ann").Text("pw").Number(3).Number(0).Number(3).Finish();
    for (int k = 0; k < 2000; ++k) requests += MessageBuilder("getclasses").Finish();
    ASSERT_EQ(::send(fd, requests.data(), requests.size(), MSG_NOSIGNAL), static_cast<ssize_t>(requests.size()));
    // Without the stall time-out it would be dropped at 4 MiB of replies, minutes from now.
    EXPECT_TRUE(LogHas("dropped: it has taken nothing it was sent for 1 s", 30'000)) << server.Log();
    ::close(fd);
    TestClient other(server.Port());
    EXPECT_EQ(Ask(other, {"newaccount", "Bob", "pw"}), Alert("Your account has been created!"));
}

}  // namespace
}  // namespace orv::test
