// Running the server for others, through real processes: the clean stop and the restart, backups
// taken while players write, a newer database left alone, the configuration file, the metrics.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sqlite3.h>

#include "protocol/fields.h"
#include "server_fixture.h"

namespace orv::test {
namespace {

class Hosting : public ServerTest {
protected:
    // Steps of the walker north and west in turn (so no confirmed step leads back to the start at
    // (7, 7)): the place of the last step the server confirmed to the watcher, who sees each
    // confirmed step before the answer to a request it sends after the walker's was handled.
    static std::pair<int, int> Walk(TestClient& walker, TestClient& watcher, int attempts)
    {
        std::pair<int, int> at{7, 7};
        for (int k = 0; k < attempts; ++k) {
            walker.Send({"playermove", k % 2 == 0 ? "0" : "2", "1"});
            Before(walker);  // the step was handled, confirmed or refused
            for (const std::string& seen : Before(watcher))
                if (NameOf(seen) == "playermove") {
                    const Fields f(seen);
                    at = {f.Num<int>(2).value_or(-1), f.Num<int>(3).value_or(-1)};
                }
        }
        return at;
    }
    // The line of the latest start that names the port.
    std::string LastListening() const
    {
        const std::string log = server.Log();
        const auto at = log.rfind("listening on");
        if (at == std::string::npos) return {};
        const auto start = log.rfind('\n', at);
        return log.substr(start == std::string::npos ? 0 : start + 1, log.find('\n', at) - (start == std::string::npos ? 0 : start + 1));
    }
    static std::string Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    static void Sql(const QString& path, const char* sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toStdString().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
};

TEST_F(Hosting, ACleanStopTellsEveryoneAndARestartFindsTheLastConfirmedSteps)
{
    TestClient ann(server.Port()), bob(server.Port()), menus(server.Port());
    EnterGame(ann, "Ann", "Ada");
    EnterGame(bob, "Bob", "Ben");
    ASSERT_TRUE(ann.Until("playerdata"));  // Ben arriving
    ASSERT_EQ(Ask(menus, {"newaccount", "Cid", "pw"}), Alert("Your account has been created!"));
    const auto at = Walk(bob, ann, 6);
    ASSERT_NE(at, std::make_pair(7, 7)) << "no step was confirmed";

    server.Signal(SIGTERM);
    const auto told = bob.Until("broadcastmsg");
    ASSERT_TRUE(told);
    EXPECT_NE(Readable(*told).find("The server is shutting down."), std::string::npos);
    EXPECT_EQ(Readable(bob.Until("alertmsg").value_or("")), Alert("The server is shutting down. Your progress is saved."));
    EXPECT_EQ(Readable(menus.Next().value_or("")), Alert("The server is shutting down. Please try again later."));
    EXPECT_TRUE(bob.WaitClosed(5000));
    EXPECT_EQ(server.WaitExit(10000), 0);

    ASSERT_TRUE(server.Start()) << server.Log();
    TestClient again(server.Port());
    ASSERT_EQ(NameOf(Ask(again, {"login", "Bob", "pw", "3", "0", "3"})), "allchars");
    std::vector<std::string> seen;
    again.Send({"usechar", "1"});
    ASSERT_TRUE(again.Until("checkformap", &seen));
    again.Send({"needmap", "no"});
    ASSERT_TRUE(again.Until("ingame", &seen));
    bool found = false;
    for (const std::string& m : seen)
        if (Readable(m).starts_with("playerdata|1|Ben|"))
            found = Readable(m).find("|1|" + std::to_string(at.first) + "|" + std::to_string(at.second) + "|") !=
                    std::string::npos;
    EXPECT_TRUE(found) << "Ben is not where he last stepped";
}

TEST_F(Hosting, ABackupTakenWhilePlayersWriteIsRestoredAndPlayed)
{
    TestClient ann(server.Port());
    EnterGame(ann, "Ann", "Ada");
    // Writers: a new account from each of twenty addresses (the new-account allowance is per
    // address, so none is refused), ten before the backup starts and ten while it runs.
    const auto from = [](int k) { return QString("127.0.0.%1").arg(20 + k); };
    const auto write = [&](int k) {
        TestClient writer(server.Port(), from(k));
        EXPECT_EQ(Ask(writer, {"newaccount", "Writer" + std::to_string(k), "pw"}), Alert("Your account has been created!"))
            << "write " << k;
    };
    for (int k = 0; k < 10; ++k) write(k);
    const QString out = server.Folder() + "/copy.db";
    QProcess backup;
    backup.setProcessChannelMode(QProcess::MergedChannels);
    backup.start(ORVANE_SERVER_PROGRAM, {"--db", server.DatabasePath(), "--backup", out});
    for (int k = 10; k < 20; ++k) write(k);
    ASSERT_TRUE(backup.waitForFinished(60000));
    EXPECT_EQ(backup.exitCode(), 0) << backup.readAll().toStdString();
    std::string output;
    EXPECT_NE(server.RunOnce({"--backup", out}, &output), 0) << "a backup never overwrites";
    ASSERT_EQ(server.RunOnce({"--db", out, "--check-db"}, &output), 0) << output;

    ServerProcess restored;
    ASSERT_TRUE(QFile::copy(out, restored.DatabasePath()));
    ASSERT_TRUE(restored.Start()) << restored.Log();
    // Every account confirmed before the backup began is in the copy, and logs in there; the
    // ones written during it are there or not, each whole.
    for (int k = 0; k < 20; ++k) {
        TestClient writer(restored.Port(), from(k));
        const std::string answer = Ask(writer, {"login", "Writer" + std::to_string(k), "pw", "3", "0", "3"});
        if (k < 10)
            EXPECT_EQ(NameOf(answer), "allchars") << "write " << k << ": " << answer;
        else
            EXPECT_TRUE(NameOf(answer) == "allchars" || answer == Alert("Wrong account name or password."))
                << "write " << k << ": " << answer;
    }
    TestClient back(restored.Port());
    ASSERT_EQ(NameOf(Ask(back, {"login", "Ann", "pw", "3", "0", "3"})), "allchars");
    back.Send({"usechar", "1"});
    ASSERT_TRUE(back.Until("checkformap"));
    back.Send({"needmap", "yes"});
    EXPECT_TRUE(back.Until("ingame"));
    EXPECT_EQ(NameOf(Ask(back, {"playermove", "0", "9"})), "playerxy");  // the game answers
    restored.Stop();
    // And every write was made: each account logs in on the live server.
    for (int k = 0; k < 20; ++k) {
        TestClient writer(server.Port(), from(k));
        EXPECT_EQ(NameOf(Ask(writer, {"login", "Writer" + std::to_string(k), "pw", "3", "0", "3"})), "allchars") << k;
    }
}

// Every option's value is checked before anything starts: a metrics address that is none stops
// the server before the game's port is open, as a listening address that is none does.
TEST_F(Hosting, AValueThatDoesNotFitStopsTheServerBeforeItListens)
{
    server.Stop();
    for (const QStringList& bad : {QStringList{"--port", "0", "--metrics", "127.0.0.1:none"},
             QStringList{"--port", "0", "--metrics", "nowhere:9100"}, QStringList{"--port", "0", "--listen", "localhost"}}) {
        SCOPED_TRACE(bad.join(' ').toStdString());
        std::string output;
        EXPECT_EQ(server.RunOnce(bad, &output), 2) << output;
        EXPECT_EQ(output.find("listening on"), std::string::npos) << output;
    }
}

TEST_F(Hosting, TheConfigurationFileItsOverrideAndAReload)
{
    server.Stop();
    const QString config = server.Folder() + "/server.conf";
    const auto write = [&](const std::string& text) {
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.c_str());
    };
    // A malformed file: its line named, exit status 2.
    std::string output;
    write("port = 4000\nnonsense here\n");
    EXPECT_EQ(server.RunOnce({"--config", config, "--check-db"}, &output), 2);
    EXPECT_NE(output.find("server.conf:2:"), std::string::npos) << output;
    write("fast_hashes = true\n");
    EXPECT_EQ(server.RunOnce({"--config", config, "--check-db"}, &output), 2) << "test switches are no keys";

    write("# JSON lines\nlog_format = json\nbackup-keep = 3\n");
    ASSERT_TRUE(server.Start({"--config", config})) << server.Log();
    EXPECT_TRUE(LastListening().starts_with("{\"time\":")) << server.Log();
    server.Stop();
    ASSERT_TRUE(server.Start({"--config", config, "--log-format", "text"})) << server.Log();
    EXPECT_FALSE(LastListening().starts_with("{")) << "the flag wins\n" << server.Log();
    server.Stop();

    // SIGHUP applies the file's log settings while serving.
    ASSERT_TRUE(server.Start({"--config", config})) << server.Log();
    write("log_format = text\n");
    server.Signal(SIGHUP);
    for (int k = 0; k < 100 && server.Log().find("settings reloaded config=") == std::string::npos; ++k) QThread::msleep(20);
    EXPECT_NE(server.Log().find("settings reloaded config="), std::string::npos) << server.Log();
}

TEST_F(Hosting, MetricsAndStatusWhilePlayersPlay)
{
    server.Stop();
    ASSERT_TRUE(server.Start({"--metrics", "127.0.0.1:0"})) << server.Log();
    const quint16 port = MetricsPort();
    ASSERT_NE(port, 0) << server.Log();
    TestClient ann(server.Port()), bob(server.Port()), menus(server.Port());
    EnterGame(ann, "Ann", "Ada");
    EnterGame(bob, "Bob", "Ben");
    Register(menus, "Cid");
    Walk(bob, ann, 4);

    const std::string status = Get(port, "/status");
    EXPECT_NE(status.find("200 OK"), std::string::npos) << status;
    EXPECT_NE(status.find("\"players_online\":2,"), std::string::npos) << status;
    EXPECT_NE(status.find("\"maps\":[{\"number\":1,\"players\":2}"), std::string::npos) << status;
    EXPECT_NE(status.find("\"version\":"), std::string::npos);
    const std::string metrics = Get(port, "/metrics");
    for (const char* line : {"\norvane_players_online 2\n", "\norvane_connections_total 3\n", "orvane_logins_total{result=\"ok\"} 3\n",
             "# TYPE orvane_tick_seconds histogram\n", "orvane_commit_seconds_count ", "orvane_requests_total ",
             "orvane_password_checks_pending 0\n"})
        EXPECT_NE(metrics.find(line), std::string::npos) << line << "\n" << metrics;
    EXPECT_NE(Get(port, "/").find("404"), std::string::npos);
    EXPECT_NE(Get(port, "/metrics/../etc").find("404"), std::string::npos);
}

}  // namespace
}  // namespace orv::test
