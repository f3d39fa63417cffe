// PNG previews of the art, for people to look at.
#pragma once

#include <QString>

namespace orv::assets {

// Writes a PNG of every menu and panel picture, the three sheets, two scenes composed from
// the sheets the way the client composes a frame, and mock-ups of the game and menu windows.
// Returns false if the folder cannot be made or a file cannot be written.
bool WritePreviews(const QString& folder);

}  // namespace orv::assets
