// Backups on a schedule: a consistent copy of the database every few hours into a folder, made
// off the game's thread, the oldest removed beyond a number kept.
#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace orv::server {

class BackupSchedule : public QObject {
public:
    using Clock = std::chrono::system_clock;

    explicit BackupSchedule(std::string database);
    ~BackupSchedule() override;  // waits for a backup under way

    // Every `hours` (0: none) into `folder` (empty: "backups" beside the database), keeping
    // `keep`. May be called again (SIGHUP) with new settings. The next backup is due `hours`
    // after the newest one in the folder (at once when there is none, or it is older), so
    // restarts and reloads never put it off; a call with the same interval and folder keeps the
    // time it was due.
    void Configure(double hours, const std::string& folder, int keep);
    // Starts one backup now unless one is under way; false when one is.
    bool RunNow();
    // When the next scheduled backup is due (the epoch when none is scheduled).
    Clock::time_point Due() const { return due_; }
    std::uint64_t Made() const { return made_; }
    std::uint64_t Failed() const { return failed_; }

private:
    void Arm();
    void Finished();
    std::string database_;
    std::string folder_;
    double hours_ = 0;
    int keep_ = 7;
    Clock::time_point due_{};
    QTimer timer_;
    std::thread worker_;
    std::atomic<bool> running_ = false;
    std::atomic<std::uint64_t> made_ = 0, failed_ = 0;
};

}  // namespace orv::server
