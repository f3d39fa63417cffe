// The world while it runs: the players in the game, the state of each map, and what each of them
// is told when a player enters, moves on or leaves a map.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "server/character.h"
#include "server/storage.h"
#include "server/world.h"

namespace orv::server {

// Where a player's messages go (its connection).
class Peer {
public:
    virtual ~Peer() = default;
    virtual void Send(const std::string& message) = 0;
};

struct Player {
    Peer* peer = nullptr;
    Character character;
    int access = AccessPlayer;
    bool gettingMap = false;  // "checkformap" sent, the answer not yet in: not seen on any map
    bool entered = false;     // "ingame" sent
};

// What lies and walks on one map besides the players.
struct MapState {
    Table<MapItemRec, 1, MaxMapItems> items;
    Table<MapNpcRec, 1, MaxMapNpcs> npcs;
};

class GameWorld {
public:
    // The maps start with the items of their item tiles and their NPCs on free tiles.
    GameWorld(Storage& storage, World world, unsigned seed);

    const World& Definitions() const { return world_; }
    const Player* At(int index) const;
    const MapState* StateOf(int map) const;
    int PlayerCount() const;

    // A character enters the game: it gets a player index (0 when all are taken), is sent its
    // data and the definitions, and its map is announced. Its position is stored on each change.
    int Join(Peer& peer, Character character, int access);
    // The player leaves the game; those on its map see it go.
    void Leave(int index);

    // The requests of a player in the game. Each checks what the rules ask and changes nothing
    // when the request does not fit.
    void NeedMap(int index, bool needed);
    void Move(int index, long long dir, long long movement);
    void Turn(int index, long long dir);
    void RequestNewMap(int index, long long dir);
    void SendSpells(int index);

    // Administration (admin_world.cpp). Each changes the running world and tells those who see it;
    // the storage is written first where the change lasts.
    // The index of the player in the game with that character name (any letter case); 0 if none.
    int IndexOf(std::string_view name) const;
    // Puts the player on the map at the tile, through the usual map entry.
    bool Warp(int index, int map, int x, int y);
    void SetSprite(int index, Integer sprite);
    void SetAccess(int index, int access);
    // Clears the map's items and NPCs and spawns them again from the map; its players see it.
    void RespawnMap(int map);
    // A new version of a map (stored by the caller): respawned, and its players offered it again.
    void ReplaceMap(int number, const MapRec& map);
    // A new version of a definition (stored by the caller), announced to every player.
    void ReplaceItem(int number, const ItemRec& item);
    void ReplaceNpc(int number, const NpcRec& npc);
    void ReplaceShop(int number, const ShopRec& shop);
    void ReplaceSpell(int number, const SpellRec& spell);
    void SendToAll(const std::string& message);

private:
    Player* Find(int index);
    // What a player entering the game is sent first: its index, the definitions, its own data.
    void Welcome(int index);
    void EnterMap(int index, int map, int x, int y);
    void SendToMap(int map, const std::string& message, int except = 0);
    // A tile a player may step on: on the map, not blocked, not a closed door, nobody there.
    bool CanStand(int map, int x, int y, int except) const;
    bool Occupied(int map, int x, int y, int except) const;
    // Stores the new position first; only then does it become the player's.
    void Reposition(Player& p, int map, int x, int y, int dir);
    void SpawnMap(int number, const MapRec& map);

    Storage& storage_;
    World world_;
    std::map<int, MapState> maps_;
    std::array<std::unique_ptr<Player>, MaxPlayers + 1> players_;  // 1..MaxPlayers
    std::mt19937 random_;
};

}  // namespace orv::server
