// orvane-assets: draws the game's picture sheets into a folder, and PNG previews on request.
#include "bmp.h"
#include "icon.h"
#include "previews.h"

#include "art/sheets.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {
// Exit code 2 marks a usage error; 1 marks a failed write.
int Usage()
{
    std::fprintf(stderr,
                 "usage: orvane-assets [SHEET_DIR] [--png PREVIEW_DIR] [--icon ICON_DIR]\n"
                 "  SHEET_DIR    where tiles.bmp, sprites.bmp and items.bmp are written\n"
                 "  PREVIEW_DIR  where PNG previews of every picture are written\n"
                 "  ICON_DIR     where the desktop icon is written as orvane-64.png and orvane-256.png\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv)
{
    // Drawing needs fonts but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created after the platform is set, so it takes the offscreen one. It must exist before any
    // drawing uses fonts.
    QGuiApplication app(argc, argv);

    QString sheetDir, pngDir, iconDir;
    // The program name is left out.
    const QStringList args = app.arguments().mid(1);
    // --png and --icon each take the next argument. Used without one, they fall through to the
    // dash check and end in usage. Only one plain argument is allowed; a second also ends in
    // usage.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--png") && i + 1 < args.size()) pngDir = args[++i];
        else if (args[i] == QLatin1String("--icon") && i + 1 < args.size()) iconDir = args[++i];
        else if (args[i].startsWith(QLatin1Char('-')) || !sheetDir.isEmpty()) return Usage();
        else sheetDir = args[i];
    }
    // With no folder given there is nothing to do.
    if (sheetDir.isEmpty() && pngDir.isEmpty() && iconDir.isEmpty()) return Usage();

    if (!sheetDir.isEmpty()) {
        // The result is not checked; a folder that cannot be made shows up as a failed write
        // below.
        QDir().mkpath(sheetDir);
        const QDir dir(sheetDir);
        // All three sheets are drawn before any of them is written.
        const struct { const char* name; QImage image; } sheets[] = {
            {"tiles.bmp", orv::art::TileSheet()},
            {"sprites.bmp", orv::art::SpriteSheet()},
            {"items.bmp", orv::art::ItemSheet()},
        };
        // Stops at the first sheet that fails; sheets written before it stay.
        for (const auto& sheet : sheets) {
            const QString path = dir.filePath(QString::fromLatin1(sheet.name));
            if (!orv::assets::WriteBmp24(sheet.image, path)) {
                std::fprintf(stderr, "orvane-assets: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    if (!pngDir.isEmpty() && !orv::assets::WritePreviews(pngDir)) {
        std::fprintf(stderr, "orvane-assets: cannot write the previews into %s\n", qPrintable(pngDir));
        return 1;
    }
    if (!iconDir.isEmpty()) {
        QDir().mkpath(iconDir);
        // Both sizes are multiples of 32, so GameIcon draws them at exactly that size.
        for (int size : {64, 256}) {
            const QString path = QDir(iconDir).filePath(QString("orvane-%1.png").arg(size));
            if (!orv::assets::GameIcon(size).save(path, "PNG")) {
                std::fprintf(stderr, "orvane-assets: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
