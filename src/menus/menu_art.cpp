// The menu windows' pictures (plain stand-ins until the game's artwork is drawn).
#include "menus/menu_art.h"

#include <QPainter>

namespace orv {
namespace {
// Every picture is the same frame: a dark fill, a border one pixel in from the edge, and the words
// centred. They are drawn in 18 point when the picture is taller than 40 pixels (the 55-high
// headers) and in 12 point otherwise (the 34-high buttons).
QImage Framed(QSize size, const QString& words)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 16, 28));
    QPainter p(&image);
    p.setPen(QColor(150, 120, 60));
    p.drawRect(1, 1, size.width() - 3, size.height() - 3);
    p.setPen(QColor(220, 200, 150));
    QFont font("DejaVu Serif", size.height() > 40 ? 18 : 12, QFont::Bold);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, words);
    return image;
}
}  // namespace

QImage LogoPicture() { return Framed({201, 309}, "Orvane\nOnline"); }
QImage HeaderPicture(const QString& words) { return Framed({320, 55}, words); }
QImage ButtonPicture(const QString& words, QSize size) { return Framed(size, words); }
QImage StatusBackground() { return Framed({319, 55}, QString()); }

}  // namespace orv
