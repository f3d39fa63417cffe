// The drawing objects (stand-in until the renderer is built).
#include "gfx/surfaces.h"

namespace orv {

void InitDirectX() {}
void InitSurfaces() {}
bool NeedToRestoreSurfaces() { return false; }
void RestoreSurfaces() {}
void DrawFrame() {}
void DestroyDirectX() {}

}  // namespace orv
