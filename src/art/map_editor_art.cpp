// The map editor's pictures, in the game's dark ground and gold.
#include "art/map_editor_art.h"

#include <QPainter>

#include "art/engraving.h"

namespace orv::art {

QImage MapEditorPanelPicture(QSize size, const std::vector<QRect>& sockets, int ruleY)
{
    // An empty size returns a null image before any QPainter is opened on it.
    if (size.isEmpty()) return QImage();
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    const QRectF r(0, 0, size.width(), size.height());
    PaintDarkGround(p, r, 13);
    PaintGoldFrame(p, r, 3);
    for (const QRect& socket : sockets) {
        // Each socket gets a black fill and a 2-px sunken gold frame 3 px outside its rectangle;
        // e.g. socket (10, 10, 40, 40) is framed over (7, 7, 46, 46).
        const QRectF around = QRectF(socket).adjusted(-3, -3, 3, 3);
        p.fillRect(around, Qt::black);
        PaintGoldFrame(p, around, 2, Bevel::Sunken);
    }
    // A ruleY of 0 or less draws no rule.
    if (ruleY > 0) {
        p.setRenderHint(QPainter::Antialiasing, true);
        // The gradient runs from x 8 to width - 8, transparent at both ends and nearly opaque gold
        // in the middle. The rule is two 1-px rows: gold at ruleY, then a translucent black shadow
        // just below it.
        QLinearGradient rule(8, 0, size.width() - 8, 0);
        rule.setColorAt(0, QColor(176, 124, 56, 0));
        rule.setColorAt(0.5, QColor(236, 190, 84, 220));
        rule.setColorAt(1, QColor(176, 124, 56, 0));
        p.fillRect(QRectF(10, ruleY, size.width() - 20, 1), rule);
        p.fillRect(QRectF(10, ruleY + 1, size.width() - 20, 1), QColor(0, 0, 0, 120));
    }
    return image;
}

QImage MapDialogPicture(QSize size)
{
    if (size.isEmpty()) return QImage();
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    const QRectF r(0, 0, size.width(), size.height());
    PaintDarkGround(p, r, 17);
    PaintGoldFrame(p, r, 2);
    return image;
}

}  // namespace orv::art
