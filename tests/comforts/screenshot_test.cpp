// Scaling the frame by repeating pixels, and screenshots that hold exactly the shown frame.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "gfx/screenshot.h"

namespace orv::test {
namespace {

// Every pixel different from its neighbours, so a shifted or smoothed copy cannot pass.
QImage PatternFrame(int width = 512, int height = 384)
{
    QImage frame(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) frame.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, (x ^ y) & 255));
    return frame;
}

// True when scaled holds each pixel of frame as a scale x scale block, up to the last edge.
bool IsRepeated(const QImage& frame, const QImage& scaled, int scale)
{
    if (scaled.size() != frame.size() * scale) return false;
    for (int y = 0; y < scaled.height(); ++y)
        for (int x = 0; x < scaled.width(); ++x)
            if ((scaled.pixel(x, y) & 0xFFFFFF) != (frame.pixel(x / scale, y / scale) & 0xFFFFFF)) return false;
    return true;
}

TEST(ScaleFrame, RepeatsEachPixelAtEveryScale)
{
    const QImage frame = PatternFrame();
    for (int scale : {1, 2, 3}) EXPECT_TRUE(IsRepeated(frame, ScaleFrame(frame, scale), scale)) << scale;
    // Below 1 counts as 1; nothing stays nothing.
    EXPECT_TRUE(IsRepeated(frame, ScaleFrame(frame, 0), 1));
    EXPECT_TRUE(ScaleFrame(QImage(), 2).isNull());
}

TEST(Screenshot, ThePngHoldsTheFrameAtTheScaleAndIsNamedByTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("pictures/screenshots");  // made when missing
    const QDateTime when(QDate(2026, 12, 13), QTime(2, 45, 7));
    const QImage frame = PatternFrame();
    for (int scale : {1, 2, 3}) {
        const auto path = SaveScreenshot(frame, scale, folder, when);
        ASSERT_TRUE(path) << scale;
        const QImage saved(*path, "PNG");
        EXPECT_TRUE(IsRepeated(frame, saved, scale)) << scale;
    }
    // The same second again: no file is overwritten.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
        (QStringList{"orvane-2026-12-13_02-45-07-2.png", "orvane-2026-12-13_02-45-07-3.png", "orvane-2026-12-13_02-45-07.png"}));
}

TEST(Screenshot, NothingIsWrittenWithoutAFrameOrAFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime when = QDateTime::currentDateTime();
    EXPECT_FALSE(SaveScreenshot(QImage(), 1, dir.path(), when));
    // A file where the folder should be.
    QFile blocker(dir.filePath("taken"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(SaveScreenshot(PatternFrame(8, 8), 1, dir.filePath("taken"), when));
    EXPECT_FALSE(SaveScreenshot(PatternFrame(8, 8), 1, dir.filePath("taken/below"), when));
}

TEST(Screenshot, TheFolderIsCalledScreenshots)
{
    EXPECT_TRUE(ScreenshotFolder().endsWith("/screenshots"));
}

}  // namespace
}  // namespace orv::test
