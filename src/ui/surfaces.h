// The drawing objects: the back buffer and the three picture sheets beside the executable.
#pragma once

#include <QImage>

#include "gfx/surface_set.h"

namespace orv {

// Checks that tiles.bmp, sprites.bmp and items.bmp are all there (else the message box and
// GameDestroy, before anything is created), then creates the back buffer and loads the sheets,
// replacing earlier ones.
void InitSurfaces();
// True when the surfaces must be restored (then the loop calls RestoreSurfaces and InitSurfaces).
bool NeedToRestoreSurfaces();
// Clears the loss; InitSurfaces then reloads the sheets (checking once more that they exist).
void RestoreSurfaces();
// Releases the drawing objects and stops watching the screens (GameDestroy).
void DestroyDirectX();

// A screen was added, removed or changed its mode: the next pass restores the surfaces.
void MarkSurfacesLost();
// Connects the screens' changes to MarkSurfacesLost (once; DestroyDirectX disconnects).
void WatchScreenChanges();

// The drawing objects in use.
SurfaceSet& Surfaces();

}  // namespace orv
