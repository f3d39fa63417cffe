// The game view's text: a fixed-pitch font of 8-pixel cells, drawn from pre-rendered glyphs.
#pragma once

#include <QFont>
#include <QRgb>

#include <array>
#include <cstdint>
#include <string_view>

#include "gfx/blit.h"

namespace orv {

// The 256 single-byte characters of a font, each reduced to an 8-pixel-wide bit pattern
// once, so that drawing text is a few stores per row instead of a trip through the text
// engine. Glyph pixels beyond the 8-pixel cell are cut.
class GlyphFont {
public:
    static constexpr int Advance = 8;  // every character, so texts are placed by count
    static constexpr int MaxHeight = 32;

    // An empty font (every glyph blank); also what any font gives without a QGuiApplication.
    GlyphFont() = default;
    explicit GlyphFont(const QFont& font);

    int Height() const { return height_; }
    // Bit 7 is the cell's leftmost pixel.
    std::uint8_t Row(unsigned char c, int row) const { return rows_[c][static_cast<std::size_t>(row)]; }

    // Draws text with the top-left of its first cell at (x, y), only the glyph pixels (the
    // background stays), each character one cell further right. Pixels outside the target
    // are left out.
    void Draw(const PixelTarget& target, long long x, long long y, std::string_view text, QRgb colour) const;
    // What drawing the text in black at (x + 2, y + 2), again at (x + 1, y + 1), then in
    // colour at (x, y) gives, in one pass over the pixels.
    void DrawShadowed(const PixelTarget& target, long long x, long long y, std::string_view text, QRgb colour) const;

private:
    void Paint(const PixelTarget& target, long long x, long long y, std::string_view text, QRgb colour,
               bool shadowed) const;

    int height_ = 0;
    std::array<std::array<std::uint8_t, MaxHeight>, 256> rows_{};
};

// The font a face name and cell height give. "Fixedsys", which this platform lacks, is
// Unifont at 16 pixels: 8 pixels per character, as the game's texts are placed.
QFont FontFor(std::string_view face, int height);

// Creates GameFont; until it is called GameFont is FontFor("Fixedsys", 18).
void SetFont(std::string_view face, int height);
const GlyphFont& GameFont();

// The text in black at (x + 2, y + 2), again at (x + 1, y + 1), then in colour at (x, y).
void DrawShadowText(const PixelTarget& target, long long x, long long y, std::string_view text, QRgb colour);

}  // namespace orv
