// Starting and stopping the server program for tests.
#include "server_process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

namespace orv::test {

ServerProcess::ServerProcess() = default;

ServerProcess::~ServerProcess() { Kill(); }

std::string ServerProcess::Log() const
{
    std::string all;
    // Each Start writes to its own numbered file, so this joins the logs of every start so far in
    // order, from server-1.log to server-<starts_>.log. A file that cannot be opened adds nothing.
    for (int k = 1; k <= starts_; ++k) {
        QFile file(dir_.filePath(QString("server-%1.log").arg(k)));
        if (file.open(QIODevice::ReadOnly)) all += file.readAll().toStdString();
    }
    return all;
}

bool ServerProcess::Start(const QStringList& extraArguments)
{
    // The count goes up before the file is named, so a restart on the same database writes a new
    // log and keeps the earlier start's log intact.
    ++starts_;
    const QString logFile = dir_.filePath(QString("server-%1.log").arg(starts_));
    process_.setStandardErrorFile(logFile);
    process_.setStandardOutputFile(QProcess::nullDevice());
    // Port 0 lets the system choose a free port, so the real port has to be read back from the log
    // below.
    QStringList arguments{"--listen", "127.0.0.1", "--port", "0", "--db", DatabasePath(), "--still-world"};
    if (!realHashes) arguments << "--fast-hashes";
    process_.setProcessEnvironment(environment);
    process_.start(ORVANE_SERVER_PROGRAM, arguments + extraArguments);
    if (!process_.waitForStarted(5000)) return false;
    // The server logs the port it was given once it listens.
    const QRegularExpression listening("listening on \\S+ port (\\d+)");
    QElapsedTimer timer;
    timer.start();
    // Rereads the whole log every 10 ms for up to 10 seconds. The loop also ends as soon as the
    // process exits, so a server that fails at startup gives false without waiting out the time.
    while (timer.elapsed() < 10000 && Running()) {
        QFile file(logFile);
        if (file.open(QIODevice::ReadOnly)) {
            const auto match = listening.match(QString::fromUtf8(file.readAll()));
            if (match.hasMatch()) {
                port_ = static_cast<quint16>(match.captured(1).toUInt());
                return true;
            }
        }
        QThread::msleep(10);
    }
    return false;
}

long long ServerProcess::Status(const char* key) const
{
    QFile status(QString("/proc/%1/status").arg(Pid()));
    // Gives -1 when the server is not running, the file cannot be read, or (below) no line starts
    // with the key.
    if (!Running() || !status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void ServerProcess::Kill()
{
    if (!Running()) return;
    ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
    process_.waitForFinished(5000);
}

void ServerProcess::Stop()
{
    if (!Running()) return;
    process_.terminate();
    // Falls back to SIGKILL when SIGTERM has not ended the server within 5 seconds.
    if (!process_.waitForFinished(5000)) Kill();
}

void ServerProcess::Signal(int number)
{
    if (Running()) ::kill(static_cast<pid_t>(process_.processId()), number);
}

int ServerProcess::WaitExit(int timeoutMs)
{
    if (Running() && !process_.waitForFinished(timeoutMs)) return -1;
    // A server that ended by a signal or a crash also gives -1, even when it finished in time.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

int ServerProcess::RunOnce(const QStringList& arguments, std::string* output) const
{
    QProcess once;
    once.setProcessChannelMode(QProcess::MergedChannels);
    once.start(ORVANE_SERVER_PROGRAM, QStringList{"--db", DatabasePath()} + arguments);
    // A run that takes longer than 10 seconds is killed and reaped, and gives -1 with output left
    // untouched.
    if (!once.waitForFinished(10000)) {
        once.kill();
        once.waitForFinished();
        return -1;
    }
    // The output holds stdout and stderr together, because the channels were merged.
    if (output) *output = once.readAll().toStdString();
    return once.exitStatus() == QProcess::NormalExit ? once.exitCode() : -1;
}

}  // namespace orv::test
