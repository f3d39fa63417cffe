// The drawing objects' link to the main window: entering the game and showing each frame.
#include "core/clock.h"
#include "gfx/surfaces.h"
#include "menus/startup.h"
#include "ui/frm_orvane.h"

namespace orv {

void InitDirectX()
{
    static bool releaseRegistered = false;
    if (!releaseRegistered) {
        AtGameDestroy(DestroyDirectX);
        releaseRegistered = true;
    }
    GameWindow().show();
    WatchScreenChanges();
    InitSurfaces();
}

void DrawFrame()
{
    SurfaceSet& surfaces = Surfaces();
    if (!surfaces.Created()) return;
    surfaces.Compose(GetTickCount());
    GameWindow().picScreen->ShowFrame(surfaces.BackBuffer());
}

}  // namespace orv
