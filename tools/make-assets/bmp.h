// Writing pictures as Windows BMP files with 24 bits per pixel.
#pragma once

#include <QImage>
#include <QString>

namespace orv::assets {

// Writes `image` as an uncompressed 24-bit BMP (rows bottom-up, padded to 4 bytes), through
// a temporary file renamed into place. Returns false and leaves any old file when writing fails.
bool WriteBmp24(const QImage& image, const QString& path);

}  // namespace orv::assets
