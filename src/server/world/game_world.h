// The world while it runs: the players in the game, the state of each map, and what each of them
// is told when a player enters, moves on or leaves a map.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "server/rules/character.h"
#include "server/rules/definitions.h"
#include "server/rules/reach.h"
#include "server/storage/storage.h"
#include "server/world/peer.h"

namespace orv::server {

// Chat flood control: a player may send at most MaxLinesSaid chat lines, whispers and party
// invitations within ChatWindowMs, and receive at most MaxMessagesHeard whispers and invitations
// within it; beyond that they are dropped.
inline constexpr std::size_t MaxLinesSaid = 5;
inline constexpr std::size_t MaxMessagesHeard = 10;
inline constexpr long long ChatWindowMs = 2000;

// The times of the last N events, for a limit of N events within a window of time.
template <std::size_t N>
class EventWindow {
public:
    // Counts an event at `now`, unless N have happened within the window before it (then false).
    bool Take(long long now, long long window)
    {
        if (count_ == N && now - times_[next_] < window) return false;
        times_[next_] = now;
        next_ = (next_ + 1) % N;
        count_ = std::min(count_ + 1, N);
        return true;
    }

private:
    std::array<long long, N> times_{};
    std::size_t next_ = 0;   // the oldest when full
    std::size_t count_ = 0;
};

// Told to a player whose attack, spell or thrown potion would hurt an NPC on a safe-zone map.
inline constexpr std::string_view SafeZoneNotice = "This is a safe zone: nobody can be hurt here.";

struct Player {
    Peer* peer = nullptr;
    Character character;
    int access = AccessPlayer;
    bool gettingMap = false;  // "checkformap" sent, the answer not yet in: not seen on any map ...
    long long mapOfferedAt = 0;  // ... since then
    bool entered = false;     // "ingame" sent
    // Pace buckets (docs/rules.md section 1): ms of credit, -1 until first used, and their refills.
    long long moveCredit = -1, moveAt = 0;
    long long actCredit = -1, actAt = 0;  // attacks and casts
    long long getCredit = -1, getAt = 0;  // pick-ups
    long long castAt = -1'000'000;        // steps wait a little after a cast
    EventWindow<MaxLinesSaid> said;         // chat lines, whispers and invitations sent ...
    EventWindow<MaxMessagesHeard> heard;    // ... and whispers and invitations received
    int targetPlayer = 0, targetNpc = 0;  // chosen by clicking a tile ("search")
    int party = 0;                        // party number, 0 none
    long long invitedBy = 0;              // party offered by the player of that character id ...
    long long inviteUntil = 0;            // ... until then
};

// The life of one NPC slot of a map besides what the clients see of it.
struct NpcLife {
    Long hp = 0;
    long long respawnAt = -1;  // while dead: when it comes back
    int target = 0;            // the player it goes for
    long long nextStep = 0, nextAttack = 0, lastHit = 0;
    long long regenAt = 0;  // its next regeneration, while hurt
    long long heldUntil = 0;  // exhausted (a Sub SP spell or potion): neither steps nor attacks until then
};

// What lies and walks on one map besides the players.
struct MapState {
    Table<MapItemRec, 1, MaxMapItems> items;
    Table<MapNpcRec, 1, MaxMapNpcs> npcs;
    std::array<NpcLife, MaxMapNpcs + 1> life;  // by NPC slot
    std::map<int, long long> openDoors;        // tile (y * 16 + x) of an open key door: when it closes
    std::array<long long, MaxMapItems + 1> itemExpires{};  // dropped items vanish (0: never)
    std::array<int, MaxMapItems + 1> fromTile{};  // by item slot: 1 + the item tile it lies on as the map's own
    std::map<int, long long> tileReturns;          // item tile (y * 16 + x) whose item was taken: when it comes back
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

    // Play (chat_requests.cpp, item_requests.cpp, combat.cpp, shop_requests.cpp, party.cpp).
    // The clock of play in milliseconds; the server's is the steady clock, tests advance their own.
    void SetClock(std::function<long long()> clock) { clock_ = std::move(clock); }
    long long Now() const { return clock_(); }
    void Chat(int index, std::string_view kind, std::string_view text);
    void Whisper(int index, std::string_view name, std::string_view text);
    void WhosOnline(int index);
    void PlayerInfo(int index, std::string_view name);
    void GetStats(int index);
    void Search(int index, long long x, long long y);
    void GetItem(int index);
    void DropItem(int index, long long slot, long long amount);
    void UseItem(int index, long long slot);
    void AttackFront(int index);
    void Cast(int index, long long slot);
    void UseStatPoint(int index, long long stat);
    void Trade(int index);
    void TradeRequest(int index, long long offer);
    void FixItem(int index, long long slot);
    void InviteToParty(int index, std::string_view name);
    void JoinParty(int index);
    void LeaveParty(int index);
    // Every 500 ms: NPCs wander, chase, attack and come back; vitals regenerate; doors close.
    void Tick();
    // The players offered a map at or before that time who have not answered.
    std::vector<int> UnansweredMaps(long long offeredBy) const;
    NpcLife* LifeOf(int map, int slot);
    Player* FindByName(std::string_view name);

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
    void SpawnNpc(int map, int slot);
    // The map's own items taken a while ago come back onto their tiles.
    void ReturnTileItems(int map, long long now);
    // Its players forget the NPCs they chose there: the slots now hold others, or nothing.
    void ForgetNpcTargets(int map);
    // The NPC the player chose, while it stands within range and may be harmed; null otherwise.
    const MapNpcRec* HostileTarget(const Player& p, int range);
    // The NPC neither steps nor attacks for points × 200 ms.
    void ExhaustNpc(int map, int slot, Long points);
    // Nobody can be hurt on a safe-zone map, NPCs included.
    bool SafeZone(int map) const;
    // Play helpers.
    void Notice(Player& p, std::string_view text, int color);
    // Counts a whisper or invitation from p to `to` against both their limits; false (the sender
    // told when it is the receiver's limit) when it must be dropped.
    bool MayReach(Player& p, Player& to);
    void Commit(Player& p);  // stores the whole character
    // The same; should storing fail, the character is put back as before and the failure goes on,
    // so the player keeps exactly what is stored.
    void Commit(Player& p, const Character& before);
    void SendVitals(Player& p);
    void SendInvSlot(Player& p, int slot);
    int Power(const Character& c) const;
    int Guard(const Character& c) const;
    // Adds items to the inventory (currency onto its stack); the slot used, 0 when it does not fit.
    int GiveItem(Player& p, int item, Long value);
    void TakeFromSlot(Player& p, int slot, Long value);
    int PutOnMap(int map, int x, int y, int item, Long value, int dur, long long expires);
    void HurtNpc(int index, int map, int slot, Long damage);
    void HurtPlayer(int victim, Long damage, int by);
    void GainExperience(int index, Long exp);
    void GiveExp(Player& p, Long exp);
    // Stored as dead from `before` (put back should storing fail), then woken on the boot point.
    void KillPlayer(int index, const Character& before);
    void NpcTurn(int map, int slot, long long now);
    bool DoorOpen(int map, int x, int y) const;
    void OpenDoor(int map, int x, int y);
    void Regenerate();
    long long nextRegen_ = 0;  // the players' next regeneration
    std::function<long long()> clock_;
    int nextParty_ = 1;

    Storage& storage_;
    World world_;
    Reached npcGround_;  // by map: where its NPCs may appear (NpcGround), renewed with every map change
    std::map<int, MapState> maps_;
    std::array<std::unique_ptr<Player>, MaxPlayers + 1> players_;  // 1..MaxPlayers
    std::mt19937 random_;
};

}  // namespace orv::server
