// A private PostgreSQL cluster for tests: initdb in a temporary folder, a free loopback port, run
// as the postgres user when the tests run as root (the server refuses root), stopped at the end.
#pragma once

#include <QTemporaryDir>

#include <string>

namespace orv::test {

class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();

    // Makes the cluster (once) and starts it; false, with the reason in Error(), when it cannot.
    bool Start();
    void Stop();
    // A libpq connection string to its database, without a password (trust on loopback).
    std::string Url() const;
    const std::string& Error() const { return error_; }

private:
    bool Run(const std::vector<std::string>& command);
    QTemporaryDir dir_;
    quint16 port_ = 0;
    bool made_ = false;
    bool running_ = false;
    std::string error_;
};

}  // namespace orv::test
