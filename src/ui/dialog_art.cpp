// The dialogs' pictures from the game's artwork, each drawn once and then reused.
#include "ui/dialog_art.h"

#include "art/menu_drawings.h"

namespace orv {

QImage DialogPicture()
{
    static const QImage picture = art::DialogPicture();
    return picture;
}

QImage DialogTitle(const QString& words) { return art::Header(words); }

QImage DialogButton(const QString& words) { return art::Button(words, {200, 34}); }

}  // namespace orv
