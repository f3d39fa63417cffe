// The executable's folder.
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orv {
namespace {
// Empty means no override is set; AppDir then asks Qt for the executable's folder.
std::string& Override()
{
    static std::string dir;
    return dir;
}

std::string& MapsFolder()
{
    static std::string name = "maps";
    return name;
}

}  // namespace

std::string MapsFolderName() { return MapsFolder(); }
void SetMapsFolderName(std::string name) { MapsFolder() = std::move(name); }

std::string AppDir()
{
    if (!Override().empty()) return Override();
    return QCoreApplication::applicationDirPath().toStdString();
}

std::string AppPath(std::string_view relative) { return AppDir() + "/" + std::string(relative); }

std::string CacheDir()
{
    const QString app = QString::fromStdString(AppDir());
    // Checked on every call, so the answer follows the folder's current permissions. Otherwise the
    // cache path is created when missing (mkpath also succeeds when it exists), and the path is
    // returned whatever mkpath's result.
    if (QFileInfo(app).isWritable()) return AppDir();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/orvane";
    QDir().mkpath(cache);
    return cache.toStdString();
}

std::string CachePath(std::string_view relative) { return CacheDir() + "/" + std::string(relative); }

void SetAppDirForTests(std::string dir) { Override() = std::move(dir); }

}  // namespace orv
