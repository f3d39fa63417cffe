// A private PostgreSQL cluster for tests: initdb in a temporary folder, a free loopback port, run
// as the postgres user when the tests run as root (the server refuses root), stopped at the end.
#pragma once

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace orv::test {

class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();

    // Makes the cluster (once) and starts it; false, with the reason in Error(), when it cannot.
    bool Start();
    void Stop();
    // Stalls the cluster without shutting it down (SIGSTOP to the postmaster and every backend,
    // as a frozen host would), and lets it go on (SIGCONT). False when it is not running.
    bool Pause();
    bool Resume();
    // A libpq connection string to its database, without a password (trust on loopback).
    std::string Url() const;
    const std::string& Error() const { return error_; }

private:
    bool Run(const std::vector<std::string>& command);
    bool SignalAll(int signal);
    QTemporaryDir dir_;
    quint16 port_ = 0;
    bool made_ = false;
    bool running_ = false;
    bool paused_ = false;
    std::string error_;
};

}  // namespace orv::test
