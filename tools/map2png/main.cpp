// map2png MAPFILE SHEETS_FOLDER OUT.png [--editor] [--anim]: a cached map drawn as the game draws it.
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <string>
#include <vector>

#include "core/state.h"
#include "gfx/picture_sheets.h"
#include "gfx/renderer.h"
#include "protocol/map_file.h"

namespace {

// Prints the usage text to stderr and gives the exit status that main returns for any argument
// error.
int Usage()
{
    std::fprintf(stderr,
                 "usage: map2png MAPFILE SHEETS_FOLDER OUT.png [--editor] [--anim]\n"
                 "  MAPFILE        a map cache file (2924 bytes, maps/mapN.dat)\n"
                 "  SHEETS_FOLDER  the folder holding tiles.bmp, sprites.bmp and items.bmp\n"
                 "  --editor       also draw the map editor's attribute letters\n"
                 "  --anim         draw the second animation phase\n");
    // Status 2 marks a usage error, kept apart from the status 1 that main returns when reading,
    // decoding or writing fails.
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // Text (the map name) needs a GUI application's fonts; no window is opened.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    std::vector<std::string> paths;
    bool editor = false, anim = false;
    // Flags may stand anywhere among the arguments. Every other word counts as a path, so exactly
    // three non-flag words are required.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--editor") editor = true;
        else if (arg == "--anim") anim = true;
        else if (arg == "--help" || arg == "-h") return Usage();
        else paths.push_back(arg);
    }
    if (paths.size() != 3) return Usage();

    QFile file(QString::fromStdString(paths[0]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "map2png: cannot read %s\n", paths[0].c_str());
        return 1;
    }
    // Reads at most MapFileSize bytes, so the tail of a longer file is ignored; a failed decode is
    // reported as a file that is too short.
    const QByteArray bytes = file.read(static_cast<qint64>(orv::MapFileSize));
    const auto map = orv::DecodeMap({reinterpret_cast<const unsigned char*>(bytes.constData()),
                                     static_cast<std::size_t>(bytes.size())});
    if (!map) {
        std::fprintf(stderr, "map2png: %s is shorter than a map (%lld of %zu bytes)\n", paths[0].c_str(),
                     static_cast<long long>(bytes.size()), orv::MapFileSize);
        return 1;
    }
    // Missing sheets only warn: the frame is still drawn, without their pictures.
    for (const std::string& missing : orv::MissingSheets(paths[1]))
        std::fprintf(stderr, "map2png: warning: %s/%s is missing; its pictures are left out\n", paths[1].c_str(),
                     missing.c_str());

    // The map, the editor flag and the animation phase are set after the reset, so the reset
    // cannot overwrite them.
    orv::ResetAllState();
    orv::scene.CurrentMap = *map;
    orv::editor.InEditor = editor;
    orv::loop.MapAnim = anim ? 1 : 0;
    QImage frame;
    // The frame is composed from the sheets in the second path and then saved as PNG to the third.
    orv::ComposeFrame(frame, orv::LoadSheets(paths[1]), 0);
    if (!frame.save(QString::fromStdString(paths[2]), "PNG")) {
        std::fprintf(stderr, "map2png: cannot write %s\n", paths[2].c_str());
        return 1;
    }
    return 0;
}
