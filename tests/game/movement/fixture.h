// A small world for movement tests: the local player alone on an open map, a fixed clock,
// requests recorded instead of sent.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/players.h"
#include "core/state.h"
#include "game/movement.h"
#include "platform/keyboard.h"
#include "support/recording.h"

namespace orv::test {

// The movement steps of one pass of the game loop, in the loop's order.
inline void MovementSteps()
{
    CheckMovement();
    CheckAttack();
    for (int i = 1; i <= MaxPlayers; ++i)
        if (IsPlaying(i)) ProcessMovement(i);
    for (int slot = 1; slot <= MaxMapNpcs; ++slot)
        if (scene.CurrentMap.Npc[slot] != 0) ProcessNpcMovement(slot);
}

class MovementTest : public ::testing::Test {
protected:
    static constexpr int Local = 1;
    static constexpr int HomeMap = 1;

    void SetUp() override
    {
        ResetAllState();
        SetTickSource([this] { return now; });
        transfer.GettingMap = false;
        program.InGame = true;
        session.LocalIndex = Local;
        Place(Local, "Me", 5, 5);
    }
    void TearDown() override { SetTickSource({}); }

    // Puts a playing player on the home map (or another) at (x, y).
    static void Place(int index, const std::string& name, int x, int y, int map = HomeMap)
    {
        SetPlayerName(index, name);
        SetPlayerMap(index, map);
        SetPlayerX(index, x);
        SetPlayerY(index, y);
    }
    static PlayerRec& Me() { return session.Players[Local]; }
    static TileRec& Tile(int x, int y) { return *scene.CurrentMap.TileAt(x, y); }

    static void Press(int vk) { CheckInput(1, vk); }
    static void Release(int vk) { CheckInput(0, vk); }

    // Passes of the game loop's movement steps, 50 ms apart.
    void Pass(int count = 1)
    {
        for (int k = 0; k < count; ++k) {
            MovementSteps();
            now += 50;
        }
    }

    RecordingLink link;
    RecordingView view;
    std::int32_t now = 100000;
};

}  // namespace orv::test
