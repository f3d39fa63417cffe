// Scheduled backups.
#include "server/hosting/backups.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <chrono>

#include "server/net/log.h"
#include "server/storage/sqlite_storage.h"

namespace orv::server {

BackupSchedule::BackupSchedule(std::string database) : database_(std::move(database))
{
    connect(&timer_, &QTimer::timeout, this, [this] { RunNow(); });
}

BackupSchedule::~BackupSchedule()
{
    if (worker_.joinable()) worker_.join();
}

void BackupSchedule::Configure(double hours, const std::string& folder, int keep)
{
    folder_ = folder.empty() ? QFileInfo(QString::fromStdString(database_)).absoluteDir().filePath("backups").toStdString()
                             : folder;
    keep_ = keep;
    timer_.stop();
    if (hours <= 0) return;
    timer_.start(static_cast<int>(std::min(hours * 3600'000.0, 2'000'000'000.0)));
    LogEvent("info", "backups scheduled", {{"every_hours", std::to_string(hours)}, {"dir", folder_},
                                            {"keep", std::to_string(keep_)}});
}

bool BackupSchedule::RunNow()
{
    if (running_.exchange(true)) return false;
    if (worker_.joinable()) worker_.join();
    QDir().mkpath(QString::fromStdString(folder_));
    const std::string name = "orvane-" +
        QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss").toStdString() + ".db";
    const std::string out = QDir(QString::fromStdString(folder_)).filePath(QString::fromStdString(name)).toStdString();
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
    // The names sort by their time: the oldest beyond the number kept go.
    QDir dir(QString::fromStdString(folder_));
    const QStringList files = dir.entryList({"orvane-*.db"}, QDir::Files, QDir::Name);
    for (qsizetype k = 0; k + keep_ < files.size(); ++k) {
        dir.remove(files[k]);
        LogEvent("info", "backup removed", {{"file", dir.filePath(files[k]).toStdString()}});
    }
}

}  // namespace orv::server
