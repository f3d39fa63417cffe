// Pictures of the game's modal dialogs: the decorative picture, the titles and the buttons.
#pragma once

#include <QImage>
#include <QString>

namespace orv {

QImage DialogPicture();                      // 201 x 309, at the left of every dialog
QImage DialogTitle(const QString& words);    // 320 x 55, the words in the framed lettering
QImage DialogButton(const QString& words);   // 200 x 34, the same lettering

}  // namespace orv
