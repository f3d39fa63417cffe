// Temporary executable folder and sample maps for the map tests.
#include "maps/map_fixture.h"

#include <QDir>
#include <QFile>

#include "core/state.h"
#include "protocol/wire.h"
#include "platform/paths.h"

namespace orv::test {

// Gives each map test a fresh temporary executable folder with an empty maps subfolder, and builds
// the server's mapdata message. The constructor resets all global state and then redirects the
// executable's folder to the temporary one. The destructor undoes the redirect and resets again,
// so no test sees another test's state.
AppFolder::AppFolder()
{
    ResetAllState();
    QDir(dir_.path()).mkdir("maps");
    SetAppDirForTests(dir_.path().toStdString());
}

AppFolder::~AppFolder()
{
    SetAppDirForTests("");
    ResetAllState();
}

std::string AppFolder::Path(const std::string& relative) const { return dir_.path().toStdString() + "/" + relative; }

QByteArray AppFolder::Read(const std::string& relative) const
{
    QFile file(QString::fromStdString(Path(relative)));
    // A file that cannot be opened reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void AppFolder::Write(const std::string& relative, const QByteArray& bytes) const
{
    QFile file(QString::fromStdString(Path(relative)));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

std::string MapDataMessage(long long n, const MapRec& map)
{
    MessageBuilder message("mapdata");
    // Fields follow the order HandleData reads them in: number, name, revision, moral, the other
    // header values, then eight values per tile and the NPC slots.
    message << n << map.Name.Trimmed() << map.Revision << int{map.Moral} << map.Up << map.Down << map.Left
            << map.Right << int{map.Music} << map.BootMap << int{map.BootX} << int{map.BootY} << int{map.Shop};
    for (const TileRec& t : map.Tile)
        message << t.Ground << t.Mask << t.Anim << t.Fringe << int{t.Type} << t.Data1 << t.Data2 << t.Data3;
    for (Byte npc : map.Npc) message << int{npc};
    std::string text = message.Finish();
    text.pop_back();  // HandleData gets the message without its terminator
    return text;
}

}  // namespace orv::test
