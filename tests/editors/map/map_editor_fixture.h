// Shared pieces of the map editor's tests: an open editor on a known map, and the map as
// the tests expect it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "editors/map_editor.h"
#include "protocol/sample_records.h"
#include "support/feed.h"
#include "support/recording.h"

namespace orv::test {

// Pixel position of the middle of tile (x, y) of the game view.
inline int Px(int tile) { return tile * TileSize + 16; }

inline TileRec& TileAt(int x, int y) { return *scene.CurrentMap.TileAt(x, y); }

// A map with nothing in any layer and no attributes, named so that its header is known.
inline MapRec PlainMap()
{
    MapRec map;
    map.Name = "Meadow";
    map.Revision = 42;
    return map;
}

// Every test starts from a reset state with the local player on map 7, the current map as
// given, and the editor opened by "editmap".
class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        session.LocalIndex = 1;
        session.Players[1].Name = "Admin";
        session.Players[1].Map = 7;
        session.Players[1].Access = 2;
        scene.CurrentMap = PlainMap();
    }
    void TearDown() override { ResetAllState(); }
    void Open() { Feed({"editmap"}); }

    RecordingLink link;
    RecordingView view;
};

}  // namespace orv::test
