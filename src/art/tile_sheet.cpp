// Assembles the tile sheet from the tile painters.
#include "art/catalogue.h"
#include "art/sheets.h"
#include "art/tile_art.h"

namespace orv::art {

QImage TileSheet()
{
    // The division rounds up, so a part-filled last row still gets space: 80 tiles over 7 columns
    // give (80 + 6) / 7 = 12 rows.
    const int rows = (tile::Count + tile::Columns - 1) / tile::Columns;
    QImage sheet(tile::Columns * PictureSize, rows * PictureSize, QImage::Format_RGB32);
    sheet.fill(qRgb(0, 0, 0));
    for (int n = 0; n < tile::Count; ++n) {
        Canvas t;
        // The painters are tried in order, and || stops at the first one that claims n. Numbers
        // that no painter claims leave their cell key black.
        const bool drawn = DrawGroundTile(n, t) || DrawWaterTile(n, t) || DrawBuildingTile(n, t) ||
                           DrawNatureTile(n, t);
        if (!drawn) continue;
        const int left = (n % tile::Columns) * PictureSize, top = (n / tile::Columns) * PictureSize;
        // Ground tiles are put in opaque. All other tiles are keyed, so their unpainted pixels
        // stay the key colour.
        if (tile::LayerOf(n) == tile::Layer::Ground)
            PutOpaque(sheet, left, top, t, qRgb(1, 1, 1));
        else
            PutKeyed(sheet, left, top, t);
    }
    return sheet;
}

}  // namespace orv::art
