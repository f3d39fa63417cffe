// Pictures of the menu windows and dialogs: the logo, header pictures and picture buttons.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace orv::art {

// All pictures are Format_RGB32 and come out with the same pixels on every call.

// The logo at the left of every menu window, 201 x 309: title, crest and a night landscape.
QImage Logo();
// The picture at the left of the trade, repair and training dialogs, 201 x 309.
QImage DialogPicture();

// A header of 320 x 55: the words in gold lettering inside the gold frame on a dark ground.
QImage Header(const QString& words);
// The same frame and ground without words, at any size (the status window uses 319 x 55).
// An empty size gives a null image.
QImage HeaderFrame(QSize size);

// How a picture button is shown: at rest, under the pointer, or held down.
enum class ButtonLook { Normal, Hover, Pressed };
// A picture button at any size (menus use 320 x 55 and 200 x 34) with its words in the
// same lettering; the words shrink to fit. An empty size gives a null image.
QImage Button(const QString& words, QSize size, ButtonLook look = ButtonLook::Normal);

}  // namespace orv::art
