// The drawing objects: the back buffer and the three picture sheets beside the executable.
#pragma once

#include <QImage>

namespace orv {

// Sets up drawing when the game starts: shows the main window, then InitSurfaces.
void InitDirectX();
// Checks that tiles.bmp, sprites.bmp and items.bmp are all there (else the message box and
// GameDestroy), then creates the back buffer and loads the sheets.
void InitSurfaces();
// True when the surfaces must be restored (then the loop restores and calls InitSurfaces).
bool NeedToRestoreSurfaces();
void RestoreSurfaces();
// Composes the frame into the back buffer and hands it to the game view.
void DrawFrame();
// Releases the drawing objects (GameDestroy).
void DestroyDirectX();

}  // namespace orv
