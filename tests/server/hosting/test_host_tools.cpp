// The host's tools through real processes: systemd's notifications around a reload, backups due
// from the newest one, the actions on a database named on the command line, and --check-db.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <sqlite3.h>

#include "server_fixture.h"

namespace orv::test {
namespace {

// A datagram socket standing in for systemd's: the notifications the server sends to NOTIFY_SOCKET.
class NotifySocket {
public:
    // Stores the path as given; the socket file is created by the bind below and removed again in
    // the destructor.
    explicit NotifySocket(const QString& path) : path_(path.toStdString())
    {
        // SOCK_CLOEXEC closes this descriptor across exec, so a server process started later does
        // not inherit the test's end of the socket.
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most sizeof sun_path - 1 bytes are copied, so the zeroed last byte of the
        // value-initialised address always ends the name; a longer path is cut to fit.
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        // False if either the socket or the bind failed; the test checks Bound() before pointing
        // NOTIFY_SOCKET at the path.
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    // Unlinking the socket file matters because a bind to a path that still exists fails, which
    // would break the next test using the same folder.
    ~NotifySocket()
    {
        if (fd_ >= 0) ::close(fd_);
        ::unlink(path_.c_str());
    }
    bool Bound() const { return bound_; }
    const std::string& Path() const { return path_; }
    // The next notification holding `text`, the ones before it skipped; none within the time.
    std::optional<std::string> Until(const std::string& text, int timeoutMs = 20000)
    {
        // Each pass counts 100 ms whether poll waited or returned a datagram, so the default 20000
        // allows 200 passes, and a stream of unmatched notifications uses up the budget sooner.
        for (int waited = 0; waited < timeoutMs; waited += 100) {
            pollfd wait{fd_, POLLIN, 0};
            if (::poll(&wait, 1, 100) != 1) continue;
            // A datagram longer than the buffer is cut to 4096 bytes by recv.
            char buffer[4096];
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0) continue;
            const std::string message(buffer, static_cast<std::size_t>(got));
            // A substring match, so "READY=1" also accepts a message that carries STATUS= and
            // other fields with it.
            if (message.find(text) != std::string::npos) return message;
        }
        return std::nullopt;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool bound_ = false;
};

class HostTools : public ServerTest {
protected:
    // An ASSERT failure inside this void helper leaves only the helper, not the calling test.
    static void Sql(const QString& path, const std::string& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toStdString().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Rereads the whole log every 50 ms: 600 looks for the default 30000.
    bool WaitForLog(const std::string& text, int timeoutMs = 30000) const
    {
        for (int waited = 0; waited < timeoutMs; waited += 50, QThread::msleep(50))
            if (server.Log().find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(HostTools, AReloadEndsWithReadyAndThePlayersLine)
{
    // The server is stopped first because NOTIFY_SOCKET only reaches it through the environment of
    // a new start.
    server.Stop();
    NotifySocket systemd(server.Folder() + "/notify");
    ASSERT_TRUE(systemd.Bound());
    server.environment.insert("NOTIFY_SOCKET", QString::fromStdString(systemd.Path()));
    ASSERT_TRUE(server.Start()) << server.Log();
    // The first READY=1 is consumed here, so the READY=1 awaited after SIGHUP can only be the one
    // that ends the reload.
    ASSERT_TRUE(systemd.Until("READY=1"));
    server.Signal(SIGHUP);
    const auto reloading = systemd.Until("RELOADING=1");
    ASSERT_TRUE(reloading);
    // systemd's notify-reload protocol expects RELOADING=1 to carry the monotonic clock time.
    EXPECT_NE(reloading->find("MONOTONIC_USEC="), std::string::npos) << *reloading;
    const auto ready = systemd.Until("READY=1");
    ASSERT_TRUE(ready) << "the unit would stay \"reloading\"";
    EXPECT_NE(ready->find("STATUS=0 players online"), std::string::npos) << *ready;
}

// The next backup is due an interval after the newest in the folder, whenever the server started
// or was last reloaded.
TEST_F(HostTools, ABackupIsDueFromTheNewestOneAcrossARestartAndAReload)
{
    server.Stop();
    const QString folder = server.Folder() + "/backups";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The planted backup's last-write time is set 355 s back: with an interval of 0.1 h (360 s),
    // the next one falls due about 5 s after the start.
    const std::string newest = (folder + "/orvane-20000101-000000.db").toStdString();
    ASSERT_TRUE(QFile::copy(server.DatabasePath(), QString::fromStdString(newest)));
    // Made nearly an interval (0.1 hours: 360 s) ago.
    std::filesystem::last_write_time(newest, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(355));
    ASSERT_TRUE(server.Start({"--backup-every", "0.1", "--backup-dir", folder})) << server.Log();
    // The reload comes before the due time, so the wait below shows that the reload keeps the
    // schedule running from the newest backup.
    server.Signal(SIGHUP);
    ASSERT_TRUE(WaitForLog("settings reloaded")) << server.Log();
    EXPECT_TRUE(WaitForLog("backup made")) << "no backup within half a minute of its due time\n" << server.Log();
    // Two files are the planted one and the single backup made; the next would come 360 s later.
    EXPECT_EQ(QDir(folder).entryList({"orvane-*.db"}, QDir::Files).size(), 2);
}

TEST_F(HostTools, TheActionsOnANamedDatabaseNeverMakeOne)
{
    const QString missing = server.Folder() + "/mistyped.db";
    const std::vector<QStringList> actions = {
        {"--bans"}, {"--audit", "5"}, {"--unban", "10.0.0.1"}, {"--grant-access", "Ann", "4"}, {"--check-db"}};
    for (const QStringList& action : actions) {
        SCOPED_TRACE(action.join(' ').toStdString());
        std::string output;
        // Every action must fail on a file that does not exist rather than create an empty
        // database to act on.
        EXPECT_NE(server.RunOnce(QStringList{"--db", missing} + action, &output), 0) << output;
        EXPECT_NE(output.find("no such database"), std::string::npos) << output;
        EXPECT_FALSE(QFile::exists(missing));
    }
}

TEST_F(HostTools, CheckDbTellsTheFilesVersionAndWhatTheServerWouldDo)
{
    server.Stop();
    std::string output;
    ASSERT_EQ(server.RunOnce({"--check-db"}, &output), 0) << output;
    EXPECT_NE(output.find("a server would use it as it is"), std::string::npos) << output;
    // A file of the schema before: the audit trail without its runs.
    Sql(server.DatabasePath(), "DROP INDEX IF EXISTS audit_by_who; DROP TABLE audit;"
                               "CREATE TABLE audit (id INTEGER PRIMARY KEY, time INTEGER NOT NULL, who TEXT NOT NULL, "
                               "what TEXT NOT NULL); ALTER TABLE classes DROP COLUMN start_items; PRAGMA user_version = 2;");
    // The older schema still exits with 0: only a migration is reported, with the file's version
    // and the server's.
    ASSERT_EQ(server.RunOnce({"--check-db"}, &output), 0) << output;
    EXPECT_TRUE(QRegularExpression("schema version 2 \\(this server's: \\d+\\); a server would migrate it to schema version \\d+")
                    .match(QString::fromStdString(output)).hasMatch())
        << output;
}

TEST_F(HostTools, CheckDbFindsATamperedDatabase)
{
    // Entering the game writes account and character rows, which the UPDATE and INSERT cases below
    // need in order to change anything.
    TestClient ann(server.Port());
    EnterGame(ann, "Ann", "Ada");
    // The server is stopped before copying so the file is not written to during the copy.
    server.Stop();
    const struct {
        const char* what;
        const char* sql;
        const char* told;
    } tampered[] = {
        {"a trigger that makes every new account an administrator",
            "CREATE TRIGGER promote AFTER INSERT ON accounts BEGIN UPDATE accounts SET access = 4 WHERE id = new.id; END",
            "unknown trigger 'promote'"},
        {"a view", "CREATE VIEW everyone AS SELECT name FROM accounts", "unknown view 'everyone'"},
        {"the audit trail dropped", "DROP TABLE audit", "table 'audit' is missing"},
        {"a column added", "ALTER TABLE accounts ADD COLUMN note TEXT", "table 'accounts' differs"},
        {"a level of -5", "UPDATE characters SET level = -5", "a level outside"},
        {"a map of 5000", "UPDATE characters SET map = 5000", "a map that does not exist"},
        {"an item beyond the items", "INSERT INTO inventory VALUES ((SELECT id FROM characters), 50, 300, 1, 0)",
            "inventory rows outside"},
    };
    for (const auto& t : tampered) {
        SCOPED_TRACE(t.what);
        const QString copy = server.Folder() + "/tampered.db";
        // QFile::copy does not overwrite, so each case first removes the previous case's copy.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(server.DatabasePath(), copy));
        Sql(copy, t.sql);
        std::string output;
        // Exit status 1 marks a database that fails the check, apart from 0 for a usable one.
        EXPECT_EQ(server.RunOnce({"--db", copy, "--check-db"}, &output), 1) << output;
        EXPECT_NE(output.find(t.told), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace orv::test
