// Frame composition: tiles, items, characters, fringe, then the texts over them.
#include "gfx/renderer.h"

#include "core/clock.h"
#include "protocol/constants.h"
#include "core/chat_palette.h"
#include "core/players.h"
#include "core/state.h"
#include "gfx/game_font.h"

namespace orv {
namespace {

// Tile number n sits at column n % 7 and row n / 7 of the tile sheet. For example, 16 is column 2,
// row 2.
constexpr int TileColumns = 7;
constexpr int SpriteLift = 4;  // characters stand this much above their tile
constexpr QRgb TypedLineColour = qRgb(255, 255, 255);

void DrawPicture(const FrameContext& frame, const PixelSource& sheet, long long left, long long top, long long x,
                 long long y, BlitMode mode)
{
    BltFast(frame.target, x, y, sheet, left, top, TileSize, TileSize, mode);
}

// x and y are tile coordinates, not pixels. The same cell of the view and of the map are covered
// by one picture.
void DrawTile(const FrameContext& frame, long long n, int x, int y, BlitMode mode)
{
    DrawPicture(frame, frame.tiles, (n % TileColumns) * TileSize, (n / TileColumns) * TileSize, x * TileSize,
                y * TileSize, mode);
}

// The shared part of drawing a player or an NPC.
template <class Character>
void DrawCharacter(const FrameContext& frame, const Character& c, long long sprite)
{
    // The sprite sheet has one row per sprite number and three frames per direction. Dir 2 with
    // the walking frame 1 reads column 2 * 3 + 1 = 7.
    const int picture = ChooseSpriteFrame(c.Dir, c.XOffset, c.YOffset, c.Attacking != 0, c.AttackTimer, frame.now);
    const long long x = static_cast<long long>(c.X) * TileSize + c.XOffset;
    long long y = static_cast<long long>(c.Y) * TileSize + c.YOffset - SpriteLift;
    // A character on the top row is lifted to y = -4. It is clamped to 0, so it is drawn 4 pixels
    // lower than the others.
    if (y < 0) y = 0;
    DrawPicture(frame, frame.sprites, (static_cast<long long>(c.Dir) * 3 + picture) * TileSize, sprite * TileSize, x,
                y, BlitMode::SourceKey);
}

bool OnLocalMap(const Session& session, int index)
{
    const PlayerRec* player = session.Players.At(index);
    const PlayerRec* local = session.Players.At(session.LocalIndex);
    // A blank name marks an empty slot. Without a local player, only players on map 0 count.
    return player && !player->Name.IsBlank() && player->Map == (local ? local->Map : 0);
}

}  // namespace

int ChooseSpriteFrame(int dir, int xOffset, int yOffset, bool attacking, Long attackTimer, std::int32_t now)
{
    // Counted modulo 2^32 like every timer: across the wrap of the tick count a plain
    // comparison would keep the attack frame until the attack is retired.
    if (attacking) return TicksSince(now, attackTimer) < AttackFrameMs ? FrameAttack : FrameStand;
    // Moving up or left shows the walking frame while the offset is below 16. Moving down or right
    // shows it while the offset is below -16. For example, moving down with YOffset -20 walks, and
    // with -10 stands.
    switch (dir) {
    case DirUp: return yOffset < 16 ? FrameWalk : FrameStand;
    case DirDown: return yOffset < -16 ? FrameWalk : FrameStand;
    case DirLeft: return xOffset < 16 ? FrameWalk : FrameStand;
    case DirRight: return xOffset < -16 ? FrameWalk : FrameStand;
    default: return FrameStand;
    }
}

int NameColour(long long pk, long long access)
{
    // PK is checked first, so a PK admin's name is red, not fuchsia.
    if (pk != 0) return Red;
    switch (access) {
    case AccessPlayer: return Olive;
    case AccessModerator: return Gray;
    case AccessMapper: return Teal;
    case AccessDeveloper: return Navy;
    case AccessAdmin: return Fuchsia;
    default: return Black;
    }
}

// 256 is half the 512-pixel view. length / 2 is integer division: 10 and 11 characters both give
// 256 - 40 = 216.
long long MapNameX(std::size_t length) { return 256 - static_cast<long long>(length / 2) * 8; }

std::optional<AttributeMark> AttributeMarkOf(int type)
{
    switch (type) {
    case TileBlocked: return AttributeMark{'B', Red};
    case TileWarp: return AttributeMark{'W', Blue};
    case TileItem: return AttributeMark{'I', White};
    case TileNpcAvoid: return AttributeMark{'N', White};
    case TileKey: return AttributeMark{'K', White};
    case TileKeyOpen: return AttributeMark{'O', White};
    default: return std::nullopt;
    }
}

void BltTile(const FrameContext& frame, int x, int y)
{
    const TileRec* tile = frame.scene.CurrentMap.TileAt(x, y);
    const TempTileRec* temp = frame.scene.TempTileAt(x, y);
    if (!tile || !temp) return;
    // The ground is drawn opaque, so it fully replaces what the cell showed before. Everything
    // after it is keyed.
    DrawTile(frame, tile->Ground, x, y, BlitMode::Opaque);
    // When the animation is on and the tile has an animation picture, that picture replaces the
    // mask. Otherwise the mask shows only while the door is closed.
    if (frame.loop.MapAnim != 0 && tile->Anim > 0)
        DrawTile(frame, tile->Anim, x, y, BlitMode::SourceKey);
    else if (temp->DoorOpen == 0 && tile->Mask > 0)
        DrawTile(frame, tile->Mask, x, y, BlitMode::SourceKey);
}

void BltFringeTile(const FrameContext& frame, int x, int y)
{
    const TileRec* tile = frame.scene.CurrentMap.TileAt(x, y);
    if (tile && tile->Fringe > 0) DrawTile(frame, tile->Fringe, x, y, BlitMode::SourceKey);
}

void BltItem(const FrameContext& frame, int slot)
{
    const MapItemRec* item = frame.scene.MapItems.At(slot);
    if (!item) return;
    const ItemRec* kind = frame.session.Items.At(item->Num);
    if (!kind) return;
    // Item pictures are one column wide: column 0, row Pic.
    DrawPicture(frame, frame.items, 0, static_cast<long long>(kind->Pic) * TileSize,
                static_cast<long long>(item->X) * TileSize, static_cast<long long>(item->Y) * TileSize,
                BlitMode::SourceKey);
}

void BltNpc(const FrameContext& frame, int slot)
{
    const MapNpcRec* npc = frame.scene.MapNpcs.At(slot);
    // Num 0 marks an empty NPC slot.
    if (!npc || npc->Num == 0) return;
    const NpcRec* kind = frame.session.Npcs.At(npc->Num);
    if (!kind) return;
    DrawCharacter(frame, *npc, kind->Sprite);
}

void BltPlayer(const FrameContext& frame, int index)
{
    if (const PlayerRec* player = frame.session.Players.At(index)) DrawCharacter(frame, *player, player->Sprite);
}

void BltPlayerName(const FrameContext& frame, int index)
{
    const PlayerRec* player = frame.session.Players.At(index);
    if (!player) return;
    const std::string name = player->Name.Trimmed();
    // Centres the name over the tile at 4 pixels per half character. A 6-character name at XOffset
    // 0 starts 8 pixels left of the tile, and 20 pixels above it.
    const long long x = static_cast<long long>(player->X) * TileSize + player->XOffset + 16
                        - static_cast<long long>(name.size()) * 4;
    const long long y = static_cast<long long>(player->Y) * TileSize + player->YOffset - 20;
    DrawShadowText(frame.target, x, y, name, ChatPalette[static_cast<std::size_t>(NameColour(player->PK, player->Access))]);
}

void ComposeFrame(QImage& backBuffer, const Sheets& sheets, std::int32_t now)
{
    ComposeFrame(backBuffer, sheets, now, QRect(0, 0, ViewWidth, ViewHeight));
}

void ComposeFrame(QImage& backBuffer, const Sheets& sheets, std::int32_t now, const QRect& area)
{
    if (backBuffer.size() != QSize(ViewWidth, ViewHeight) || backBuffer.format() != QImage::Format_RGB32) {
        // A wrong size or format replaces the buffer with a fresh black one before anything is
        // drawn.
        backBuffer = QImage(ViewWidth, ViewHeight, QImage::Format_RGB32);
        backBuffer.fill(Qt::black);
    }
    // The target is narrowed to area, so every blit below is clipped to it. A partial pass then
    // repaints only that rectangle, in the same order as a whole frame.
    const FrameContext frame{WindowOf(TargetOf(backBuffer), area.x(), area.y(), area.width(), area.height()),
                             sheets.tiles.Source(), sheets.sprites.Source(), sheets.items.Source(), now};
    // Nothing is drawn when the target has no pixels.
    if (!frame.target.pixels) return;

    // The order is the layering: ground, items, NPCs, players, then fringe over them, then names
    // and texts on top. Moving a step reorders what covers what.
    for (int y = 0; y <= MaxMapY; ++y)
        for (int x = 0; x <= MaxMapX; ++x) BltTile(frame, x, y);
    for (int slot = 1; slot <= MaxMapItems; ++slot)
        if (frame.scene.MapItems[slot].Num != 0) BltItem(frame, slot);
    for (int slot = 1; slot <= MaxMapNpcs; ++slot) BltNpc(frame, slot);
    for (int i = 1; i <= MaxPlayers; ++i)
        if (OnLocalMap(frame.session, i)) BltPlayer(frame, i);
    for (int y = 0; y <= MaxMapY; ++y)
        for (int x = 0; x <= MaxMapX; ++x) BltFringeTile(frame, x, y);

    for (int i = 1; i <= MaxPlayers; ++i)
        if (OnLocalMap(frame.session, i)) BltPlayerName(frame, i);
    if (frame.editor.InEditor) {
        // Each marked tile gets its letter 8 pixels in from its corner, in the mark's palette
        // colour.
        for (int y = 0; y <= MaxMapY; ++y)
            for (int x = 0; x <= MaxMapX; ++x)
                if (const auto mark = AttributeMarkOf(frame.scene.CurrentMap.TileAt(x, y)->Type))
                    DrawShadowText(frame.target, x * TileSize + 8, y * TileSize + 8, std::string_view(&mark->letter, 1),
                                   ChatPalette[static_cast<std::size_t>(mark->colour)]);
    }
    // The line being typed sits at y 364, near the bottom of the 384-pixel view.
    DrawShadowText(frame.target, 0, 364, frame.input.ChatInput, TypedLineColour);
    const std::string mapName = frame.scene.CurrentMap.Name.Trimmed();
    // A map with Moral 0 has its name in red; any other value shows it in white.
    DrawShadowText(frame.target, MapNameX(mapName.size()), 1, mapName,
                   ChatPalette[static_cast<std::size_t>(frame.scene.CurrentMap.Moral == 0 ? Red : White)]);
}

}  // namespace orv
