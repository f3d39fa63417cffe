// A 24-bit BMP writer: Qt's own writer does not promise the bit depth the client's loader expects.
#include "bmp.h"

#include <QSaveFile>

#include <cstdint>
#include <vector>

namespace orv::assets {

namespace {
// Little-endian, as BMP requires: 0x1234 is written as 0x34, then 0x12.
void Put16(std::vector<char>& out, std::uint16_t v)
{
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}
// Little-endian, lowest byte first.
void Put32(std::vector<char>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
}  // namespace

bool WriteBmp24(const QImage& source, const QString& path)
{
    if (source.isNull()) return false;
    // RGB32 makes every scanline an array of QRgb; alpha is dropped.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const std::uint32_t w = std::uint32_t(image.width()), h = std::uint32_t(image.height());
    // Each row is rounded up to a multiple of 4 bytes: width 5 gives 15 bytes, padded to 16.
    const std::uint32_t stride = (w * 3 + 3) & ~3u;
    const std::uint32_t pixels = stride * h;
    std::vector<char> out;
    out.reserve(54 + pixels);
    // File header, then the 40-byte information header.
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + pixels);
    Put32(out, 0);
    // Pixel data starts after the 14-byte file header and the 40-byte information header.
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, w);
    // A positive height marks the rows as bottom-up, which is why the loop below starts at the
    // last row.
    Put32(out, h);
    Put16(out, 1);
    Put16(out, 24);
    // Compression 0: uncompressed.
    Put32(out, 0);
    Put32(out, pixels);
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // The bytes go in blue, green, red order.
    for (int y = int(h) - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (std::uint32_t x = 0; x < w; ++x) {
            out.push_back(char(qBlue(row[x])));
            out.push_back(char(qGreen(row[x])));
            out.push_back(char(qRed(row[x])));
        }
        for (std::uint32_t pad = w * 3; pad < stride; ++pad) out.push_back(0);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(out.data(), qint64(out.size())) != qint64(out.size())) return false;
    return file.commit();
}

}  // namespace orv::assets
