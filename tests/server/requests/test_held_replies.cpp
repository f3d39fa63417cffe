// The world's writer seen from the players: a server in this process, on a thread of its own,
// whose writer stores through a gate the test closes and opens. For each kind of stored change, no
// reply announcing it leaves before its commit; speech is not held behind a commit; a failure to
// store sends nothing of its batch, tells the players and stops the server.
#include <QEventLoop>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

#include "server/content/world_loader.h"
#include "server/net/passwords.h"
#include "server/app/server.h"
#include "server/rules/character_rules.h"
#include "server/storage/sqlite_storage.h"
#include "server/storage/writer.h"
#include "test_client.h"

namespace orv::test {
namespace {

namespace srv = orv::server;

// A gate before each commit of the writer: while the test holds it closed, nothing reaches the disk.
class Gate {
public:
    void Close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    void Open()
    {
        std::lock_guard lock(mutex_);
        closed_ = false;
        changed_.notify_all();
    }
    // Waits until a commit stands at the closed gate.
    bool AwaitWaiting()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return waiting_ > 0; });
    }
    void Pass()
    {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !closed_; });
        --waiting_;
        if (failing) throw srv::StorageError("database or disk is full");
    }
    std::atomic<bool> failing{false};  // the commits behind the gate fail, as on a full disk

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool closed_ = false;
    int waiting_ = 0;
};

// The writer's connection, through the gate: a group, or a character added or deleted.
class GatedStorage : public srv::SqliteStorage {
public:
    GatedStorage(const std::string& path, Gate& gate) : SqliteStorage(path), gate_(gate) {}
    void Group(const std::function<void()>& work, bool flush) override
    {
        gate_.Pass();
        SqliteStorage::Group(work, flush);
    }
    srv::AddResult AddCharacter(long long accountId, srv::Character& character) override
    {
        gate_.Pass();
        return SqliteStorage::AddCharacter(accountId, character);
    }
    bool DeleteCharacter(long long accountId, int slot) override
    {
        gate_.Pass();
        return SqliteStorage::DeleteCharacter(accountId, slot);
    }

private:
    Gate& gate_;
};

// The game server on a thread of its own, so that the test's blocking clients can talk to it.
class ServerThread {
public:
    explicit ServerThread(const std::string& path)
    {
        srv::InitPasswords();
        {
            srv::SqliteStorage setup(path);
            setup.StoreWorld(srv::LoadWorld(srv::DefaultWorld()).world);
        }
        std::promise<quint16> listening;
        auto port = listening.get_future();
        thread_.reset(QThread::create([this, path, &listening] {
            srv::SqliteStorage reads(path);
            auto writes = std::make_unique<GatedStorage>(path, gate_);
            srv::WorldWriter writer(reads, std::move(writes));
            srv::ServerOptions options;
            options.hashCost = srv::HashCost::Minimal;
            options.tick = false;
            options.seed = 7;
            options.writer = &writer;
            QEventLoop loop;
            {
                srv::Server server(writer, reads.LoadWorld(), options);
                server.OnStorageFailure([this, &server, &loop] {
                    failed_ = true;
                    server.Shutdown([&loop] { loop.quit(); });
                });
                std::string error;
                server.Listen(QHostAddress::LocalHost, 0, error);
                loop_ = &loop;
                listening.set_value(server.Port());
                loop.exec();
                loop_ = nullptr;
            }
            stopped_ = true;
        }));
        thread_->start();
        port_ = port.get();
    }
    ~ServerThread()
    {
        gate_.Open();
        if (QEventLoop* loop = loop_.load(); loop && !stopped_)
            QMetaObject::invokeMethod(loop, [loop] { loop->quit(); }, Qt::QueuedConnection);
        thread_->wait();
    }
    quint16 Port() const { return port_; }
    Gate& gate() { return gate_; }
    bool Failed() const { return failed_; }
    bool Stopped() { return thread_->wait(10000); }

private:
    std::unique_ptr<QThread> thread_;
    std::atomic<QEventLoop*> loop_{nullptr};
    class Gate gate_;
    std::atomic<bool> failed_{false};
    std::atomic<bool> stopped_{false};
    quint16 port_ = 0;
};

class HeldReplies : public ::testing::Test {
protected:
    static std::string Ask(TestClient& c, const std::vector<std::string>& request)
    {
        c.Send(request);
        const auto reply = c.Next();
        return reply ? Readable(*reply) : std::string("(nothing)");
    }
    void Login(TestClient& c, const std::string& name, int access = 0)
    {
        ASSERT_EQ(Ask(c, {"newaccount", name, "pw"}), "alertmsg|Your account has been created!");
        if (access) srv::SqliteStorage(path).SetAccess(name, access);
        ASSERT_EQ(NameOf(Ask(c, {"login", name, "pw", "3", "0", "3"})), "allchars");
    }
    void Enter(TestClient& c, const std::string& name, int access = 0)
    {
        Login(c, name, access);
        ASSERT_EQ(NameOf(Ask(c, {"addchar", name + "x", "0", "0", "1"})), "allchars");
        c.Send({"usechar", "1"});
        ASSERT_TRUE(c.Until("checkformap"));
        c.Send({"needmap", "no"});
        ASSERT_TRUE(c.Until("ingame"));
        while (c.Next(50)) {
        }
    }
    // A round trip on another connection: every event the server had before it is handled, and
    // what it sent unheld is in the clients' sockets.
    void Settle()
    {
        ASSERT_EQ(NameOf(Ask(*probe, {"getclasses"})), "newcharclasses");
    }

    QTemporaryDir dir;
    std::string path = dir.filePath("held.db").toStdString();
    ServerThread server{path};
    std::unique_ptr<TestClient> probe;

    void SetUp() override
    {
        probe = std::make_unique<TestClient>(server.Port());
        Login(*probe, "Probe");
    }
};

TEST_F(HeldReplies, NoReplyAnnouncingAStoredChangeLeavesBeforeItsCommit)
{
    struct Case {
        const char* what;
        int access;
        bool inGame;
        std::vector<std::string> request;
        const char* announced;  // the reply's name
    };
    const std::vector<Case> cases = {
        {"a new character", 0, false, {"addchar", "Newbie", "0", "0", "2"}, "allchars"},
        {"a deleted character", 0, false, {"delchar", "1"}, "allchars"},
        {"gold dropped", 0, true, {"MAPDROPITEM", "1", "5"}, "playerinvupdate"},
        {"the message of the day", 2, true, {"SETMOTD", "Held"}, "playermsg"},
        {"a new map", 2, true, {"WARPTO", "40"}, "checkformap"},
        {"a definition", 3, true, {"SAVEITEM", "9", "Stick", "3", "1", "5", "0", "0"}, "updateitem"},
    };
    int n = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Each from an address of its own: the limits of new accounts per address stay out of it.
        TestClient c(server.Port(), QString("127.0.3.%1").arg(++n));
        const std::string name = "Acct" + std::to_string(n);
        if (row.inGame) {
            Enter(c, name, row.access);
        } else {
            Login(c, name);
            if (row.request[0] == "delchar") {
                ASSERT_EQ(NameOf(Ask(c, {"addchar", "Gone" + name, "0", "0", "1"})), "allchars");
            }
        }
        server.gate().Close();
        c.Send(row.request);
        ASSERT_TRUE(server.gate().AwaitWaiting());
        Settle();
        EXPECT_FALSE(c.Next(20)) << "a reply left before its commit";
        server.gate().Open();
        EXPECT_TRUE(c.Until(row.announced)) << "no reply after the commit";
    }
}

TEST_F(HeldReplies, SpeechIsNotHeldBehindAnotherPlayersCommit)
{
    TestClient holder(server.Port());
    Enter(holder, "Holder");
    TestClient talker(server.Port(), "127.0.4.1");
    Enter(talker, "Talker");
    while (holder.Next(50)) {
    }
    server.gate().Close();
    holder.Send({"MAPDROPITEM", "1", "5"});
    ASSERT_TRUE(server.gate().AwaitWaiting());
    talker.Send({"saymsg", "hello"});
    const auto said = talker.Until("saymsg", nullptr, 5000);
    EXPECT_TRUE(said) << "speech waited for a commit it announces nothing of";
    server.gate().Open();
    EXPECT_TRUE(holder.Until("playerinvupdate"));
}

TEST_F(HeldReplies, AFailedCommitSendsNothingOfItsBatchAndStopsTheServer)
{
    TestClient c(server.Port());
    Enter(c, "Faller");
    server.gate().Close();
    server.gate().failing = true;
    c.Send({"MAPDROPITEM", "1", "5"});
    ASSERT_TRUE(server.gate().AwaitWaiting());
    server.gate().Open();
    std::vector<std::string> before;
    const auto told = c.Until("broadcastmsg", &before);
    ASSERT_TRUE(told);
    EXPECT_NE(Readable(*told).find("could not save the game"), std::string::npos) << Readable(*told);
    for (const std::string& m : before) EXPECT_NE(NameOf(m), "playerinvupdate") << "the failed drop was told";
    EXPECT_TRUE(c.WaitClosed(5000));
    EXPECT_TRUE(server.Stopped());
    EXPECT_TRUE(server.Failed());
    // The gold is where it was on the disk: nothing of the failed batch is stored.
    srv::SqliteStorage check(path);
    const auto account = check.FindAccount("Faller");
    ASSERT_TRUE(account);
    const auto characters = check.Characters(account->id);
    ASSERT_EQ(characters.size(), 1u);
    srv::SqliteStorage fresh(dir.filePath("fresh.db").toStdString());
    fresh.StoreWorld(srv::LoadWorld(srv::DefaultWorld()).world);
    const srv::Character made = srv::NewCharacter(fresh.LoadWorld(), "Fallerx", 0, 0, 1);
    EXPECT_EQ(characters[0].inv[1].Value, made.inv[1].Value);
}

}  // namespace
}  // namespace orv::test
