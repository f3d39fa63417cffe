// Header pictures and picture buttons of the menus and dialogs.
#include "art/menu_drawings.h"

#include "art/engraving.h"

#include <QPainter>
#include <QPainterPath>

namespace orv::art {

namespace {
// The frame is thicker on the large pictures so it keeps its weight.
double FrameWidth(QSize size) { return size.height() >= 48 ? 4 : 3; }

void PaintOrnament(QPainter& p, QPointF at)
{
    // A gold diamond between two short rules, at each end of a header.
    QPainterPath diamond;
    diamond.moveTo(at + QPointF(0, -5));
    diamond.lineTo(at + QPointF(4, 0));
    diamond.lineTo(at + QPointF(0, 5));
    diamond.lineTo(at + QPointF(-4, 0));
    diamond.closeSubpath();
    p.setPen(QPen(QColor(50, 28, 8), 1));
    p.setBrush(GoldGradient(at.y() - 5, at.y() + 5));
    p.drawPath(diamond);
    p.setPen(QPen(QColor(200, 150, 60), 1));
    p.drawLine(at + QPointF(-9, 0.5), at + QPointF(-6, 0.5));
    p.drawLine(at + QPointF(6, 0.5), at + QPointF(9, 0.5));
}
}  // namespace

QImage HeaderFrame(QSize size)
{
    if (size.isEmpty()) return QImage();
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    const QRectF r(0, 0, size.width(), size.height());
    PaintDarkGround(p, r, 7);
    PaintGoldFrame(p, r, FrameWidth(size));
    return image;
}

QImage Header(const QString& words)
{
    QImage image = HeaderFrame(QSize(320, 55));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    PaintGoldText(p, words, QRectF(30, 6, 260, 43), 29);
    PaintOrnament(p, QPointF(20, 27));
    PaintOrnament(p, QPointF(300, 27));
    return image;
}

QImage Button(const QString& words, QSize size, ButtonLook look)
{
    if (size.isEmpty()) return QImage();
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r(0, 0, size.width(), size.height());
    const double brightness = look == ButtonLook::Hover ? 1.45 : (look == ButtonLook::Pressed ? 0.7 : 1.0);
    PaintDarkGround(p, r, 9, brightness);
    // A soft lit dome across the button makes it read as something to press.
    if (look != ButtonLook::Pressed) {
        QLinearGradient dome(0, 0, 0, size.height());
        dome.setColorAt(0, QColor(255, 255, 255, look == ButtonLook::Hover ? 40 : 24));
        dome.setColorAt(0.5, QColor(255, 255, 255, 0));
        p.fillRect(r, dome);
    }
    const double t = FrameWidth(size);
    PaintGoldFrame(p, r, t, look == ButtonLook::Pressed ? Bevel::Sunken : Bevel::Raised);
    const double shift = look == ButtonLook::Pressed ? 1 : 0;
    const double pixels = size.height() * (size.height() >= 48 ? 0.5 : 0.56);
    PaintGoldText(p, words, r.adjusted(t + 6 + shift, t + shift, -t - 6 + shift, -t + shift), pixels,
                  look == ButtonLook::Pressed ? 0.8 : (look == ButtonLook::Hover ? 1.1 : 1.0));
    return image;
}

}  // namespace orv::art
