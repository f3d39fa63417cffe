// Backups on a schedule: a consistent copy of the database every few hours into a folder, made
// off the game's thread, the oldest removed beyond a number kept.
#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <string>
#include <thread>

namespace orv::server {

class BackupSchedule : public QObject {
public:
    explicit BackupSchedule(std::string database);
    ~BackupSchedule() override;  // waits for a backup under way

    // Every `hours` (0: none) into `folder` (empty: "backups" beside the database), keeping
    // `keep`. May be called again (SIGHUP) with new settings.
    void Configure(double hours, const std::string& folder, int keep);
    // Starts one backup now unless one is under way; false when one is.
    bool RunNow();
    std::uint64_t Made() const { return made_; }
    std::uint64_t Failed() const { return failed_; }

private:
    void Finished();
    std::string database_;
    std::string folder_;
    int keep_ = 7;
    QTimer timer_;
    std::thread worker_;
    std::atomic<bool> running_ = false;
    std::atomic<std::uint64_t> made_ = 0, failed_ = 0;
};

}  // namespace orv::server
