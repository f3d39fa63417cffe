// The three picture sheets the world is drawn from, and where they are found.
#pragma once

#include <QImage>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/blit.h"

namespace orv {

inline constexpr std::string_view TilesFile = "tiles.bmp";
inline constexpr std::string_view SpritesFile = "sprites.bmp";
inline constexpr std::string_view ItemsFile = "items.bmp";
inline constexpr std::array<std::string_view, 3> SheetFiles = {TilesFile, SpritesFile, ItemsFile};

// One sheet in the blits' format (Format_RGB32), with the spans of its non-key pixels so
// keyed blits skip what is transparent. A null sheet draws nothing.
class Sheet {
public:
    Sheet() = default;
    explicit Sheet(const QImage& image);  // converted from any format

    const QImage& Image() const { return image_; }
    bool IsNull() const { return image_.isNull(); }
    PixelSource Source() const;

private:
    QImage image_;
    std::vector<RowSpan> spans_;
};

struct Sheets {
    Sheet tiles;
    Sheet sprites;
    Sheet items;
};

Sheets MakeSheets(const QImage& tiles, const QImage& sprites, const QImage& items);

// The sheet files that are not in folder (all three are checked), in the order tiles,
// sprites, items. Empty when all are there.
std::vector<std::string> MissingSheets(const std::string& folder);

// Loads the three files from folder. A file that is missing or is no readable picture
// gives a null sheet, from which nothing is drawn.
Sheets LoadSheets(const std::string& folder);

}  // namespace orv
