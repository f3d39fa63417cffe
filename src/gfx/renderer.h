// The world renderer: composes one frame of the current map and everything on it.
#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/state.h"
#include "gfx/blit.h"
#include "gfx/picture_sheets.h"
#include "protocol/records.h"

namespace orv {

// What one frame draws into and from, the state it shows (read only), and the tick count it
// is drawn at.
struct FrameContext {
    PixelTarget target;
    PixelSource tiles;
    PixelSource sprites;
    PixelSource items;
    std::int32_t now = 0;
    const Session& session = orv::session;
    const Scene& scene = orv::scene;
    const EditorState& editor = orv::editor;
    const InputState& input = orv::input;
    const LoopState& loop = orv::loop;
};

// Composes the whole view from the state into backBuffer, which is made 512 x 384
// Format_RGB32 (and black) first if it is not. Changes nothing but the pixels. With an area,
// only the pixels inside it are composed, each exactly as the whole frame would have it.
void ComposeFrame(QImage& backBuffer, const Sheets& sheets, std::int32_t now);
void ComposeFrame(QImage& backBuffer, const Sheets& sheets, std::int32_t now, const QRect& area);

// The steps of a frame. Numbers pointing outside a sheet leave that picture out.
void BltTile(const FrameContext& frame, int x, int y);
void BltFringeTile(const FrameContext& frame, int x, int y);
void BltItem(const FrameContext& frame, int slot);
void BltNpc(const FrameContext& frame, int slot);
void BltPlayer(const FrameContext& frame, int index);
void BltPlayerName(const FrameContext& frame, int index);

// The rules behind them, as plain functions.
enum SpriteFrame : int { FrameStand = 0, FrameWalk = 1, FrameAttack = 2 };
// How long an attack shows its attack frame after AttackTimer.
inline constexpr std::uint32_t AttackFrameMs = 500;
// The frame of a character: the attack frame for AttackFrameMs after attackTimer while
// attacking (then standing), else walking during the first half of a step.
int ChooseSpriteFrame(int dir, int xOffset, int yOffset, bool attacking, Long attackTimer, std::int32_t now);
// The palette number of a player's name.
int NameColour(long long pk, long long access);
// The left edge of the map name, centred at 8 pixels per character.
long long MapNameX(std::size_t length);

struct AttributeMark {
    char letter;
    int colour;  // palette number
};
// The editor's mark of a tile attribute; no value for a type without one.
std::optional<AttributeMark> AttributeMarkOf(int type);

}  // namespace orv
