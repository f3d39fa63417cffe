/*
 * Runs a throwaway PostgreSQL 15 cluster that lives in a temporary folder. Start makes the cluster
 * once with initdb, picks a free loopback port, and starts it with pg_ctl; because made_ keeps the
 * data and the port, a later Start after Stop reuses both. Run carries out each command through
 * QProcess, going through runuser as postgres when the tests run as root, and on failure leaves
 * the command's output in error_. Pause and Resume stop and continue the postmaster and its direct
 * children, found through /proc. Stop resumes a paused cluster before shutting it down, and the
 * destructor calls Stop.
 */
#include "postgres_cluster.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::test {
namespace {

const QString kBin = "/usr/lib/postgresql/15/bin/";

}  // namespace

PostgresCluster::PostgresCluster() = default;

// dir_ is destroyed after this body runs, so the server is stopped before its folder is removed.
PostgresCluster::~PostgresCluster() { Stop(); }

bool PostgresCluster::Run(const std::vector<std::string>& command)
{
    QStringList arguments;
    QString program;
    // As root, through runuser: the cluster's files and processes belong to postgres.
    if (::geteuid() == 0) {
        program = "runuser";
        arguments << "-u" << "postgres" << "--";
    }
    for (const std::string& piece : command) {
        // Without runuser the first piece is the program; as root it becomes an argument after
        // "--".
        if (program.isEmpty()) program = QString::fromStdString(piece);
        else arguments << QString::fromStdString(piece);
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // Fails on a wait over 120000 ms (2 minutes), a crash or a non-zero exit code; the error holds
    // stdout and stderr together, since the channels are merged.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error_ = command[0] + " failed: " + p.readAll().toStdString();
        return false;
    }
    return true;
}

bool PostgresCluster::Start()
{
    if (running_) return true;
    // The comma expression records the reason and returns false; the same pattern is used below.
    if (!dir_.isValid()) return error_ = "no temporary folder", false;
    const std::string root = dir_.path().toStdString();
    const std::string data = root + "/data";
    if (!made_) {
        QDir().mkpath(QString::fromStdString(data));
        if (::geteuid() == 0) {
            const passwd* pg = ::getpwnam("postgres");
            if (!pg) return error_ = "no postgres user (install postgresql-15)", false;
            ::chmod(root.c_str(), 0755);
            if (::chown(data.c_str(), pg->pw_uid, pg->pw_gid) != 0) return error_ = "cannot give the folder to postgres", false;
        }
        ::chmod(data.c_str(), 0700);
        if (!Run({(kBin + "initdb").toStdString(), "-D", data, "-U", "orvane", "-A", "trust", "-E", "UTF8", "--no-sync"}))
            return false;
        QTcpServer probe;
        // Port 0 lets the system choose a free loopback port; the probe releases it when it goes
        // out of scope at the end of this block.
        if (!probe.listen(QHostAddress::LocalHost, 0)) return error_ = "no free port", false;
        port_ = probe.serverPort();
        made_ = true;
    }
    // -k puts the Unix socket in the data folder, and fsync and synchronous commit are turned off
    // for speed.
    const std::string options = "-p " + std::to_string(port_) + " -k " + data +
                                " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off";
    // -w makes pg_ctl wait, for up to 60 s, until the server accepts connections.
    if (!Run({(kBin + "pg_ctl").toStdString(), "-D", data, "-o", options, "-l", data + "/log", "-w", "-t", "60", "start"}))
        return false;
    running_ = true;
    return true;
}

void PostgresCluster::Stop()
{
    if (!running_) return;
    // A stalled cluster would never answer pg_ctl.
    if (paused_) Resume();
    // The result is ignored: running_ is cleared even if the stop fails.
    Run({(kBin + "pg_ctl").toStdString(), "-D", dir_.path().toStdString() + "/data", "-m", "fast", "-w", "stop"});
    running_ = false;
}

bool PostgresCluster::SignalAll(int signal)
{
    if (!running_) return error_ = "the cluster is not running", false;
    QFile pidFile(dir_.filePath("data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly)) return error_ = "no postmaster.pid", false;
    // The first line of postmaster.pid holds the postmaster's process id.
    const pid_t postmaster = static_cast<pid_t>(pidFile.readLine().trimmed().toLongLong());
    if (postmaster <= 0) return error_ = "postmaster.pid holds no process", false;
    // The postmaster first on the way down (no backend is started meanwhile), last on the way up.
    if (signal == SIGSTOP && ::kill(postmaster, signal) != 0) return error_ = "cannot signal the postmaster", false;
    // Its children: the backends serving the worlds' connections and the background workers.
    for (QDirIterator it("/proc", QDir::Dirs | QDir::NoDotAndDotDot); it.hasNext();) {
        const QString entry = it.next();
        bool number = false;
        // Only numeric /proc entries are processes.
        const pid_t pid = static_cast<pid_t>(it.fileName().toLongLong(&number));
        if (!number) continue;
        QFile stat(entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid ...": the name may hold spaces, so read after its last ')'.
        const QByteArray line = stat.readAll();
        // For "123 (postgres: x) S 100 …", the text two characters after the last ')' is "S 100
        // …", so rest[0] is the state and rest[1] is the parent pid.
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // Only direct children of the postmaster are signalled, and failures to signal them are
        // ignored.
        if (rest.size() > 1 && rest[1].toLongLong() == postmaster) ::kill(pid, signal);
    }
    if (signal != SIGSTOP && ::kill(postmaster, signal) != 0) return error_ = "cannot signal the postmaster", false;
    return true;
}

// paused_ is set only when every signal that was checked succeeded.
bool PostgresCluster::Pause() { return paused_ = SignalAll(SIGSTOP); }

bool PostgresCluster::Resume()
{
    // Cleared before signalling, so a failed resume is not retried by Stop.
    paused_ = false;
    return SignalAll(SIGCONT);
}

std::string PostgresCluster::Url() const
{
    // Meaningful only after Start has chosen port_.
    return "postgresql://orvane@127.0.0.1:" + std::to_string(port_) + "/postgres?connect_timeout=5";
}

}  // namespace orv::test
