// Scheduled backups.
#include "server/hosting/backups.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>

#include "server/net/log.h"
#include "server/storage/sqlite_storage.h"

namespace orv::server {
namespace {

// The backups of the folder, the oldest first (by the time they were written, which a copy
// of the folder keeps with -p and which a name cannot fake).
QFileInfoList BackupsOldestFirst(const std::string& folder)
{
    QDir dir(QString::fromStdString(folder));
    QFileInfoList files = dir.entryInfoList({"orvane-*.db"}, QDir::Files, QDir::Time | QDir::Reversed);
    return files;
}

std::chrono::milliseconds Interval(double hours)
{
    return std::chrono::milliseconds(static_cast<long long>(hours * 3600'000.0));
}

}  // namespace

BackupSchedule::BackupSchedule(std::string database) : database_(std::move(database))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // A far due time is reached in steps (a timer holds at most some 24 days).
        if (Clock::now() < due_) return Arm();
        if (!RunNow()) {
            due_ = Clock::now() + Interval(hours_);
            Arm();
        }
    });
}

BackupSchedule::~BackupSchedule()
{
    if (worker_.joinable()) worker_.join();
}

void BackupSchedule::Configure(double hours, const std::string& folder, int keep)
{
    const std::string fresh = folder.empty()
        ? QFileInfo(QString::fromStdString(database_)).absoluteDir().filePath("backups").toStdString()
        : folder;
    const bool same = hours == hours_ && fresh == folder_ && hours > 0;
    folder_ = fresh;
    keep_ = keep;
    hours_ = hours;
    if (same) return;
    timer_.stop();
    due_ = {};
    if (hours <= 0) return;
    const QFileInfoList backups = BackupsOldestFirst(folder_);
    const auto newest = backups.isEmpty()
        ? Clock::time_point{}
        : Clock::time_point(std::chrono::milliseconds(backups.back().lastModified().toMSecsSinceEpoch()));
    due_ = std::max(Clock::now(), newest + Interval(hours));
    Arm();
    LogEvent("info", "backups scheduled", {{"every_hours", std::to_string(hours)}, {"dir", folder_},
                                            {"keep", std::to_string(keep_)},
                                            {"next_in_seconds", std::to_string(std::chrono::duration_cast<std::chrono::seconds>(due_ - Clock::now()).count())}});
}

void BackupSchedule::Arm()
{
    if (hours_ <= 0) return;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due_ - Clock::now()).count();
    timer_.start(static_cast<int>(std::clamp<long long>(wait, 0, 2'000'000'000)));
}

bool BackupSchedule::RunNow()
{
    if (running_.exchange(true)) return false;
    if (worker_.joinable()) worker_.join();
    QDir().mkpath(QString::fromStdString(folder_));
    const QDir dir(QString::fromStdString(folder_));
    // The time names the file; a second backup within the same second takes the next number.
    const QString stamp = "orvane-" + QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss");
    QString name = stamp + ".db";
    for (int k = 2; QFileInfo::exists(dir.filePath(name)) || QFileInfo::exists(dir.filePath(name + ".partial")); ++k)
        name = stamp + "-" + QString::number(k) + ".db";
    const std::string out = dir.filePath(name).toStdString();
    // A connection of its own on a thread of its own: the game's thread never waits for the copy.
    worker_ = std::thread([this, out] {
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        try {
            SqliteStorage::Backup(database_, out);
        } catch (const StorageError& e) {
            error = e.what();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QMetaObject::invokeMethod(this, [this, out, error, seconds] {
            if (error.empty()) {
                ++made_;
                LogEvent("info", "backup made", {{"file", out}, {"seconds", std::to_string(seconds)}});
            } else {
                ++failed_;
                LogEvent("error", "backup failed", {{"file", out}, {"error", error}});
            }
            Finished();
        }, Qt::QueuedConnection);
    });
    return true;
}

void BackupSchedule::Finished()
{
    running_ = false;
    // The next one is due an interval after this one (made or failed: a failing disk is not
    // tried again at once).
    if (hours_ > 0) {
        due_ = Clock::now() + Interval(hours_);
        Arm();
    }
    const QFileInfoList files = BackupsOldestFirst(folder_);
    for (qsizetype k = 0; k + keep_ < files.size(); ++k) {
        QFile::remove(files[k].absoluteFilePath());
        LogEvent("info", "backup removed", {{"file", files[k].absoluteFilePath().toStdString()}});
    }
}

}  // namespace orv::server
