// The blits: opaque and keyed copies, cut at the target's edges, nothing from outside a sheet.
#include <gtest/gtest.h>

#include <QImage>

#include "gfx/blit.h"
#include "gfx/picture_sheets.h"
#include "gfx/render/render_fixture.h"

namespace orv {
namespace {

constexpr QRgb Canvas = qRgb(9, 9, 9);
constexpr QRgb Paint = qRgb(200, 100, 50);

QImage CanvasImage(int w = 64, int h = 48)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Canvas);
    return image;
}

// A 4 x 4 source: Paint everywhere but a black pixel at (1, 1).
QImage Source()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Paint);
    image.setPixel(1, 1, qRgb(0, 0, 0));
    return image;
}

TEST(Blit, OpaqueCopiesBlackAndKeyedLeavesItOut)
{
    const QImage source = Source();
    for (const auto& [mode, expectedAtHole] : {std::pair{BlitMode::Opaque, qRgb(0, 0, 0)}, std::pair{BlitMode::SourceKey, Canvas}}) {
        QImage target = CanvasImage();
        BltFast(TargetOf(target), 10, 20, SourceOf(source), 0, 0, 4, 4, mode);
        EXPECT_EQ(test::At(target, 11, 21), expectedAtHole & 0xffffffu);
        EXPECT_EQ(test::Find(target, Paint), QRect(10, 20, 4, 4));
        EXPECT_EQ(test::At(target, 9, 20), Canvas & 0xffffffu);
    }
}

TEST(Blit, KeyIgnoresTheAlphaByte)
{
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgba(0, 0, 0, 255));
    source.setPixel(1, 0, qRgba(0, 0, 1, 0));
    QImage target = CanvasImage();
    BltFast(TargetOf(target), 0, 0, SourceOf(source), 0, 0, 2, 1, BlitMode::SourceKey);
    EXPECT_EQ(test::At(target, 0, 0), Canvas & 0xffffffu);
    EXPECT_EQ(test::At(target, 1, 0), qRgb(0, 0, 1) & 0xffffffu);
}

TEST(Blit, DestinationIsCutAtEveryEdge)
{
    const QImage source = Source();
    struct Case {
        int x, y;
        QRect painted;
    };
    const Case cases[] = {
        {-2, -3, QRect(0, 0, 2, 1)},  {62, 5, QRect(62, 5, 2, 4)}, {5, 46, QRect(5, 46, 4, 2)},
        {63, 47, QRect(63, 47, 1, 1)}, {64, 0, QRect()},           {0, -4, QRect()},
        {-4, 10, QRect()},
    };
    for (const Case& c : cases) {
        // A target inside a larger buffer shows any write past its edges.
        QImage big(66, 50, QImage::Format_RGB32);
        big.fill(Canvas);
        PixelTarget target = TargetOf(big);
        target.pixels += big.bytesPerLine() / 4 + 1;
        target.width = 64;
        target.height = 48;
        BltFast(target, c.x, c.y, SourceOf(source), 0, 0, 4, 4, BlitMode::Opaque);
        const QRect painted = test::Find(big, Paint);
        if (c.painted.isEmpty())
            EXPECT_TRUE(painted.isEmpty()) << c.x << "," << c.y;
        else
            EXPECT_EQ(painted, c.painted.translated(1, 1)) << c.x << "," << c.y;
    }
}

TEST(Blit, SourceRectangleOutsideTheSheetDrawsNothing)
{
    const QImage source = Source();
    for (const auto& [left, top] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -4}, std::pair{4, 0}}) {
        QImage target = CanvasImage();
        BltFast(TargetOf(target), 0, 0, SourceOf(source), left, top, 4, 4, BlitMode::Opaque);
        EXPECT_TRUE(test::Find(target, Paint).isEmpty()) << left << "," << top;
    }
    // A null sheet or an image of another format is nothing to draw from or into.
    QImage target = CanvasImage();
    BltFast(TargetOf(target), 0, 0, SourceOf(QImage()), 0, 0, 4, 4, BlitMode::Opaque);
    QImage indexed(8, 8, QImage::Format_Indexed8);
    EXPECT_EQ(TargetOf(indexed).pixels, nullptr);
    EXPECT_EQ(SourceOf(indexed).pixels, nullptr);
    EXPECT_TRUE(test::Find(target, Paint).isEmpty());
}

TEST(Blit, SheetsOfAnyFormatAreConvertedKeepingBlack)
{
    QImage rgb(2, 1, QImage::Format_RGB888);
    rgb.setPixel(0, 0, qRgb(0, 0, 0));
    rgb.setPixel(1, 0, Paint);
    const Sheets sheets = MakeSheets(rgb, rgb, QImage());
    EXPECT_EQ(sheets.tiles.Image().format(), QImage::Format_RGB32);
    EXPECT_TRUE(sheets.items.IsNull());
    EXPECT_EQ(sheets.items.Source().pixels, nullptr);
    QImage target = CanvasImage();
    BltFast(TargetOf(target), 0, 0, sheets.tiles.Source(), 0, 0, 2, 1, BlitMode::SourceKey);
    EXPECT_EQ(test::At(target, 0, 0), Canvas & 0xffffffu);
    EXPECT_EQ(test::At(target, 1, 0), Paint & 0xffffffu);
}

TEST(Blit, SpansSkipOnlyWhatIsTransparent)
{
    // A sheet of two 32-pixel columns and a partial third, with random key pixels, rows all
    // key, rows without key, and a picture of each kind.
    QImage image(80, 64, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool key = y % 7 == 0 || (y % 5 != 0 && next() % 3 == 0);
            image.setPixel(x, y, key ? qRgb(0, 0, 0) : qRgb(1 + next() % 250, next() % 256, next() % 256));
        }
    const Sheet sheet(image);
    ASSERT_NE(sheet.Source().spans, nullptr);
    PixelSource plain = sheet.Source();
    plain.spans = nullptr;

    const QImage canvas = CanvasImage(100, 90);
    for (int left : {0, 32})
        for (int top : {0, 7, 32})
            for (const auto& [x, y] : {std::pair{10, 10}, std::pair{-5, 3}, std::pair{80, 70}, std::pair{-31, -31}, std::pair{99, 0}}) {
                QImage withSpans = canvas, without = canvas;
                BltFast(TargetOf(withSpans), x, y, sheet.Source(), left, top, 32, 32, BlitMode::SourceKey);
                BltFast(TargetOf(without), x, y, plain, left, top, 32, 32, BlitMode::SourceKey);
                EXPECT_EQ(withSpans, without) << left << "," << top << " at " << x << "," << y;
            }
    // The partial column at the right edge cannot hold a whole picture.
    QImage target = canvas;
    BltFast(TargetOf(target), 0, 0, sheet.Source(), 64, 0, 32, 32, BlitMode::SourceKey);
    EXPECT_EQ(target, canvas);
}

}  // namespace
}  // namespace orv
