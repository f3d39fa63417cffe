// A real orvane-server process for tests: 127.0.0.1, a free port, a database in a temporary
// folder, the cheapest password hashes (unless realHashes), its log in a file.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace orv::test {

class ServerProcess {
public:
    ServerProcess();
    ~ServerProcess();

    // Starts the server on the database (and waits until it listens). False when it did not start.
    bool Start(const QStringList& extraArguments = {});
    // Ends it with SIGKILL, as a crash would, or with SIGTERM, as an operator would.
    void Kill();
    void Stop();
    // Sends a signal (SIGHUP, SIGTERM); WaitExit answers the exit code, or -1 when the program did
    // not end by itself within the time.
    void Signal(int number);
    int WaitExit(int timeoutMs);
    bool Running() const { return process_.state() != QProcess::NotRunning; }

    // The environment of the next start (a test adds NOTIFY_SOCKET, say).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The server's own Argon2id settings instead of the cheapest, from the next start.
    bool realHashes = false;

    quint16 Port() const { return port_; }
    // The server's resident memory now and at its peak, in KiB (-1 when not running).
    long long ResidentKiB() const { return Status("VmRSS:"); }
    long long PeakKiB() const { return Status("VmHWM:"); }
    qint64 Pid() const { return process_.processId(); }
    QString DatabasePath() const { return dir_.filePath("orvane.db"); }
    QString Folder() const { return dir_.path(); }
    // Everything the server has logged so far.
    std::string Log() const;

    // Runs the program once with these arguments on the same database; its exit code.
    int RunOnce(const QStringList& arguments, std::string* output = nullptr) const;

private:
    long long Status(const char* key) const;
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    int starts_ = 0;
};

}  // namespace orv::test
