// The picture numbers as the drawing code names them: the one list is protocol/catalogue.h,
// shared with the server's world checks.
#pragma once

#include "protocol/catalogue.h"

namespace orv::art {
using catalogue::PictureSize;
namespace tile = catalogue::tile;
namespace sprite = catalogue::sprite;
namespace item = catalogue::item;
}  // namespace orv::art
