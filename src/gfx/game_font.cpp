// Glyph patterns of the game font and shadowed text.
#include "gfx/game_font.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {
namespace {

constexpr std::uint32_t Opaque = 0xff000000u;

// One 8-pixel cell row: ink where inkBits has a bit, shade where shadeBits has one (the two
// never overlap), the rest untouched. Bit 7 is the leftmost pixel.
#if defined(__SSE2__)
struct CellMasks {
    alignas(16) std::uint32_t lanes[256][8];
    CellMasks()
    {
        for (int bits = 0; bits < 256; ++bits)
            for (int col = 0; col < 8; ++col) lanes[bits][col] = (bits & (0x80 >> col)) ? 0xffffffffu : 0u;
    }
};

void StoreCellRow(std::uint32_t* out, unsigned inkBits, std::uint32_t ink, unsigned shadeBits, std::uint32_t shade)
{
    static const CellMasks masks;
    const __m128i inkColour = _mm_set1_epi32(static_cast<int>(ink));
    const __m128i shadeColour = _mm_set1_epi32(static_cast<int>(shade));
    const auto* inkMask = reinterpret_cast<const __m128i*>(masks.lanes[inkBits]);
    const auto* shadeMask = reinterpret_cast<const __m128i*>(masks.lanes[shadeBits]);
    auto* at = reinterpret_cast<__m128i*>(out);
    for (int half = 0; half < 2; ++half) {
        const __m128i mi = _mm_load_si128(inkMask + half);
        const __m128i ms = _mm_load_si128(shadeMask + half);
        const __m128i d = _mm_loadu_si128(at + half);
        const __m128i painted = _mm_or_si128(_mm_and_si128(mi, inkColour), _mm_and_si128(ms, shadeColour));
        _mm_storeu_si128(at + half, _mm_or_si128(painted, _mm_andnot_si128(_mm_or_si128(mi, ms), d)));
    }
}
#else
void StoreCellRow(std::uint32_t* out, unsigned inkBits, std::uint32_t ink, unsigned shadeBits, std::uint32_t shade)
{
    for (int col = 0; col < 8; ++col) {
        if (inkBits & (0x80u >> col)) out[col] = ink;
        else if (shadeBits & (0x80u >> col)) out[col] = shade;
    }
}
#endif

// The same for a cell partly outside the target: only columns inside [0, width) are written.
void StoreClippedCellRow(std::uint32_t* line, long long cx, int width, unsigned inkBits, std::uint32_t ink,
                         unsigned shadeBits, std::uint32_t shade)
{
    for (int col = 0; col < 8; ++col) {
        const long long px = cx + col;
        if (px < 0 || px >= width) continue;
        if (inkBits & (0x80u >> col)) line[px] = ink;
        else if (shadeBits & (0x80u >> col)) line[px] = shade;
    }
}

std::unique_ptr<GlyphFont>& GameFontSlot()
{
    static std::unique_ptr<GlyphFont> font;
    return font;
}

}  // namespace

GlyphFont::GlyphFont(const QFont& font)
{
    // Text output needs the font database of a GUI application; without one, text stays blank.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    const QFontMetrics metrics(font);
    height_ = std::clamp(metrics.height(), 1, MaxHeight);
    // Twice the cell's width, so a glyph reaching past its cell is cut here rather than wrapped.
    QImage cell(2 * Advance, height_, QImage::Format_RGB32);
    for (int c = 0; c < 256; ++c) {
        cell.fill(Qt::black);
        {
            QPainter painter(&cell);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(0, metrics.ascent(), QString(QChar(static_cast<char16_t>(c))));
        }
        for (int row = 0; row < height_; ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(cell.constScanLine(row));
            std::uint8_t bits = 0;
            for (int col = 0; col < Advance; ++col)
                if (qGray(line[col]) >= 128) bits |= static_cast<std::uint8_t>(0x80 >> col);
            rows_[static_cast<std::size_t>(c)][static_cast<std::size_t>(row)] = bits;
        }
    }
}

void GlyphFont::Paint(const PixelTarget& target, long long x, long long y, std::string_view text, QRgb colour,
                      bool shadowed) const
{
    if (!target.pixels || height_ == 0 || text.empty()) return;
    x -= target.originX;
    y -= target.originY;
    const std::uint32_t ink = colour | Opaque;
    const std::uint32_t shade = qRgb(0, 0, 0) | Opaque;
    const auto length = static_cast<long long>(text.size());
    // The shadow reaches two pixels right of the last cell: one more cell for it.
    const long long cells = length + (shadowed ? 1 : 0);
    const long long rows = height_ + (shadowed ? 2 : 0);
    const long long firstRow = std::max<long long>(0, -y);
    const long long endRow = std::min<long long>(rows, target.height - y);
    if (x >= target.width || firstRow >= endRow) return;
    const long long firstCell = x >= 0 ? 0 : (-x) / Advance;
    const long long endCell = std::min<long long>(cells, (target.width - x + Advance - 1) / Advance);
    if (firstCell >= endCell) return;
    const auto* chars = reinterpret_cast<const unsigned char*>(text.data());

    for (long long row = firstRow; row < endRow; ++row) {
        // Which glyph rows meet this pixel row: the glyph's own, and the two its shadow comes from.
        const bool own = row < height_;
        const bool down1 = shadowed && row >= 1 && row - 1 < height_;
        const bool down2 = shadowed && row >= 2 && row - 2 < height_;
        const auto r0 = static_cast<std::size_t>(row), r1 = r0 - 1, r2 = r0 - 2;
        // The shadow of a character as 16 bits: its own cell above, the next cell below.
        auto shadowOf = [&](unsigned char c) -> unsigned {
            return (down1 ? unsigned{rows_[c][r1]} << 7 : 0u) | (down2 ? unsigned{rows_[c][r2]} << 6 : 0u);
        };
        std::uint32_t* line = target.pixels + (y + row) * target.stride;
        // Every black pass is drawn before the coloured one, so the colour always wins.
        unsigned spill = firstCell > 0 && firstCell - 1 < length ? shadowOf(chars[firstCell - 1]) & 0xffu : 0u;
        for (long long cell = firstCell; cell < endCell; ++cell) {
            unsigned inkBits = 0, cellShadow = 0;
            if (cell < length) {
                const unsigned char c = chars[cell];
                inkBits = own ? rows_[c][r0] : 0u;
                cellShadow = shadowOf(c);
            }
            const unsigned shadeBits = ((cellShadow >> 8) | spill) & ~inkBits & 0xffu;
            spill = cellShadow & 0xffu;
            if ((inkBits | shadeBits) == 0) continue;
            const long long cx = x + cell * Advance;
            if (cx >= 0 && cx + Advance <= target.width)
                StoreCellRow(line + cx, inkBits, ink, shadeBits, shade);
            else
                StoreClippedCellRow(line, cx, target.width, inkBits, ink, shadeBits, shade);
        }
    }
}

void GlyphFont::Draw(const PixelTarget& target, long long x, long long y, std::string_view text, QRgb colour) const
{
    Paint(target, x, y, text, colour, false);
}

void GlyphFont::DrawShadowed(const PixelTarget& target, long long x, long long y, std::string_view text,
                             QRgb colour) const
{
    Paint(target, x, y, text, colour, true);
}

QFont FontFor(std::string_view face, int height)
{
    QFont font;
    if (face == "Fixedsys") {
        font.setFamily("Unifont");
        font.setPixelSize(16);
    } else {
        font.setFamily(QString::fromLatin1(face.data(), static_cast<qsizetype>(face.size())));
        font.setPixelSize(std::clamp(height, 1, GlyphFont::MaxHeight));
    }
    font.setStyleHint(QFont::TypeWriter);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void SetFont(std::string_view face, int height) { GameFontSlot() = std::make_unique<GlyphFont>(FontFor(face, height)); }

const GlyphFont& GameFont()
{
    if (!GameFontSlot()) SetFont("Fixedsys", 18);
    return *GameFontSlot();
}

void DrawShadowText(const PixelTarget& target, long long x, long long y, std::string_view text, QRgb colour)
{
    GameFont().DrawShadowed(target, x, y, text, colour);
}

}  // namespace orv
