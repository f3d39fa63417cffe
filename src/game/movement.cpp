// Movement, input and actions: the step rules, the key flags, and the per-pass stepping.
#include "game/movement.h"

#include <algorithm>

#include "core/clock.h"
#include "core/players.h"
#include "protocol/value.h"
#include "net/requests.h"
#include "protocol/wire.h"
#include "platform/keyboard.h"

namespace orv {

bool AtMapEdge(int x, int y, int dir)
{
    switch (dir) {
    case DirUp: return y < 1;
    case DirDown: return y >= MaxMapY;
    case DirLeft: return x < 1;
    case DirRight: return x >= MaxMapX;
    default: return false;
    }
}

int NeighbourMap(const MapRec& map, int dir)
{
    switch (dir) {
    case DirUp: return map.Up;
    case DirDown: return map.Down;
    case DirLeft: return map.Left;
    case DirRight: return map.Right;
    default: return 0;
    }
}

TilePos StepTarget(int x, int y, int dir)
{
    switch (dir) {
    case DirUp: return {x, y - 1};
    case DirDown: return {x, y + 1};
    case DirLeft: return {x - 1, y};
    case DirRight: return {x + 1, y};
    default: return {x, y};
    }
}

std::optional<PixelOffset> StartingOffset(int dir)
{
    switch (dir) {
    case DirUp: return PixelOffset{0, TileSize};
    case DirDown: return PixelOffset{0, -TileSize};
    case DirLeft: return PixelOffset{TileSize, 0};
    case DirRight: return PixelOffset{-TileSize, 0};
    default: return std::nullopt;
    }
}

// The edge test comes before any tile lookup, so a step off the map is always answered by the
// neighbour link, never by a tile outside the map.
StepCheck CheckStep(const Session& session, const Scene& scene, long long local, int dir)
{
    const PlayerRec* me = session.Players.At(local);
    if (!me) return StepCheck::BlockedTile;
    if (AtMapEdge(me->X, me->Y, dir))
        return NeighbourMap(scene.CurrentMap, dir) > 0 ? StepCheck::EdgeWithNeighbour : StepCheck::EdgeWithoutNeighbour;

    const TilePos to = StepTarget(me->X, me->Y, dir);
    // A player the server placed off the map has no tile to test against: stay put.
    const TileRec* tile = scene.CurrentMap.TileAt(to.x, to.y);
    if (!tile) return StepCheck::BlockedTile;
    if (tile->Type == TileBlocked) return StepCheck::BlockedTile;
    // The target passed TileAt, so it lies on the map and this row-major index stays inside
    // TempTiles. For example, (3, 2) reads entry 2 * MapWidth + 3.
    const TempTileRec& door = scene.TempTiles[static_cast<std::size_t>(to.y * MapWidth + to.x)];
    if (tile->Type == TileKey && door.DoorOpen == 0) return StepCheck::BlockedTile;

    for (const PlayerRec& other : session.Players) {
        // X and Y already hold the destination of a step in progress.
        if (!other.Name.IsBlank() && other.Map == me->Map && other.X == to.x && other.Y == to.y)
            return StepCheck::BlockedByPlayer;
    }
    // A slot with Num of 0 or less is empty and never blocks. Like players, an NPC's X and Y
    // already name the tile its current step is heading for.
    for (const MapNpcRec& npc : scene.MapNpcs) {
        if (npc.Num > 0 && npc.X == to.x && npc.Y == to.y) return StepCheck::BlockedByNpc;
    }
    return StepCheck::Free;
}

// Example: an XOffset of -10 with 4 pixels per pass goes -6, -2, then 0, because the last step is
// clamped rather than overshooting. Moving only clears once the other offset is also 0.
void AdvanceStep(Integer& xOffset, Integer& yOffset, Byte& moving, Byte dir, int pixels)
{
    // Towards 0 rather than blindly along dir: an offset on the wrong side (which no
    // message should leave) then still ends, instead of running away for ever.
    const auto close = [pixels](Integer& offset) {
        if (offset > 0) offset = static_cast<Integer>(std::max(0, offset - pixels));
        else if (offset < 0) offset = static_cast<Integer>(std::min(0, offset + pixels));
    };
    if (dir == DirUp || dir == DirDown) close(yOffset);
    else if (dir == DirLeft || dir == DirRight) close(xOffset);
    if (xOffset == 0 && yOffset == 0) moving = MovingNone;
}

std::optional<TilePos> TileAtPixel(int x, int y)
{
    // Negative pixels are refused first because integer division truncates towards zero: otherwise
    // a small negative x would read as column 0.
    if (x < 0 || y < 0) return std::nullopt;
    const TilePos tile{x / TileSize, y / TileSize};
    if (!MapRec::InMap(tile.x, tile.y)) return std::nullopt;
    return tile;
}

void CheckInput(int state, int keyCode)
{
    if (transfer.GettingMap) return;
    // Only 1 counts as down and only 0 as up. Any other state leaves every flag untouched.
    if (state != 0 && state != 1) return;
    const bool down = state == 1;
    // A pressed arrow takes over from the others; releasing it leaves no direction held.
    const auto arrow = [down](bool& pressed) {
        if (down) input.UpPressed = input.DownPressed = input.LeftPressed = input.RightPressed = false;
        pressed = down;
    };
    switch (keyCode) {
    // Enter acts on key-down only; its release does nothing.
    case VkReturn:
        if (down) CheckMapGetItem();
        break;
    case VkShift: input.ShiftPressed = down; break;
    case VkControl: input.ControlPressed = down; break;
    case VkLeft: arrow(input.LeftPressed); break;
    case VkUp: arrow(input.UpPressed); break;
    case VkRight: arrow(input.RightPressed); break;
    case VkDown: arrow(input.DownPressed); break;
    default: break;
    }
}

void ReleaseHeldKeys()
{
    input.UpPressed = input.DownPressed = input.LeftPressed = input.RightPressed = false;
    input.ShiftPressed = input.ControlPressed = false;
}

bool IsTryingToMove() { return input.UpPressed || input.DownPressed || input.LeftPressed || input.RightPressed; }

bool CanMove()
{
    PlayerRec* me = session.Local();
    if (!me) return false;
    if (me->Moving != MovingNone) return false;
    // After a cast, no step may start until CastPause has passed since AttackTimer. Clearing
    // CastedSpell then means later passes skip this timer check.
    if (me->CastedSpell == 1) {
        if (!TicksPassed(GetTickCount(), me->AttackTimer, CastPause)) return false;
        me->CastedSpell = 0;
    }
    // The facing before this call is kept so that "playerdir" is sent only when a refused step
    // actually changes which way the player faces.
    const Byte oldDir = me->Dir;
    // The array is indexed by the direction value, so its order must stay Up, Down, Left, Right,
    // matching DirUp..DirRight.
    const bool held[] = {input.UpPressed, input.DownPressed, input.LeftPressed, input.RightPressed};
    // A free direction only breaks out of the switch and the loop goes on. With several flags set,
    // the last one in this order wins unless an earlier one is refused first.
    for (Byte dir = DirUp; dir <= DirRight; ++dir) {
        if (!held[dir]) continue;
        me->Dir = dir;
        switch (CheckStep(session, scene, session.LocalIndex, dir)) {
        case StepCheck::Free: break;
        case StepCheck::EdgeWithNeighbour:
            // Setting GettingMap makes CheckInput and CheckMovement ignore everything until the
            // transfer clears it.
            SendRequestNewMap();
            transfer.GettingMap = true;
            return false;
        case StepCheck::EdgeWithoutNeighbour: return false;
        case StepCheck::BlockedTile:
        case StepCheck::BlockedByPlayer:
        case StepCheck::BlockedByNpc:
            // Dir was already changed above, so the player stays turned towards the obstacle
            // locally even though no step starts.
            if (oldDir != dir) SendPlayerDir();
            return false;
        }
    }
    return true;
}

void CheckMovement()
{
    if (transfer.GettingMap) return;
    if (!IsTryingToMove()) return;
    if (!CanMove()) return;
    PlayerRec* me = session.Local();
    // Shift held at the start of the step picks running. Releasing Shift later does not change a
    // step in progress.
    me->Moving = input.ShiftPressed ? MovingRunning : MovingWalking;
    const Byte dir = me->Dir;
    SendPlayerMove();
    // Both offsets are set: a sideways offset left over from a server message would
    // otherwise keep the step from ever ending.
    const PixelOffset offset = StartingOffset(dir).value_or(PixelOffset{});
    me->XOffset = static_cast<Integer>(offset.x);
    me->YOffset = static_cast<Integer>(offset.y);
    const TilePos to = StepTarget(me->X, me->Y, dir);
    // X and Y jump to the destination at once. The starting offsets set just above keep the player
    // drawn on the old tile until AdvanceStep brings them to 0.
    Store(me->X, to.x);
    Store(me->Y, to.y);
    // Stepping onto a warp tile sets GettingMap, which blocks further steps and key handling until
    // the map transfer clears it.
    if (const TileRec* tile = scene.CurrentMap.TileAt(me->X, me->Y); tile && tile->Type == TileWarp)
        transfer.GettingMap = true;
}

void CheckAttack()
{
    PlayerRec* me = session.Local();
    if (!me) return;
    const auto now = GetTickCount();
    // All three conditions must hold. Attacking stays 1 until RetireAttacks clears it, and
    // AttackTimer is also set by casting, so a recent cast delays the next attack.
    if (TicksPassed(now, me->AttackTimer, AttackSpacing) && input.ControlPressed && me->Attacking == 0) {
        me->Attacking = 1;
        me->AttackTimer = now;
        SendAttack();
    }
}

void ProcessMovement(long long index)
{
    PlayerRec* p = session.Players.At(index);
    if (!p) return;
    // These steps happen once per pass, so a running step covers its offset in half as many passes
    // as a walking one.
    if (p->Moving == MovingWalking) AdvanceStep(p->XOffset, p->YOffset, p->Moving, p->Dir, WalkPixelsPerPass);
    else if (p->Moving == MovingRunning) AdvanceStep(p->XOffset, p->YOffset, p->Moving, p->Dir, RunPixelsPerPass);
}

void ProcessNpcMovement(long long slot)
{
    MapNpcRec* n = scene.MapNpcs.At(slot);
    // NPCs only walk; any other kind stays drawn where it is until the next message.
    if (n && n->Moving == MovingWalking) AdvanceStep(n->XOffset, n->YOffset, n->Moving, n->Dir, WalkPixelsPerPass);
}

void CheckMapGetItem()
{
    PlayerRec* me = session.Local();
    if (!me) return;
    const auto now = GetTickCount();
    // The timer only moves forward when a request is actually sent, so an Enter refused for a
    // non-blank chat line does not delay the next pick-up.
    if (TicksPassed(now, me->MapGetTimer, PickUpSpacing) && TrimSpaces(input.ChatInput).empty()) {
        me->MapGetTimer = now;
        SendMapGetItem();
    }
}

void PlayerSearch(int /*button*/, int /*modifiers*/, int x, int y)
{
    // The button and modifiers are ignored: every press asks about the tile.
    if (const auto tile = TileAtPixel(x, y)) SendSearch(tile->x, tile->y);
}

namespace {
template <class Character>
void RetireAttack(Character& c, std::int32_t now)
{
    // Resetting AttackTimer to 0 as well as Attacking lets the next attack's spacing check pass at
    // once.
    if (TicksPassed(now, c.AttackTimer, 1000)) {
        c.Attacking = 0;
        c.AttackTimer = 0;
    }
}
}  // namespace

void RetireAttacks(std::int32_t now)
{
    // Only players with a name on the local player's map, and only occupied NPC slots, have their
    // attack frame retired.
    const long long here = GetPlayerMap(session.LocalIndex);
    for (PlayerRec& p : session.Players)
        if (!p.Name.IsBlank() && p.Map == here) RetireAttack(p, now);
    for (MapNpcRec& n : scene.MapNpcs)
        if (n.Num != 0) RetireAttack(n, now);
}

}  // namespace orv
