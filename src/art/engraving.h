// Internal: the look shared by every menu and panel picture: dark ground, gold frame, gold letters.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace orv::art {

// A bold old-style serif for the lettering, at a size in pixels (falls back to DejaVu Serif).
QFont LetteringFont(double pixelSize, bool bold = true);

// A deep blue-black ground with a faint grain and darker corners.
void PaintDarkGround(QPainter& painter, const QRectF& rect, int seed, double brightness = 1.0);

enum class Bevel { Raised, Sunken };
// A bevelled gold frame `thickness` pixels wide inside `rect`, with a fine inner line and
// small ornaments in the corners.
void PaintGoldFrame(QPainter& painter, const QRectF& rect, double thickness, Bevel bevel = Bevel::Raised);

// How words too wide for their place are made to fit: a smaller size, or narrower letters.
enum class Fit { Shrink, Squeeze };
// Gold letters with a dark rim and a drop shadow, centred in `rect`; words wider than the
// rectangle less `margin` are fitted as `fit` says.
void PaintGoldText(QPainter& painter, const QString& words, const QRectF& rect, double pixelSize,
                   double dim = 1.0, double margin = 8, Fit fit = Fit::Shrink);

// A gold gradient running from light at `top` to dark at `bottom`.
QLinearGradient GoldGradient(double top, double bottom, double dim = 1.0);

enum class Crest { Realm, Merchant };
// The game's arms: a heater shield over crossed blades, centred at `centre`, about 60 x 80
// pixels at scale 1. The realm's shield bears a tower under a rising sun, the merchant's
// three gold coins (with a staff among the blades).
void PaintCrest(QPainter& painter, QPointF centre, double scale, Crest kind);

}  // namespace orv::art
