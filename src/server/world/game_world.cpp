// Entering, walking on and leaving the maps.
#include "server/world/game_world.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "server/rules/combat_rules.h"
#include "server/world/play_replies.h"

#include "server/rules/character_rules.h"
#include "server/world/replies.h"

namespace orv::server {
namespace {

// A direction is valid only within DirUp..DirRight; Move and RequestNewMap check this before using
// dir to index DeltaX, DeltaY or the map links.
bool ValidDir(long long dir) { return dir >= DirUp && dir <= DirRight; }

const ClassDef& ClassOf(const World& world, const Character& c)
{
    // A class number past the loaded classes yields this shared default ClassDef, so callers
    // always get a reference and never index out of range.
    static const ClassDef none;
    return c.classNumber < world.classes.size() ? world.classes[c.classNumber] : none;
}

}  // namespace

GameWorld::GameWorld(Storage& storage, World world, unsigned seed)
    : storage_(storage), world_(std::move(world)), random_(seed)
{
    // Now() counts milliseconds from the building of the world, so pace buckets, respawns and door
    // times start near zero; SetClock can replace this clock.
    const auto start = std::chrono::steady_clock::now();
    clock_ = [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    // The NPC ground must exist before the spawning below, because SpawnNpc picks its tiles from
    // it.
    npcGround_ = NpcGround(world_);
    for (const auto& [number, map] : world_.maps) SpawnMap(number, map);
}

// Item slots are filled from 1 in row-major tile order; item tiles beyond MaxMapItems, or holding
// a blank or unknown item, stay empty.
void GameWorld::SpawnMap(int number, const MapRec& map)
{
    MapState& state = maps_[number];
    int slot = 1;
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            const TileRec& tile = *map.TileAt(x, y);
            const ItemRec* item = world_.items.At(tile.Data1);
            if (tile.Type != TileItem || !item || item->Name.IsBlank() || slot > MaxMapItems) continue;
            // Only items typed from weapon to shield carry their definition's Data1 into the map
            // item; every other item carries 0.
            const bool wears = item->Type >= ItemTypeWeapon && item->Type <= ItemTypeShield;
            // Stored as 1 + the tile index, so 0 in fromTile means the slot is not a map-placed
            // item; for example x 3, y 2 gives 2 * MapWidth + 4.
            state.fromTile[static_cast<std::size_t>(slot)] = y * MapWidth + x + 1;
            state.items[slot++] = MapItemRec{static_cast<Byte>(tile.Data1), tile.Data2, wears ? item->Data1 : Integer{0},
                static_cast<Byte>(x), static_cast<Byte>(y)};
        }
    }
    // Every NPC slot is tried; slots with no defined NPC are skipped inside SpawnNpc.
    for (int npcSlot = 1; npcSlot <= MaxMapNpcs; ++npcSlot) SpawnNpc(number, npcSlot);
}

void GameWorld::SpawnNpc(int number, int npcSlot)
{
    const MapRec& map = world_.maps.at(number);
    MapState& state = maps_[number];
    const Byte npc = map.Npc[npcSlot];
    const NpcRec* def = world_.npcs.At(npc);
    if (!def || def->Name.IsBlank()) return;
    // An NPC appears on a random free tile of its map's NPC ground: walkable, not a warp, key or
    // NPC-avoid tile, and never behind a closed door, where it would wait for nobody.
    const MapTiles& ground = npcGround_[number];
    std::vector<std::pair<int, int>> free;
    for (int y = 0; y < MapHeight; ++y)
        for (int x = 0; x < MapWidth; ++x)
            if (ground.test(static_cast<std::size_t>(y * MapWidth + x)) && !Occupied(number, x, y, 0))
                free.emplace_back(x, y);
    // With no free tile the slot keeps its previous record, which is empty on a freshly created
    // MapState.
    if (free.empty()) return;
    const auto [x, y] = free[std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(random_)];
    state.npcs[npcSlot] = MapNpcRec{npc, static_cast<Byte>(x), static_cast<Byte>(y),
        static_cast<Byte>(std::uniform_int_distribution<int>(DirUp, DirRight)(random_))};
    // A spawned NPC starts at full hp, with respawnAt -1 marking it alive and no target.
    state.life[static_cast<std::size_t>(npcSlot)] = NpcLife{NpcMaxHp(*def), -1, 0, 0, 0, 0};
}

Player* GameWorld::Find(int index)
{
    // Index 0 is never a player: players_ has MaxPlayers + 1 entries and slot 0 stays unused.
    return index >= 1 && index <= MaxPlayers ? players_[static_cast<std::size_t>(index)].get() : nullptr;
}

const Player* GameWorld::At(int index) const
{
    return index >= 1 && index <= MaxPlayers ? players_[static_cast<std::size_t>(index)].get() : nullptr;
}

const MapState* GameWorld::StateOf(int map) const
{
    const auto found = maps_.find(map);
    return found == maps_.end() ? nullptr : &found->second;
}

int GameWorld::PlayerCount() const
{
    int count = 0;
    for (const auto& p : players_) count += p ? 1 : 0;
    return count;
}

int GameWorld::Join(Peer& peer, Character character, int access)
{
    int index = 0;
    // The lowest free index is taken; 0 is returned when every slot holds a player.
    for (int i = 1; i <= MaxPlayers && !index; ++i)
        if (!players_[static_cast<std::size_t>(i)]) index = i;
    if (!index) return 0;
    PlaceOnExistingMap(world_, character);
    auto& player = players_[static_cast<std::size_t>(index)];
    player = std::make_unique<Player>();
    player->peer = &peer;
    player->character = std::move(character);
    player->access = access;
    // Should Welcome throw (for example when storing the position fails), the slot is freed again
    // before the exception goes on, so no half-entered player stays. Messages already sent to the
    // peer are not taken back.
    try {
        Welcome(index);
    } catch (...) {
        player.reset();  // a storage failure: the player never entered
        throw;
    }
    return index;
}

void GameWorld::Welcome(int index)
{
    const Player& player = *Find(index);
    Peer& peer = *player.peer;
    const int access = player.access;
    const Character& c = player.character;

    peer.Send(LoginOk(index));
    peer.Send(ClassList("classesdata", world_));
    // Only definitions with a name are sent, each with its own number, so the client receives
    // sparse tables.
    for (int n = 1; n <= MaxItems; ++n)
        if (!world_.items[n].Name.IsBlank()) peer.Send(UpdateItem(n, world_.items[n]));
    for (int n = 1; n <= MaxNpcs; ++n)
        if (!world_.npcs[n].Name.IsBlank()) peer.Send(UpdateNpc(n, world_.npcs[n]));
    for (int n = 1; n <= MaxShops; ++n)
        if (!world_.shops[n].Name.IsBlank()) peer.Send(UpdateShop(n, world_.shops[n]));
    for (int n = 1; n <= MaxSpells; ++n)
        if (!world_.spells[n].Name.IsBlank()) peer.Send(UpdateSpell(n, world_.spells[n]));
    peer.Send(PlayerData(index, c, access));
    peer.Send(PlayerInv(c));
    peer.Send(PlayerWornEq(c));
    const Vitals max = MaxVitals(ClassOf(world_, c), c);
    peer.Send(PlayerVital("playerhp", max.hp, c.hp));
    peer.Send(PlayerVital("playermp", max.mp, c.mp));
    peer.Send(PlayerVital("playersp", max.sp, c.sp));
    peer.Send(PlayerStats(c));
    // Entering the map last stores the position and offers the map; the player stays unseen until
    // NeedMap answers.
    EnterMap(index, c.map, c.x, c.y);
}

void GameWorld::Leave(int index)
{
    Player* p = Find(index);
    if (!p) return;
    // Everything that refers to this index is cleared first: the party, other players' targets and
    // the NPC targets on every map. A later player reusing the index is then never chased or
    // targeted by mistake.
    if (p->party) LeaveParty(index);
    for (int i = 1; i <= MaxPlayers; ++i)
        if (Player* other = Find(i); other && other->targetPlayer == index) other->targetPlayer = 0;
    for (auto& [number, state] : maps_)
        for (NpcLife& life : state.life)
            if (life.target == index) life.target = 0;
    // A player still fetching a map was never shown to anyone, so there is nothing to clear.
    if (!p->gettingMap) SendToMap(p->character.map, ClearedPlayerData(index), index);
    players_[static_cast<std::size_t>(index)].reset();
}

void GameWorld::Reposition(Player& p, int map, int x, int y, int dir)
{
    // The change is made on a copy and stored first. If SavePosition throws, p.character keeps the
    // old position.
    Character moved = p.character;
    moved.map = static_cast<Integer>(map);
    moved.x = static_cast<Byte>(x);
    moved.y = static_cast<Byte>(y);
    moved.dir = static_cast<Byte>(dir);
    storage_.SavePosition(moved);
    p.character = std::move(moved);
}

void GameWorld::EnterMap(int index, int map, int x, int y)
{
    Player* p = Find(index);
    const auto target = world_.maps.find(map);
    // An unknown map or player index changes nothing and offers nothing.
    if (!p || target == world_.maps.end()) return;
    const int oldMap = p->character.map;
    // Both values are read before Reposition overwrites the character's map.
    const bool wasSeen = !p->gettingMap;
    Reposition(*p, map, x, y, p->character.dir);
    // Those left behind see the player on another map, which they do not draw.
    if (wasSeen && oldMap != map) SendToMap(oldMap, PlayerData(index, p->character, p->access), index);
    if (wasSeen && oldMap != map && world_.maps.contains(oldMap))
        if (const ShopRec* shop = world_.shops.At(world_.maps.at(oldMap).Shop); shop && !shop->LeaveSay.IsBlank())
            p->peer->Send(ChatLine("mapmsg", shop->Name.Trimmed() + ": " + shop->LeaveSay.Trimmed(), ColorOlive));
    // While gettingMap is set, SendToMap, Occupied and the player list all skip this player until
    // NeedMap clears it.
    p->gettingMap = true;
    p->mapOfferedAt = Now();
    // A chosen target is an NPC slot or a player of the map left: never carried onto another.
    p->targetNpc = 0;
    p->targetPlayer = 0;
    // The client answers with NeedMap, telling whether its copy of that revision is missing.
    p->peer->Send(CheckForMap(map, target->second.Revision));
}

void GameWorld::NeedMap(int index, bool needed)
{
    Player* p = Find(index);
    // Answers without an outstanding offer are ignored, so a repeated answer sends nothing twice.
    if (!p || !p->gettingMap) return;
    const int map = p->character.map;
    // operator[] creates an empty state if the map has none, so a missing entry never throws here.
    const MapState& state = maps_[map];
    if (needed) p->peer->Send(MapData(map, world_.maps.at(map)));
    p->peer->Send(MapItemData(state.items));
    p->peer->Send(MapNpcData(state.npcs));
    p->peer->Send(MapDone());
    // The client forgets every door with a new map: the open ones are told again.
    for (const auto& [tile, closes] : state.openDoors) p->peer->Send(MapKey(tile % MapWidth, tile / MapWidth, true));
    p->gettingMap = false;
    // The newcomer first learns of every visible player already there. The broadcast that follows
    // has no exception, so the newcomer receives its own data as well.
    for (int i = 1; i <= MaxPlayers; ++i) {
        const Player* other = At(i);
        if (i != index && other && !other->gettingMap && other->character.map == map)
            p->peer->Send(PlayerData(i, other->character, other->access));
    }
    SendToMap(map, PlayerData(index, p->character, p->access));
    if (const ShopRec* shop = world_.shops.At(world_.maps.at(map).Shop); shop && !shop->JoinSay.IsBlank())
        p->peer->Send(ChatLine("mapmsg", shop->Name.Trimmed() + ": " + shop->JoinSay.Trimmed(), ColorOlive));
    // InGame is sent once per session, on the first completed map, and not on later map changes.
    if (!p->entered) {
        p->entered = true;
        p->peer->Send(InGame());
    }
}

bool GameWorld::Occupied(int map, int x, int y, int except) const
{
    for (int i = 1; i <= MaxPlayers; ++i) {
        const Player* other = At(i);
        // Players still fetching a map never block a tile.
        if (i != except && other && !other->gettingMap && other->character.map == map && other->character.x == x &&
            other->character.y == y)
            return true;
    }
    if (const MapState* state = StateOf(map))
        for (const MapNpcRec& npc : state->npcs)
            if (npc.Num && npc.X == x && npc.Y == y) return true;
    return false;
}

bool GameWorld::CanStand(int map, int x, int y, int except) const
{
    const auto found = world_.maps.find(map);
    if (found == world_.maps.end()) return false;
    const TileRec* tile = found->second.TileAt(x, y);
    // A tile outside the map (null) refuses. A key tile blocks only while its door is closed. The
    // player given as except does not block itself.
    return tile && tile->Type != TileBlocked && (tile->Type != TileKey || DoorOpen(map, x, y)) &&
        !Occupied(map, x, y, except);
}

void GameWorld::Move(int index, long long dir, long long movement)
{
    Player* p = Find(index);
    if (!p || p->gettingMap) return;
    Character& c = p->character;
    const bool kindOk = movement == MovingWalking || movement == MovingRunning;
    // An invalid direction adds nothing, so the target is the player's own tile; the step is
    // refused below anyway.
    const int x = c.x + (ValidDir(dir) ? DeltaX[dir] : 0);
    const int y = c.y + (ValidDir(dir) ? DeltaY[dir] : 0);
    // Pace: a bucket of milliseconds refilled by the clock, so network jitter never refuses a normal
    // client while a faster one is refused once it gains more than one walking step.
    const long long now = Now();
    // No step is allowed within 600 ms of the last cast. Otherwise a walk spends 400 ms of move
    // credit and a run 200.
    const bool paced = now - p->castAt >= 600 &&
        SpendCredit(p->moveCredit, p->moveAt, now, movement == MovingRunning ? 200 : 400, 800);
    if (!kindOk || !ValidDir(dir) || !paced || !CanStand(c.map, x, y, index)) {
        // Credit is refunded only when it was actually spent, that is, when the step failed for
        // another reason than pace.
        if (paced) p->moveCredit += movement == MovingRunning ? 200 : 400;  // a refused step costs nothing
        // PlayerXY puts the client back on the server's position after any refusal.
        p->peer->Send(PlayerXY(c));
        const TileRec* target = world_.maps.at(c.map).TileAt(x, y);
        // A client that stepped onto a warp waits for a new map, so it is offered its current one
        // again.
        if (target && target->Type == TileWarp) EnterMap(index, c.map, c.x, c.y);  // the client waits for a map
        return;
    }
    const TileRec& tile = *world_.maps.at(c.map).TileAt(x, y);
    // Stepping on an open-key tile opens the door at the tile given by its Data1 and Data2.
    if (tile.Type == TileKeyOpen) OpenDoor(c.map, tile.Data1, tile.Data2);
    // A warp to a missing map or to coordinates off the map acts as an ordinary tile and is walked
    // onto.
    if (tile.Type == TileWarp && world_.maps.contains(tile.Data1) && MapRec::InMap(tile.Data2, tile.Data3)) {
        // The direction is set here because EnterMap stores the character's current direction.
        c.dir = static_cast<Byte>(dir);
        EnterMap(index, tile.Data1, tile.Data2, tile.Data3);
        return;
    }
    Reposition(*p, c.map, x, y, static_cast<int>(dir));
    // Others see the step with its kind, walking or running; the mover is excluded because its
    // client already moved.
    SendToMap(c.map, PlayerMove(index, c, static_cast<int>(movement)), index);
}

void GameWorld::Turn(int index, long long dir)
{
    Player* p = Find(index);
    if (!p || p->gettingMap || !ValidDir(dir)) return;
    // Turning keeps the tile and stores only the new direction, so it can fail only in storage.
    Reposition(*p, p->character.map, p->character.x, p->character.y, static_cast<int>(dir));
    SendToMap(p->character.map, PlayerDir(index, p->character), index);
}

void GameWorld::RequestNewMap(int index, long long dir)
{
    Player* p = Find(index);
    if (!p || p->gettingMap) return;
    const Character& c = p->character;
    const MapRec& here = world_.maps.at(c.map);
    const int links[] = {here.Up, here.Down, here.Left, here.Right};
    const bool onEdge = ValidDir(dir) && ((dir == DirUp && c.y == 0) || (dir == DirDown && c.y == MaxMapY) ||
                                             (dir == DirLeft && c.x == 0) || (dir == DirRight && c.x == MaxMapX));
    // A link is used only when the player stands on the edge it faces; otherwise next is 0 and the
    // request is refused.
    const int next = onEdge ? links[dir] : 0;
    if (next && world_.maps.contains(next)) {
        // The opposite edge, same column or row; if that tile is taken, the nearest free one of the edge.
        const bool vertical = dir == DirUp || dir == DirDown;
        const int along = vertical ? c.x : c.y;
        const int fixed = dir == DirUp ? MaxMapY : dir == DirDown ? 0 : dir == DirLeft ? MaxMapX : 0;
        const int length = vertical ? MapWidth : MapHeight;
        // Tiles along the arriving edge are tried outward from the same column or row, lower side
        // first. From along 5, the order is 5, 5, 4, 6, 3, 7 and so on; the first tile CanStand
        // accepts wins.
        for (int distance = 0; distance < length; ++distance) {
            for (const int at : {along - distance, along + distance}) {
                if (at < 0 || at >= length) continue;
                const int x = vertical ? at : fixed;
                const int y = vertical ? fixed : at;
                if (!CanStand(next, x, y, index)) continue;
                p->character.dir = static_cast<Byte>(dir);
                EnterMap(index, next, x, y);
                return;
            }
        }
    }
    // Refused: the client waits for a map, so it is sent the one it stands on again.
    p->peer->Send(PlayerXY(c));
    EnterMap(index, c.map, c.x, c.y);
}

std::vector<int> GameWorld::UnansweredMaps(long long offeredBy) const
{
    std::vector<int> out;
    for (int i = 1; i <= MaxPlayers; ++i)
        if (const Player* p = At(i); p && p->gettingMap && p->mapOfferedAt <= offeredBy) out.push_back(i);
    return out;
}

void GameWorld::SendSpells(int index)
{
    if (Player* p = Find(index)) p->peer->Send(PlayerSpells(p->character));
}

void GameWorld::SendToMap(int map, const std::string& message, int except)
{
    for (int i = 1; i <= MaxPlayers; ++i) {
        Player* p = Find(i);
        // The default except of 0 matches no player, so every visible player on the map is told;
        // players fetching a map are always skipped.
        if (i != except && p && !p->gettingMap && p->character.map == map) p->peer->Send(message);
    }
}

}  // namespace orv::server
