// What the administrators' requests change in the running world, and who is told of it.
#include "server/world/game_world.h"

#include "protocol/layouts.h"
#include "protocol/wire.h"
#include "server/world/replies.h"

namespace orv::server {

// Applies what administrators change in the running world and tells the players it touches, with
// player indices running 1 to MaxPlayers and 0 meaning nobody found. Only SetSprite writes through
// storage_; the other requests change world_, the live map state or a player's access in memory
// and send the result. ReplaceMap rebuilds npcGround_ and respawns the map before it re-enters
// each player on it, so EnterMap already sees the new map and its fresh NPCs and items. Definition
// replacements reach every connected player, even one whose number has no slot.
int GameWorld::IndexOf(std::string_view name) const
{
    const std::string key = FoldCase(name);
    for (int i = 1; i <= MaxPlayers; ++i) {
        const Player* p = At(i);
        if (p && FoldCase(p->character.name) == key) return i;
    }
    return 0;
}

bool GameWorld::Warp(int index, int map, int x, int y)
{
    // Fails without moving anyone when the player is absent, the map is unknown, or the tile lies
    // outside 0..MapWidth-1 by 0..MapHeight-1.
    if (!Find(index) || !world_.maps.contains(map) || x < 0 || x >= MapWidth || y < 0 || y >= MapHeight) return false;
    EnterMap(index, map, x, y);
    return true;
}

void GameWorld::SetSprite(int index, Integer sprite)
{
    Player* p = Find(index);
    if (!p) return;
    // The change is stored from a copy before p->character is replaced, so if SaveCharacter
    // throws, the player in memory keeps the old sprite.
    Character changed = p->character;
    changed.sprite = sprite;
    storage_.SaveCharacter(changed);
    p->character = std::move(changed);
    if (!p->gettingMap) SendToMap(p->character.map, PlayerData(index, p->character, p->access));
}

void GameWorld::SetAccess(int index, int access)
{
    Player* p = Find(index);
    if (!p) return;
    // Access changes in memory only; nothing is stored here.
    p->access = access;
    if (!p->gettingMap) SendToMap(p->character.map, PlayerData(index, p->character, p->access));
}

void GameWorld::RespawnMap(int map)
{
    const auto found = world_.maps.find(map);
    if (found == world_.maps.end()) return;
    // The whole live state is replaced before SpawnMap fills it again, so items on the ground and
    // NPCs with their health are lost.
    maps_[map] = MapState{};
    ForgetNpcTargets(map);
    SpawnMap(map, found->second);
    // Outside a map transfer the client takes single slots: every slot, the empty ones clearing.
    const MapState& state = maps_[map];
    // Every slot is sent, including empty ones, so a client holding an item or NPC the respawn
    // removed clears it.
    for (int slot = 1; slot <= MaxMapItems; ++slot) {
        MessageBuilder m("spawnitem");
        m.Number(slot);
        WriteFields<MapItemLayout>(m, state.items[slot]);
        SendToMap(map, m.Finish());
    }
    for (int slot = 1; slot <= MaxMapNpcs; ++slot) {
        MessageBuilder m("spawnnpc");
        m.Number(slot);
        WriteFields<MapNpcLayout>(m, state.npcs[slot]);
        SendToMap(map, m.Finish());
    }
}

void GameWorld::ReplaceMap(int number, const MapRec& map)
{
    world_.maps[number] = map;
    // A new map may change where every map's NPCs can be met.
    npcGround_ = NpcGround(world_);
    maps_[number] = MapState{};
    ForgetNpcTargets(number);
    SpawnMap(number, map);
    // Those on the map are offered the new revision; their caches answer "yes" and get it.
    for (int i = 1; i <= MaxPlayers; ++i) {
        const Player* p = At(i);
        if (p && p->character.map == number) EnterMap(i, number, p->character.x, p->character.y);
    }
}

void GameWorld::ReplaceItem(int number, const ItemRec& item)
{
    // An out-of-range number changes nothing in world_, yet the update is still sent to everyone.
    if (ItemRec* slot = world_.items.At(number)) *slot = item;
    SendToAll(UpdateItem(number, item));
}

void GameWorld::ReplaceNpc(int number, const NpcRec& npc)
{
    if (NpcRec* slot = world_.npcs.At(number)) *slot = npc;
    SendToAll(UpdateNpc(number, npc));
}

void GameWorld::ReplaceShop(int number, const ShopRec& shop)
{
    if (ShopRec* slot = world_.shops.At(number)) *slot = shop;
    SendToAll(UpdateShop(number, shop));
}

void GameWorld::ReplaceSpell(int number, const SpellRec& spell)
{
    if (SpellRec* slot = world_.spells.At(number)) *slot = spell;
    SendToAll(UpdateSpell(number, spell));
}

void GameWorld::SendToAll(const std::string& message)
{
    for (int i = 1; i <= MaxPlayers; ++i)
        if (Player* p = Find(i)) p->peer->Send(message);
}

}  // namespace orv::server
