// Drawing the desktop icon from the sprite sheet.
#include "icon.h"

#include <QPainter>

#include <algorithm>

#include "art/sheets.h"

namespace orv::assets {

QImage GameIcon(int size)
{
    // Rounds down to a multiple of 32, and at least 32: 100 gives 96, and 20 gives 32.
    size = std::max(32, size / 32 * 32);
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    // One pixel of edge per 32 pixels of size: 256 gives 8.
    const int edge = std::max(1, size / 32);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(176, 124, 56));
    p.drawRoundedRect(icon.rect(), size / 8, size / 8);
    p.setBrush(QColor(8, 6, 14));
    // The corner radius shrinks by the same edge, so the inner curve stays parallel to the outer
    // one.
    p.drawRoundedRect(icon.rect().adjusted(edge, edge, -edge, -edge), size / 8 - edge, size / 8 - edge);

    // The sheet's black is its see-through colour.
    QImage figure = art::SpriteSheet().copy(0, 0, 32, 32).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < figure.height(); ++y)
        for (int x = 0; x < figure.width(); ++x)
            if ((figure.pixel(x, y) & 0xFFFFFF) == 0) figure.setPixel(x, y, 0);
    // Integer scaling only. At 256 the edge is 8 and the inner area 224, so the factor is 7 and
    // the figure 224 pixels. At 64 the edge is 2, the inner area 56 and the factor 1.
    const int inner = size - 4 * edge;
    const int factor = std::max(1, inner / 32);
    const QImage big = figure.scaled(32 * factor, 32 * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    p.drawImage((size - big.width()) / 2, (size - big.height()) / 2, big);
    return icon;
}

}  // namespace orv::assets
