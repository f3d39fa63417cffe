// The menu windows' pictures, from the game's artwork (each drawn once, then reused).
#include "menus/menu_pictures.h"


#include "art/menu_drawings.h"

namespace orv {

QImage LogoPicture()
{
    static const QImage logo = art::Logo();
    return logo;
}

QImage HeaderPicture(const QString& words) { return art::Header(words); }

QImage ButtonPicture(const QString& words, QSize size) { return art::Button(words, size); }

QImage StatusBackground() { return art::HeaderFrame({319, 55}); }

}  // namespace orv
