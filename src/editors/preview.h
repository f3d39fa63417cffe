// The editors' picture previews: one 32 x 32 block copied out of a picture sheet.
#pragma once

#include <QImage>

#include <string_view>

namespace orv {

inline constexpr int PreviewSize = 32;

// A sheet file from the executable's folder, as 32-bit pixels; a null image when the file
// is missing or is no readable picture (the preview then stays blank).
QImage LoadPreviewSheet(std::string_view fileName);

// The 32 x 32 block at (left, top) of the sheet, copied plainly (black pixels included).
// A block that does not lie wholly inside the sheet, or a null sheet, gives a black block.
QImage PreviewBlock(const QImage& sheet, long long left, long long top);

// Where the item editor's and NPC editor's previews take their block: picture n of the item
// sheet's one column; the standing frame facing down of sprite n (the fourth frame of its row).
inline constexpr long long ItemPreviewLeft = 0;
inline constexpr long long SpritePreviewLeft = 3 * PreviewSize;
inline long long PreviewTop(long long row) { return row * PreviewSize; }

}  // namespace orv
