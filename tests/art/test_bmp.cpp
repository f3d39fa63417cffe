// The sheet writer: 24-bit Windows BMP files that read back to the same pixels.
#include "bmp.h"

#include "art/sheets.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

TEST(Bmp, WritesTwentyFourBitFilesThatReadBackExactly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Widths whose rows need 0, 1, 2 and 3 bytes of padding, and a real sheet.
    QImage odd(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) odd.setPixel(x, y, qRgb(x * 50, y * 100, 7 + x + y));
    // Widths 4, 5, 2 and 3 give 12, 15, 6 and 9 bytes of pixels per row, which need 0, 1, 2 and 3
    // bytes of padding to reach a multiple of four.
    const QImage images[] = {odd.copy(0, 0, 4, 3), odd, odd.copy(0, 0, 2, 3), odd.copy(0, 0, 3, 3),
                             orv::art::ItemSheet()};
    for (const QImage& image : images) {
        SCOPED_TRACE(image.width());
        // Each case writes over the same file name in the temporary directory.
        const QString path = dir.filePath(QStringLiteral("sheet.bmp"));
        ASSERT_TRUE(orv::assets::WriteBmp24(image, path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // 54 bytes is the 14-byte file header plus the 40-byte info header, which come before the
        // pixels.
        ASSERT_GE(bytes.size(), 54);
        EXPECT_EQ(bytes.left(2), QByteArray("BM"));
        // Offset 28 is the bits-per-pixel field of the info header.
        EXPECT_EQ(int(bytes[28]), 24);  // bits per pixel
        // Rows are rounded up to four bytes. Width 5 gives 15 bytes, rounded to 16, times 3 rows
        // is 48, so the file is 102 bytes.
        EXPECT_EQ(bytes.size(), 54 + ((image.width() * 3 + 3) / 4 * 4) * image.height());
        // Both sides are converted to RGB32 so that only pixel values are compared, not formats.
        EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(Bmp, RefusesNothingAndUnwritablePlaces)
{
    QTemporaryDir dir;
    EXPECT_FALSE(orv::assets::WriteBmp24(QImage(), dir.filePath(QStringLiteral("none.bmp"))));
    // A missing folder is not created, so the write fails.
    EXPECT_FALSE(orv::assets::WriteBmp24(QImage(2, 2, QImage::Format_RGB32), dir.filePath(QStringLiteral("missing/x.bmp"))));
}

}  // namespace
