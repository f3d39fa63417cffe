// Opaque and colour-keyed rectangle copies with clipping at the target's edges.
#include "gfx/blit.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {
namespace {

bool Is32Bit(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

// Four pixels at a time where SSE2 is there (every x86-64): the keyed copies are most of a frame.
void KeyedRow(std::uint32_t* dst, const std::uint32_t* src, int n)
{
    // Without SSE2, the scalar loop below handles every pixel.
    int i = 0;
#if defined(__SSE2__)
    // The mask drops the alpha byte, so the vector test matches IsKeyColour; key lanes become all
    // ones where the source is black.
    const __m128i rgb = _mm_set1_epi32(0x00ffffff);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i key = _mm_cmpeq_epi32(_mm_and_si128(s, rgb), zero);
        // This is a per-lane select: key lanes keep the destination pixel and the others take the
        // source pixel.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_and_si128(key, d), _mm_andnot_si128(key, s)));
    }
#endif
    // This handles the remaining n % 4 pixels.
    for (; i < n; ++i)
        if (!IsKeyColour(src[i])) dst[i] = src[i];
}

}  // namespace

PixelTarget TargetOf(QImage& image)
{
    // The stride comes from bytesPerLine rather than width, because scan lines may carry padding.
    if (image.isNull() || !Is32Bit(image)) return {};
    return {reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
            image.bytesPerLine() / 4};
}

PixelTarget WindowOf(const PixelTarget& target, int x, int y, int w, int h)
{
    // The window is the overlap of the requested rectangle with the target's own rectangle, in
    // drawing coordinates, with a negative w or h counted as 0. For example, on a 100-wide target
    // at origin 0, x = 90 and w = 20 give x0 = 90 and x1 = 100, so the window is 10 wide.
    const int x0 = std::max(x, target.originX), y0 = std::max(y, target.originY);
    const int x1 = std::min(x + std::max(w, 0), target.originX + target.width);
    const int y1 = std::min(y + std::max(h, 0), target.originY + target.height);
    if (!target.pixels || x0 >= x1 || y0 >= y1) return {};
    // The pixel pointer moves by the offset from the target's origin, while the origin becomes
    // (x0, y0), so callers keep drawing with unchanged coordinates.
    return {target.pixels + (y0 - target.originY) * target.stride + (x0 - target.originX), x1 - x0, y1 - y0,
            target.stride, x0, y0};
}

PixelSource SourceOf(const QImage& image)
{
    if (image.isNull() || !Is32Bit(image)) return {};
    return {reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(), image.height(),
            image.bytesPerLine() / 4};
}

std::vector<RowSpan> MakeRowSpans(const QImage& image)
{
    const PixelSource source = SourceOf(image);
    if (!source.pixels) return {};
    // The column count rounds up: a width of 40 gives 2 columns, the second only 8 pixels wide.
    const int columns = (source.width + SpanWidth - 1) / SpanWidth;
    std::vector<RowSpan> spans(static_cast<std::size_t>(source.height) * static_cast<std::size_t>(columns));
    for (int y = 0; y < source.height; ++y) {
        const std::uint32_t* row = source.pixels + y * source.stride;
        for (int c = 0; c < columns; ++c) {
            const int x0 = c * SpanWidth;
            const int n = std::min(SpanWidth, source.width - x0);
            // Key pixels are trimmed from both ends. A row that is all key leaves first == end ==
            // n. Keyed counts the key pixels left between them, so solid means the whole [first,
            // end) range can be copied without testing.
            int first = 0, end = n, keyed = 0;
            while (first < end && IsKeyColour(row[x0 + first])) ++first;
            while (end > first && IsKeyColour(row[x0 + end - 1])) --end;
            for (int i = first; i < end; ++i) keyed += IsKeyColour(row[x0 + i]);
            // first and end fit in a byte because n is at most SpanWidth.
            spans[static_cast<std::size_t>(y * columns + c)] =
                RowSpan{static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(end), keyed == 0};
        }
    }
    return spans;
}

void BltFast(const PixelTarget& target, long long x, long long y, const PixelSource& source, long long left,
             long long top, int w, int h, BlitMode mode)
{
    if (!target.pixels || !source.pixels || w <= 0 || h <= 0) return;
    // From here on, x and y are in the target's own pixel coordinates.
    x -= target.originX;
    y -= target.originY;
    // The source is never clipped, so a rectangle reaching past the source draws nothing at all.
    if (left < 0 || top < 0 || left + w > source.width || top + h > source.height) return;

    // Cut the destination to the target, moving the source corner along with it.
    const long long x0 = std::max<long long>(x, 0);
    const long long y0 = std::max<long long>(y, 0);
    const long long x1 = std::min<long long>(x + w, target.width);
    const long long y1 = std::min<long long>(y + h, target.height);
    if (x0 >= x1 || y0 >= y1) return;
    const int cols = static_cast<int>(x1 - x0);
    // The source corner moves by as much as was cut from the destination: x = -5 gives x0 = 0 and
    // reads from left + 5.
    const std::uint32_t* src = source.pixels + (top + (y0 - y)) * source.stride + (left + (x0 - x));
    std::uint32_t* dst = target.pixels + y0 * target.stride + x0;

    // Spans apply only when the rectangle starts on a column boundary and fits in one column, so
    // one RowSpan describes each row.
    if (mode == BlitMode::SourceKey && source.spans && left % SpanWidth == 0 && w <= SpanWidth) {
        // Only the non-key part of each row is read; solid rows are plain copies.
        const RowSpan* span = source.spans + (top + (y0 - y)) * source.spanColumns + left / SpanWidth;
        const int skip = static_cast<int>(x0 - x);  // columns cut off at the left
        for (long long row = y0; row < y1; ++row, src += source.stride, dst += target.stride, span += source.spanColumns) {
            // Span positions count from the column's start, which is the unclipped rectangle's
            // left. They are intersected with the visible range [skip, skip + cols): skip 3, cols
            // 10 and span [0, 20) give a = 3, b = 13, and 10 pixels are written at dst.
            const int a = std::max<int>(span->first, skip);
            const int b = std::min<int>(span->end, skip + cols);
            if (a >= b) continue;
            if (span->solid)
                std::memcpy(dst + (a - skip), src + (a - skip), static_cast<std::size_t>(b - a) * sizeof(std::uint32_t));
            else
                KeyedRow(dst + (a - skip), src + (a - skip), b - a);
        }
        return;
    }
    // This general path copies or key-tests every visible pixel of each row.
    for (long long row = y0; row < y1; ++row, src += source.stride, dst += target.stride) {
        if (mode == BlitMode::Opaque)
            std::memcpy(dst, src, static_cast<std::size_t>(cols) * sizeof(std::uint32_t));
        else
            KeyedRow(dst, src, cols);
    }
}

}  // namespace orv
