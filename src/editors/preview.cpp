// Copying preview blocks out of the picture sheets.
#include "editors/preview.h"

#include <QPainter>
#include <QString>

#include "platform/paths.h"
#include "platform/text.h"

namespace orv {

QImage LoadPreviewSheet(std::string_view fileName)
{
    QImage sheet(ToQString(AppPath(fileName)));
    // A file that fails to load gives a null image; a readable one is converted to RGB32 so blocks
    // can be copied without format changes.
    return sheet.isNull() ? QImage() : sheet.convertToFormat(QImage::Format_RGB32);
}

QImage PreviewBlock(const QImage& sheet, long long left, long long top)
{
    QImage block(PreviewSize, PreviewSize, QImage::Format_RGB32);
    // Filled black first, so a block outside the sheet comes back black.
    block.fill(Qt::black);
    // The bounds are tested in long long before the values are narrowed to int for drawImage, so
    // the casts cannot overflow.
    const bool inside = !sheet.isNull() && left >= 0 && top >= 0 && left + PreviewSize <= sheet.width()
        && top + PreviewSize <= sheet.height();
    if (!inside) return block;
    QPainter painter(&block);
    // Source mode copies the pixels exactly, with no blending against the black fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, sheet, static_cast<int>(left), static_cast<int>(top), PreviewSize, PreviewSize);
    return block;
}

}  // namespace orv
