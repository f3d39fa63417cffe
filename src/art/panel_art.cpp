// The side column of the game window: frame, crest, vitals words and button sockets.
#include "art/panel_art.h"

#include "art/engraving.h"

#include <QPainter>
#include <QPainterPath>

namespace orv::art {

namespace {
constexpr int PanelW = 128, PanelH = 384;

// A light parchment slot sunk into the panel, for a label to sit on.
void Slot(QPainter& p, const QRectF& r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient paper(r.topLeft(), r.bottomLeft());
    paper.setColorAt(0, QColor(232, 220, 188));
    paper.setColorAt(1, QColor(214, 198, 160));
    p.fillRect(r, paper);
    // Shadow inside the upper and left edges, light along the lower and right.
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), QColor(110, 84, 50));
    p.fillRect(QRectF(r.left(), r.top(), 1, r.height()), QColor(110, 84, 50));
    p.fillRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 1, 1), QColor(180, 160, 120));
    p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), QColor(250, 240, 214));
    p.fillRect(QRectF(r.right() - 1, r.top(), 1, r.height()), QColor(250, 240, 214));
    p.setPen(QPen(QColor(150, 110, 50), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(-1.5, -1.5, 0.5, 0.5));
    p.restore();
}

void Socket(QPainter& p, const QRectF& button)
{
    const QRectF r = button.adjusted(-3, -3, 3, 3);
    p.fillRect(r, QColor(8, 8, 14));
    PaintGoldFrame(p, r, 2, Bevel::Sunken);
    p.fillRect(button, QColor(14, 14, 24));
}

void Word(QPainter& p, const QString& word, double top)
{
    // One size for all three words; a wide one is narrowed rather than made smaller.
    PaintGoldText(p, word, QRectF(4, top - 1, 19, 19), 12, 1.0, 1, Fit::Squeeze);
}
}  // namespace

QImage SideColumn()
{
    QImage image(PanelW, PanelH, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF all(0, 0, PanelW, PanelH);
    PaintDarkGround(p, all, 17);
    PaintGoldFrame(p, all, 3);
    // The title label's slot, then the realm's crest in the open space below it.
    Slot(p, QRectF(6, 7, PanelW - 12, 19));
    PaintCrest(p, QPointF(64, 74), 0.6, Crest::Realm);
    // Vitals: the words on the left, the labels' slots to their right.
    const char* words[3] = {"HP", "MP", "SP"};
    for (int i = 0; i < 3; ++i) {
        Word(p, QString::fromLatin1(words[i]), VitalsTop[i]);
        Slot(p, QRectF(24, VitalsTop[i], PanelW - 24 - 4, 17));
    }
    // A gold rule between the vitals and the buttons.
    p.setPen(QPen(QColor(200, 150, 60), 1));
    p.drawLine(QPointF(14, 192.5), QPointF(PanelW - 14, 192.5));
    p.setPen(QPen(QColor(60, 36, 10), 1));
    p.drawLine(QPointF(14, 193.5), QPointF(PanelW - 14, 193.5));
    for (const int top : SocketTop)
        for (const int left : SocketLeft) Socket(p, QRectF(left, top, 42, 42));
    // A small ornament closing the column.
    p.setPen(QPen(QColor(60, 30, 8), 1));
    p.setBrush(GoldGradient(364, 376));
    QPainterPath gem;
    gem.moveTo(64, 364);
    gem.lineTo(70, 370);
    gem.lineTo(64, 376);
    gem.lineTo(58, 370);
    gem.closeSubpath();
    p.drawPath(gem);
    p.setPen(QPen(QColor(200, 150, 60), 1));
    p.drawLine(QPointF(22, 370.5), QPointF(54, 370.5));
    p.drawLine(QPointF(74, 370.5), QPointF(106, 370.5));
    return image;
}

}  // namespace orv::art
