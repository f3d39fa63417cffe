// The menu windows' pictures.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace orv {

QImage LogoPicture();                                   // 201 x 309
QImage HeaderPicture(const QString& words);             // 320 x 55
QImage ButtonPicture(const QString& words, QSize size); // 320 x 55 or 200 x 34
QImage StatusBackground();                              // 319 x 55, the header frame without words

}  // namespace orv
