// Reading and writing the map cache files.
#include "maps/map_cache.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/state.h"
#include "protocol/map_file.h"
#include "platform/paths.h"

namespace orv {
namespace {

QString CacheFile(std::string_view name) { return QString::fromStdString(CachePath(name)); }

// The first MapFileSize bytes of the file; fewer when the file is short or unreadable.
QByteArray ReadMapBytes(long long map)
{
    QFile file(CacheFile(MapFileName(map)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(static_cast<qint64>(MapFileSize));
}

std::span<const unsigned char> Span(const QByteArray& bytes)
{
    return {reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

bool FileExists(std::string_view name) { return QFileInfo(CacheFile(name)).isFile(); }

std::string MapFileName(long long map) { return MapsFolderName() + "/map" + std::to_string(map) + ".dat"; }

bool SaveMap(long long map)
{
    const MapBytes bytes = EncodeMap(transfer.StagingMap);
    QSaveFile file(CacheFile(MapFileName(map)));
    // Unbuffered, so a write cut short by a full disk is seen here: a buffered flush would
    // drop the rest silently and the short file would replace the good one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || file.size() != size) {
        file.cancelWriting();
        file.commit();  // discards the temporary file
        return false;
    }
    return file.commit();
}

bool LoadMap(long long map)
{
    const auto loaded = DecodeMap(Span(ReadMapBytes(map)));
    if (!loaded) return false;
    transfer.StagingMap = *loaded;
    return true;
}

std::optional<Long> GetMapRevision(long long map) { return DecodeMapRevision(Span(ReadMapBytes(map))); }

}  // namespace orv
