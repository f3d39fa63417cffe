// Simulated newcomers in the server's own world in play. Each run is one player alone in a fresh
// world, stepping, fighting, resting, picking up and shopping at the pace the rules allow, while the
// world ticks every 500 ms of a virtual clock.
#include "balance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "server/rules/character_rules.h"
#include "server/rules/combat_rules.h"
#include "server/rules/reach.h"
#include "server/storage/sqlite_storage.h"
#include "server/world/game_world.h"

namespace orv::balance {
namespace {

using namespace orv::server;

constexpr long long TickMs = 500, StepMs = 400, ActMs = 1000, SliceMs = 100;
constexpr int SpellRange = 7;

// The world writes every change of a player; the model needs none of it kept.
class QuietStorage : public SqliteStorage {
public:
    using SqliteStorage::SqliteStorage;
    // The inherited constructor still opens the database at the given path. The three overrides
    // drop the position and character writes the world makes during a run, so nothing written by
    // one run is read back by the next.
    void SavePosition(const Character&) override {}
    void SaveCharacter(const Character&) override {}
    void SaveCharacters(const std::vector<const Character*>&) override {}
};

// What the player is told that the model counts.
class Listener : public Peer {
public:
    // Counting is by substring, so one message holding both phrases raises both counters. If
    // ORVANE_BALANCE_TRACE is set at all, every message is also echoed to stderr, one per line.
    void Send(const std::string& message) override
    {
        if (message.find("You have died") != std::string::npos) ++deaths;
        if (message.find("You killed the ") != std::string::npos) ++kills;
        if (std::getenv("ORVANE_BALANCE_TRACE")) std::fwrite(message.data(), 1, message.size(), stderr), std::fputc(10, stderr);
    }
    // Both counters grow for the whole life of one Newcomer and are never reset. Act compares
    // deaths against deathsSeen_ to notice a new death.
    int deaths = 0, kills = 0;
};

// A blank name marks an unused NPC record. Only the two attacking behaviours make an NPC worth
// hunting or fearing.
bool Hostile(const NpcRec& n) { return !n.Name.IsBlank() && (n.Behavior == NpcAttackOnSight || n.Behavior == NpcAttackWhenAttacked); }

// A tile addressed by map number (not by dense index) and coordinates within that map.
struct Node {
    int map, x, y;
};

// The fixed facts of a world the players plan with.
struct Atlas {
    // Borrowed from the caller, so the World must outlive the Atlas and every Newcomer built on
    // it.
    const World& w;
    // Together with dense, gives each map a compact index so that Id can number every tile of
    // every map without gaps.
    std::vector<int> numbers;          // the maps, densely
    std::map<int, int> dense;          // map number -> index in numbers
    int gold = 0;
    int keyItem = 0;                   // the first key lying on an item tile ...
    Node keyTile{0, 0, 0};             // ... and where
    int crypt = 0;                     // the first map reached only through a door
    std::vector<int> huntingMaps;      // maps with hostile NPCs reached without a door

    // Without a start place only the map indexes and gold are filled in. Then keyItem, crypt and
    // huntingMaps stay empty, Journey does nothing and HuntingMap returns 0.
    explicit Atlas(const World& world) : w(world)
    {
        for (const auto& [n, m] : w.maps) {
            dense[n] = static_cast<int>(numbers.size());
            numbers.push_back(n);
        }
        gold = GoldItem(w);
        MapPlace start;
        if (!StartPlace(w, start)) return;
        const Reached open = Walk(w.maps, {start});
        // The second walk is given a filter that admits every tile, so maps found by it but not by
        // the first walk are the ones the first walk's rules keep out.
        const Reached all = Walk(w.maps, {start}, [](int, int, int, const TileRec&) { return true; });
        for (const auto& [n, tiles] : open) {
            const MapRec& m = w.maps.at(n);
            // The scan stops at the first key found, and once keyItem is set the loops of later
            // maps do no work. Index i maps to x = i % MapWidth and y = i / MapWidth, so i =
            // 2*MapWidth+3 is the tile (3,2).
            for (int i = 0; i < MapWidth * MapHeight && !keyItem; ++i) {
                const TileRec& t = m.Tile[static_cast<std::size_t>(i)];
                const ItemRec* item = w.items.At(t.Data1);
                if (t.Type == TileItem && item && item->Type == ItemTypeKey && tiles.test(static_cast<std::size_t>(i))) {
                    keyItem = t.Data1;
                    keyTile = {n, i % MapWidth, i / MapWidth};
                }
            }
            // NPC slots run from 1 to MaxMapNpcs. A map is listed once, at its first hostile slot.
            for (int slot = 1; slot <= MaxMapNpcs; ++slot)
                if (const NpcRec* npc = w.npcs.At(m.Npc[slot]); npc && Hostile(*npc)) {
                    huntingMaps.push_back(n);
                    break;
                }
        }
        // crypt becomes the first map, in iteration order of `all`, that the first walk did not
        // reach. It stays 0 when every map is reachable without a door.
        for (const auto& [n, tiles] : all)
            if (!open.contains(n) && !crypt) crypt = n;
    }
    // The size of the per-tile table Go searches with: one entry for every tile of every map.
    int Tiles() const { return static_cast<int>(numbers.size()) * MapWidth * MapHeight; }
    // Row-major numbering across maps: dense index 1, y 2, x 3 gives (1*MapHeight+2)*MapWidth+3.
    int Id(const Node& n) const { return (dense.at(n.map) * MapHeight + n.y) * MapWidth + n.x; }
};

// Returns the amount in the first inventory slot holding any currency item, scanning slots 1 to
// MaxInv. Returns 0 when there is none.
Long GoldOf(const World& w, const Character& c)
{
    for (int s = 1; s <= MaxInv; ++s)
        if (const ItemRec* i = w.items.At(c.inv[s].Num); i && i->Type == ItemTypeCurrency) return c.inv[s].Value;
    return 0;
}

// Inventory slots start at 1, so 0 is free to mean the item is not carried.
int SlotOf(const Character& c, int item)
{
    for (int s = 1; s <= MaxInv; ++s)
        if (c.inv[s].Num == item) return s;
    return 0;
}

// Slot 0 means nothing is equipped there. The item's Data2 bonus counts while it has durability
// left, or at any durability when its Data1 is 0.
int Worn(const World& w, const Character& c, int slot)
{
    if (!slot) return 0;
    const ItemRec* i = w.items.At(c.inv[slot].Num);
    return i && (c.inv[slot].Dur > 0 || i->Data1 == 0) ? i->Data2 : 0;
}
// Attack power is strength plus the weapon bonus. GuardOf likewise adds the armour, helmet and
// shield bonuses to defence.
int PowerOf(const World& w, const Character& c) { return c.str + Worn(w, c, c.weaponSlot); }
int GuardOf(const World& w, const Character& c)
{
    return c.def + Worn(w, c, c.armorSlot) + Worn(w, c, c.helmetSlot) + Worn(w, c, c.shieldSlot);
}

// The first attack spell the character knows and may cast; 0 if none.
int AttackSpellSlot(const World& w, const Character& c)
{
    // Spell number 0 is skipped. ClassReq 0 allows any class; otherwise ClassReq is one more than
    // the class number, so ClassReq 2 matches classNumber 1.
    for (int s = 1; s <= MaxPlayerSpells; ++s)
        if (const SpellRec* sp = w.spells.At(c.spells[s]); sp && c.spells[s] && sp->Type == SpellSubHP &&
                                                           sp->LevelReq <= c.level &&
                                                           (!sp->ClassReq || sp->ClassReq - 1 == c.classNumber))
            return s;
    return 0;
}

// The expected cost of one fight from full health: the HP it takes and the seconds it lasts.
struct Estimate {
    double hpLost = 0, seconds = 0;
};
// A rough model with one swing or cast per second each way. Health regained during the fight is
// not counted.
Estimate Judge(const World& w, const Character& c, const NpcRec& npc)
{
    const double hp = static_cast<double>(NpcMaxHp(npc));
    // Expected damage per swing is hit chance times max(1, power minus half of guard) times (1 +
    // crit chance). For example power 10, guard 6, 80% hit and 10% crit give 0.8*7*1.1 = 6.16.
    const auto expected = [](int power, int guard, int speedA, int speedD) {
        const double hit = HitChance(speedA, speedD) / 100.0, crit = CriticalChance(speedA) / 100.0;
        const double base = std::max(1.0, power - guard / 2.0);
        return hit * base * (1 + crit);
    };
    double mine = expected(PowerOf(w, c), npc.DEF, c.speed, npc.SPEED);
    // Spells are cast while health is left to remove and mana lasts, and the rest is done with the
    // weapon. For example hp 40, spell power 15 and mana for 2 casts give casts = min(2.67, 2) = 2
    // and rest = 10. At melee 5 that is 2+2 = 4 s, so mine becomes 40/4 = 10 per second.
    if (const int slot = AttackSpellSlot(w, c)) {
        const SpellRec& sp = w.spells[c.spells[slot]];
        const double power = sp.Data1 + c.magi / 2;
        const double casts = std::min(hp / power, static_cast<double>(c.mp / std::max<Long>(SpellCost(sp), 1)));
        const double rest = std::max(0.0, hp - casts * power);
        const double seconds = casts + rest / mine;
        mine = hp / std::max(seconds, 1.0);
    }
    // The 0.1 floor keeps a character who can do no harm from dividing by zero. Continuing the
    // example, 40 HP at 10 per second takes 4 s; an NPC doing 3 per swing then costs 12 HP.
    const double seconds = hp / std::max(mine, 0.1);
    const double theirs = expected(npc.STR, GuardOf(w, c), npc.SPEED, c.speed);
    return {theirs * seconds, seconds};
}

// One simulated player in its own world.
class Newcomer {
public:
    // Each Newcomer owns its own GameWorld over the shared World data and storage. The clock
    // lambda makes that world read the virtual time now_ instead of real time.
    Newcomer(const Atlas& atlas, Storage& storage, unsigned seed, Character start, const Options& options, int huntOnly = 0)
        : atlas_(atlas), w_(atlas.w), world_(storage, atlas.w, seed), options_(options), huntOnly_(huntOnly)
    {
        world_.SetClock([this] { return now_; });
        index_ = world_.Join(listener_, std::move(start), AccessPlayer);
        world_.NeedMap(index_, true);
        const Character& c = Me();
        // Two points of three to the stat its blows or spells grow with, one to defence.
        mainKind_ = c.magi > c.str ? StatMagic : StatStrength;
    }

    // Reads the character out of the world each time. Callers call it again after a world action,
    // as GoldOf(w_, Me()) does, to see the result.
    const Character& Me() const { return world_.At(index_)->character; }
    long long Elapsed() const { return now_ - start_; }
    int Deaths() const { return listener_.deaths; }
    int Kills() const { return listener_.kills; }
    Long GoldFound() const { return goldFound_; }
    bool OnKeyWalk() const { return keyWalk_; }

    // Plays until `until` ms of play have passed; calls `after` after each slice.
    template <class F>
    void Play(long long until, F&& after)
    {
        // start_ and now_ begin equal, so Elapsed starts at 0 and the first slice ticks. With 100
        // ms slices the world ticks on every fifth slice. A 60000 ms run is 600 slices, 120 ticks
        // and up to 600 acts; `after` runs once per slice, after the clock has advanced.
        while (Elapsed() < until) {
            if (Elapsed() % TickMs == 0) world_.Tick();
            if (now_ >= nextAct_) Act();
            now_ += SliceMs;
            after();
        }
    }

    // The walks of the newcomer's path: start -> key, key -> crypt; whether each died on the way.
    int keyWalks = 0, keyWalkDeaths = 0, cryptWalks = 0, cryptWalkDeaths = 0;

private:
    void Act()
    {
        // The default is to act again next slice. Every action below pushes nextAct_ further to
        // the pace that action allows.
        nextAct_ = now_ + SliceMs;
        // While the world is still sending a map, the request is repeated and nothing else is
        // done.
        if (world_.At(index_)->gettingMap) {
            world_.NeedMap(index_, true);
            return;
        }
        // A death is charged at most once to each walk. The walk flags stay set until the walk
        // ends, so later deaths on the same walk add nothing.
        if (listener_.deaths != deathsSeen_) {
            if (keyWalk_ && !keyWalkDied_) keyWalkDied_ = true, ++keyWalkDeaths;
            if (cryptWalk_ && !cryptWalkDied_) cryptWalkDied_ = true, ++cryptWalkDeaths;
            deathsSeen_ = listener_.deaths;
        }
        const Character& c = Me();
        // Me() is read afresh each round because UseStatPoint lowers points. spent_ cycles 0, 1,
        // 2, so points 0 and 1 go to the main stat and point 2 to defence.
        while (Me().points > 0) {
            const int stat = spent_++ % 3 == 2 ? StatDefense : mainKind_;
            world_.UseStatPoint(index_, stat);
        }
        const Vitals max = MaxVitals(w_.classes.at(c.classNumber), c);
        // A potion when low in a fight.
        if (c.hp * 10 < max.hp * 3)
            for (int s = 1; s <= MaxInv; ++s)
                if (const ItemRec* i = w_.items.At(c.inv[s].Num); c.inv[s].Num && i && i->Type == ItemTypePotionAddHP) {
                    // Reached when hp is below 30% of max: with max 100, hp 29 gives 290 < 300 and
                    // drinks, hp 30 does not. The first HP potion in slot order is used.
                    world_.UseItem(index_, s);
                    return;
                }
        // Whoever goes for us is fought.
        if (const int attacker = Attacker()) {
            // Fighting clears resting_, so after the fight resting starts again only if the
            // thresholds below call for it.
            Fight(attacker);
            resting_ = false;
            return;
        }
        // Resting until whole again.
        const int spell = AttackSpellSlot(w_, c);
        const Long spellCost = spell ? SpellCost(w_.spells[c.spells[spell]]) : 0;
        // Resting starts below 60% HP, or, for a caster, when mana is short of two casts and not
        // full.
        if (c.hp * 10 < max.hp * 6 || (spell && c.mp < spellCost * 2 && c.mp < max.mp)) resting_ = true;
        if (resting_) {
            // Resting ends at 95% HP and, for a caster, 90% mana: with max 100 HP it begins at 59
            // and ends at 95. Meanwhile the character acts only once per tick.
            if (c.hp * 20 >= max.hp * 19 && (!spell || c.mp * 10 >= max.mp * 9)) {
                resting_ = false;
            } else {
                nextAct_ = now_ + TickMs;
                return;
            }
        }
        // Priority is shopping (greeting strategy only), then the journey, then pickups, then
        // hunting. Fair-level runs (huntOnly_ set) skip the first two.
        if (!huntOnly_ && options_.strategy == Strategy::Greeting && Shop()) return;
        if (!huntOnly_ && Journey()) return;
        if (PickUp()) return;
        Hunt();
    }

    // The slot of an NPC of this map that is fighting us, 0 if none.
    int Attacker()
    {
        // Returns the lowest NPC slot on the character's map whose target is this player.
        const Character& c = Me();
        const MapState* state = world_.StateOf(c.map);
        for (int slot = 1; slot <= MaxMapNpcs; ++slot)
            if (state->npcs[slot].Num && world_.LifeOf(c.map, slot)->target == index_) return slot;
        return 0;
    }

    // Order of choice: a spell when mana allows and the NPC is within SpellRange in both axes,
    // else a blow when orthogonally adjacent, else a step on the same map. A diagonal neighbour is
    // not adjacent, so it is walked to.
    void Fight(int slot)
    {
        const Character& c = Me();
        const MapNpcRec& npc = world_.StateOf(c.map)->npcs[slot];
        const int dx = npc.X - c.x, dy = npc.Y - c.y;
        if (const int spell = AttackSpellSlot(w_, c);
            spell && c.mp >= SpellCost(w_.spells[c.spells[spell]]) && std::max(std::abs(dx), std::abs(dy)) <= SpellRange) {
            // Search selects the NPC's tile as the target before the cast.
            world_.Search(index_, npc.X, npc.Y);
            world_.Cast(index_, spell);
            nextAct_ = now_ + ActMs;
            return;
        }
        if (std::abs(dx) + std::abs(dy) == 1) {
            // For example dx = 0 and dy = -1 give DirUp. The character turns only when not already
            // facing that way.
            const int dir = dx == 1 ? DirRight : dx == -1 ? DirLeft : dy == 1 ? DirDown : DirUp;
            if (c.dir != dir) world_.Turn(index_, dir);
            world_.AttackFront(index_);
            nextAct_ = now_ + ActMs;
            return;
        }
        const int nx = npc.X, ny = npc.Y, map = c.map;
        // The goal is any free tile orthogonally next to the NPC, and local keeps the path on this
        // map.
        Go([&](const Node& n) { return n.map == map && std::abs(n.x - nx) + std::abs(n.y - ny) == 1; }, true);
    }

    // Shopping as the greeting says: the first attack spell, a better weapon, the armour pieces not
    // worn yet, repairs; treasure is sold. True while busy with it.
    bool Shop()
    {
        // Every map's shop is scanned and the single offer of highest value wins; on equal value
        // the first one found stays.
        const Character& c = Me();
        const Long gold = GoldOf(w_, c);
        int wantShop = 0, wantOffer = 0;
        Long bestValue = -1;
        for (const auto& [number, map] : w_.maps) {
            const ShopRec* shop = w_.shops.At(map.Shop);
            if (!shop || shop->Name.IsBlank()) continue;
            // wantOffer is the 1-based count among offers whose item numbers are both in range,
            // and that count is what TradeRequest is given.
            int listed = 0;
            for (const TradeItemRec& o : shop->TradeItem) {
                if (o.GiveItem < 1 || o.GiveItem > MaxItems || o.GetItem < 1 || o.GetItem > MaxItems) continue;
                ++listed;
                const ItemRec& give = w_.items[static_cast<int>(o.GiveItem)];
                // Selling treasure.
                if (o.GiveItem == atlas_.gold && SlotOf(c, static_cast<int>(o.GetItem)) &&
                    w_.items[static_cast<int>(o.GetItem)].Type == ItemTypeNone) {
                    if (1000 > bestValue) bestValue = 1000, wantShop = number, wantOffer = listed;
                    continue;
                }
                // Only offers paid in the atlas's gold that the current gold covers are considered
                // for buying.
                if (o.GetItem != atlas_.gold || o.GetValue > gold) continue;
                Long value = -1;
                // Scores: a first attack spell 500; a weapon at least 2 better than the worn one
                // 100 + Data2; any better armour piece 50 + Data2. So a Data2 7 weapon (107) beats
                // a Data2 5 helmet (55).
                if (give.Type == ItemTypeSpell) {
                    const SpellRec* sp = w_.spells.At(give.Data1);
                    const bool known = std::find(c.spells.begin(), c.spells.end(), give.Data1) != c.spells.end();
                    if (sp && sp->Type == SpellSubHP && !known && !AttackSpellSlot(w_, c) && sp->LevelReq <= c.level &&
                        (!sp->ClassReq || sp->ClassReq - 1 == c.classNumber))
                        value = 500;
                } else if (give.Type == ItemTypeWeapon) {
                    if (give.Data2 >= Worn(w_, c, c.weaponSlot) + 2) value = 100 + give.Data2;
                } else if (give.Type >= ItemTypeArmor && give.Type <= ItemTypeShield) {
                    const Byte slot = give.Type == ItemTypeArmor ? c.armorSlot : give.Type == ItemTypeHelmet ? c.helmetSlot : c.shieldSlot;
                    if (give.Data2 > Worn(w_, c, slot)) value = 50 + give.Data2;
                }
                if (value > bestValue) bestValue = value, wantShop = number, wantOffer = listed;
            }
        }
        // Nothing to buy or sell, so Act falls through to the journey.
        if (!wantShop) return false;
        // The shop is reached by walking to any tile of its map, across edges and warps.
        if (c.map != wantShop) {
            Go([&](const Node& n) { return n.map == wantShop; }, false);
            return true;
        }
        // Trade effects are seen by comparing gold and filled slots before and after. A gold gain
        // is counted as treasure sold.
        const int before = SlotCount();
        const Long goldBefore = GoldOf(w_, c);
        world_.TradeRequest(index_, wantOffer);
        const Long goldAfter = GoldOf(w_, Me());
        if (goldAfter > goldBefore) goldFound_ += goldAfter - goldBefore;  // treasure sold
        // Wear what was bought.
        if (SlotCount() > before) {
            // Slots are scanned from MaxInv down. The first unworn weapon or armour piece, or
            // spell item, is used, which equips or learns it.
            for (int s = MaxInv; s >= 1; --s) {
                const ItemRec* i = w_.items.At(Me().inv[s].Num);
                if (!Me().inv[s].Num || !i) continue;
                if ((i->Type >= ItemTypeWeapon && i->Type <= ItemTypeShield && !IsWorn(s)) || i->Type == ItemTypeSpell) {
                    world_.UseItem(index_, s);
                    break;
                }
            }
        }
        // Half a second passes before the next act after any trade attempt.
        nextAct_ = now_ + 500;
        return true;
    }
    int SlotCount() const
    {
        int n = 0;
        for (int s = 1; s <= MaxInv; ++s) n += Me().inv[s].Num != 0;
        return n;
    }
    bool IsWorn(int s) const
    {
        const Character& c = Me();
        return s == c.weaponSlot || s == c.armorSlot || s == c.helmetSlot || s == c.shieldSlot;
    }

    // The newcomer's path: the key at keyLevel, the crypt at cryptLevel.
    bool Journey()
    {
        // A world with no key on an open tile has no journey.
        const Character& c = Me();
        if (!atlas_.keyItem) return false;
        if (!keyDone_ && c.level >= options_.keyLevel) {
            // keyWalks counts walks started, not acts. keyWalk_ stays set until the key is in the
            // inventory.
            if (!keyWalk_) keyWalk_ = true, ++keyWalks;
            const Node k = atlas_.keyTile;
            if (c.map == k.map && c.x == k.x && c.y == k.y) {
                world_.GetItem(index_);
                if (SlotOf(Me(), atlas_.keyItem)) keyDone_ = true, keyWalk_ = false;
                else nextAct_ = now_ + 1000;  // taken by someone: it comes back
                return true;
            }
            Go([&](const Node& n) { return n.map == k.map && n.x == k.x && n.y == k.y; }, false);
            return true;
        }
        // The crypt walk starts only after the key is held and the level reaches cryptLevel. Go is
        // asked to route through the key's door.
        if (keyDone_ && !cryptDone_ && atlas_.crypt && c.level >= options_.cryptLevel) {
            if (!cryptWalk_) cryptWalk_ = true, ++cryptWalks;
            if (c.map == atlas_.crypt) {
                cryptDone_ = true;
                cryptWalk_ = false;
                // Returning false lets the same act go on to pickups and hunting in the crypt.
                return false;
            }
            const int crypt = atlas_.crypt;
            // With no way to the crypt the walk is abandoned for good, so a world whose crypt is
            // unreachable does not stall the player.
            if (!Go([&](const Node& n) { return n.map == crypt; }, false, true)) cryptDone_ = true, cryptWalk_ = false;
            return true;
        }
        return false;
    }

    // Anything worth having that lies within a few steps.
    bool PickUp()
    {
        // Nearest item by Chebyshev distance, at most 5 (strictly under 6); ties go to the lowest
        // slot. The key item is left for Journey.
        const Character& c = Me();
        const MapState* state = world_.StateOf(c.map);
        int best = 0, bestDistance = 6;
        for (int s = 1; s <= MaxMapItems; ++s) {
            const MapItemRec& item = state->items[s];
            if (!item.Num || item.Num == atlas_.keyItem) continue;
            const int d = std::max(std::abs(item.X - c.x), std::abs(item.Y - c.y));
            if (d < bestDistance) best = s, bestDistance = d;
        }
        // One inventory slot is kept free: with MaxInv-1 slots filled nothing more is picked up.
        if (!best || SlotCount() >= MaxInv - 1) return false;
        const MapItemRec& item = state->items[best];
        if (item.X == c.x && item.Y == c.y) {
            const Long before = GoldOf(w_, c);
            world_.GetItem(index_);
            const Long after = GoldOf(w_, Me());
            // Only a rise in currency counts as gold found; other items add nothing.
            if (after > before) goldFound_ += after - before;
            nextAct_ = now_ + 300;
            return true;
        }
        const int x = item.X, y = item.Y, map = c.map;
        // When no local path leads to the item, Go's false falls through to Hunt, though Go has
        // already set a tick's wait.
        return Go([&](const Node& n) { return n.map == map && n.x == x && n.y == y; }, true);
    }

    // The map whose fights pay best among those it can take on; the current one on a tie.
    int HuntingMap()
    {
        // Fair-level runs hunt only their assigned map.
        if (huntOnly_) return huntOnly_;
        const Character& c = Me();
        const Vitals max = MaxVitals(w_.classes.at(c.classNumber), c);
        int best = 0;
        double bestRate = 0;
        // Each NPC slot counts separately, so two slots of the same NPC double its experience and
        // its time.
        for (const int n : atlas_.huntingMaps) {
            const MapRec& m = w_.maps.at(n);
            double exp = 0, seconds = 0;
            bool fair = true;
            int count = 0;
            std::vector<double> onSight;  // what each NPC that comes on sight would take
            for (int slot = 1; slot <= MaxMapNpcs; ++slot) {
                const NpcRec* npc = w_.npcs.At(m.Npc[slot]);
                if (!npc || !Hostile(*npc)) continue;
                const Estimate e = Judge(w_, c, *npc);
                // An NPC is taken on when one fight is expected to cost at most 60% of max HP. Any
                // on-sight NPC beyond that rules the whole map out.
                const bool takes = e.hpLost <= 0.6 * static_cast<double>(max.hp);
                if (!takes && npc->Behavior == NpcAttackOnSight) fair = false;
                if (npc->Behavior == NpcAttackOnSight) onSight.push_back(e.hpLost);
                if (!takes) continue;
                exp += static_cast<double>(NpcExp(*npc));
                // Time per kill is the fight, 8 s, and resting off the lost HP at (2 + def/4)/10
                // HP per second, never below 1. Def 40 gives 1.2/s, so 20 HP lost costs 16.7 s of
                // rest; def 8 gives 0.4, raised to 1.
                seconds += e.seconds + 8 + e.hpLost / std::max(1.0, (2 + c.def / 4) / 10.0);
                ++count;
            }
            // Those that come on sight come two at a time: the two worst together must be fair too.
            std::sort(onSight.rbegin(), onSight.rend());
            // With max 100 HP, on-sight costs of 45 and 40 sum to 85 > 80 and the map is ruled
            // out.
            if (onSight.size() >= 2 && onSight[0] + onSight[1] > 0.8 * static_cast<double>(max.hp)) fair = false;
            if (!fair || !count) continue;
            // The current map gets 15% extra so a small gain does not cause travel: current 1.0
            // becomes 1.15 and beats another map at 1.1.
            const double rate = exp / seconds * (n == c.map ? 1.15 : 1.0);
            if (rate > bestRate) bestRate = rate, best = n;
        }
        // With no fair map the first hunting map is used anyway, so a player always has somewhere
        // to go when any exist.
        if (!best && !atlas_.huntingMaps.empty()) best = atlas_.huntingMaps.front();
        return best;
    }

    void Hunt()
    {
        const Character& c = Me();
        // The map is chosen again every 20 s of play, or whenever none is set.
        if (Elapsed() >= nextChoice_ || !hunting_) {
            hunting_ = HuntingMap();
            nextChoice_ = Elapsed() + 20'000;
        }
        if (!hunting_) return;
        if (c.map != hunting_) {
            const int target = hunting_;
            Go([&](const Node& n) { return n.map == target; }, false);
            return;
        }
        // The nearest NPC it can take on.
        const MapState* state = world_.StateOf(c.map);
        const Vitals max = MaxVitals(w_.classes.at(c.classNumber), c);
        int best = 0, bestDistance = 1000;
        for (int slot = 1; slot <= MaxMapNpcs; ++slot) {
            const MapNpcRec& npc = state->npcs[slot];
            const NpcRec* def = w_.npcs.At(npc.Num);
            if (!npc.Num || !def || !Hostile(*def)) continue;
            // The same 60% rule as HuntingMap. Among the NPCs that pass, the nearest by Manhattan
            // distance is chosen, ties to the lowest slot.
            if (Judge(w_, c, *def).hpLost > 0.6 * static_cast<double>(max.hp)) continue;
            const int d = std::abs(npc.X - c.x) + std::abs(npc.Y - c.y);
            if (d < bestDistance) best = slot, bestDistance = d;
        }
        if (!best) {
            // Nothing fit to fight, so the character waits a tick for spawns or movement.
            nextAct_ = now_ + TickMs;
            return;
        }
        Fight(best);
    }

    // One step towards the goal (over edges and warps, through doors that are open, or with `key`
    // through the key's door); false when there is no way.
    template <class Goal>
    bool Go(Goal&& goal, bool local, bool key = false)
    {
        // A breadth-first search over all maps, so the first step returned is on a path of fewest
        // moves.
        const Character& c = Me();
        const int tiles = atlas_.Tiles();
        // Each reached tile records the first move from the start that led to it: 0 to 3 for a
        // direction, 4 to 7 when that move crosses a map edge. The start holds -1.
        std::vector<int> first(static_cast<std::size_t>(tiles), -2);  // -2 unseen; else the first move (dir, +4 edge)
        std::vector<Node> nodes;
        std::deque<Node> todo;
        const Node from{c.map, c.x, c.y};
        first[static_cast<std::size_t>(atlas_.Id(from))] = -1;
        todo.push_back(from);
        const bool hasKey = key && SlotOf(c, atlas_.keyItem);
        std::optional<int> move;
        while (!todo.empty()) {
            const Node at = todo.front();
            todo.pop_front();
            const int here = first[static_cast<std::size_t>(atlas_.Id(at))];
            // Goal tests pass only after leaving the start. The start is popped first, so a start
            // that already meets the goal gives false at once without a wait.
            if (goal(at) && here != -1) {
                move = here;
                break;
            }
            if (goal(at)) return false;  // already there
            const MapRec& m = w_.maps.at(at.map);
            // links is indexed by dir directly, in the order Up, Down, Left, Right.
            const int links[] = {m.Up, m.Down, m.Left, m.Right};
            for (int dir = DirUp; dir <= DirRight; ++dir) {
                Node next{at.map, at.x + DeltaX[dir], at.y + DeltaY[dir]};
                bool edge = false;
                if (!MapRec::InMap(next.x, next.y)) {
                    if (local || !links[dir] || !w_.maps.contains(links[dir])) continue;
                    // Leaving the map wraps onto the linked map: x = -1 becomes MapWidth-1, and x
                    // = MapWidth becomes 0.
                    next = Node{links[dir], (next.x + MapWidth) % MapWidth, (next.y + MapHeight) % MapHeight};
                    edge = true;
                }
                const TileRec& t = *w_.maps.at(next.map).TileAt(next.x, next.y);
                if (t.Type == TileBlocked) continue;
                // Closed key doors are passable only with `key`, the key carried, and the door's
                // Data1 naming that key.
                if (t.Type == TileKey && !world_.StateOf(next.map)->openDoors.contains(next.y * MapWidth + next.x) &&
                    !(hasKey && t.Data1 == atlas_.keyItem))
                    continue;
                bool occupied = false;
                for (const MapNpcRec& n : world_.StateOf(next.map)->npcs)
                    occupied = occupied || (n.Num && n.X == next.x && n.Y == next.y);
                // Tiles with NPCs are skipped unless they are the goal, so goals on an NPC's tile
                // stay reachable.
                if (occupied && !goal(next)) continue;
                // Stepping onto a warp lands on its destination. Warps reached by an edge crossing
                // are not followed, and local searches skip warps entirely.
                if (!edge && t.Type == TileWarp) {
                    if (local || !w_.maps.contains(t.Data1)) continue;
                    next = Node{t.Data1, t.Data2, t.Data3};
                }
                int& seen = first[static_cast<std::size_t>(atlas_.Id(next))];
                // The first visit wins; the search order makes it one of fewest moves.
                if (seen != -2) continue;
                seen = here == -1 ? dir + (edge ? 4 : 0) : here;
                todo.push_back(next);
            }
        }
        if (!move) {
            // Also reached when no path exists at all; either way the next try waits a tick.
            nextAct_ = now_ + TickMs;  // blocked for now: an NPC stands in the way
            return false;
        }
        const int dir = *move % 4;
        // Edge moves are made by asking the world for the neighbouring map.
        if (*move >= 4) {
            world_.RequestNewMap(index_, dir);
            nextAct_ = now_ + StepMs;
            return true;
        }
        // A closed door ahead, and the key: open it.
        const int x = c.x + DeltaX[dir], y = c.y + DeltaY[dir];
        // The search routes through a closed door only when the key is carried, so SlotOf here
        // finds it. The character faces the door and uses the key instead of stepping.
        if (const TileRec* t = w_.maps.at(c.map).TileAt(x, y);
            t && t->Type == TileKey && !world_.StateOf(c.map)->openDoors.contains(y * MapWidth + x)) {
            world_.Turn(index_, dir);
            world_.UseItem(index_, SlotOf(c, atlas_.keyItem));
            nextAct_ = now_ + 500;
            return true;
        }
        world_.Move(index_, dir, MovingWalking);
        nextAct_ = now_ + StepMs;
        return true;
    }

    const Atlas& atlas_;
    const World& w_;
    // Built in the constructor from storage, the shared World and the seed, so runs with the same
    // seed see the same world randomness.
    GameWorld world_;
    Options options_;
    int huntOnly_ = 0;
    Listener listener_;
    int index_ = 0;
    // nextAct_ starts at 0, below now_, so the first slice acts.
    long long start_ = 1'000'000, now_ = 1'000'000, nextAct_ = 0, nextChoice_ = 0;
    int hunting_ = 0, deathsSeen_ = 0, spent_ = 0;
    // Set once in the constructor from the starting stats and used for two of every three stat
    // points.
    int mainKind_ = StatStrength;
    bool resting_ = false;
    bool keyDone_ = false, cryptDone_ = false, keyWalk_ = false, cryptWalk_ = false;
    bool keyWalkDied_ = false, cryptWalkDied_ = false;
    Long goldFound_ = 0;
};

std::string TempDatabase()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-balance-XXXXXX").string();
    // mkdtemp creates a fresh directory by replacing the X's. On failure a relative file name in
    // the working directory is used instead.
    if (!mkdtemp(pattern.data())) return "orvane-balance.db";
    return pattern + "/model.db";
}

}  // namespace

std::vector<ClassTable> Simulate(const World& world, const Options& options)
{
    const Atlas atlas(world);
    const std::string path = TempDatabase();
    std::vector<ClassTable> tables;
    {
        // The storage lives in this block, so it is destroyed before its directory is removed
        // below.
        QuietStorage storage(path);
        for (std::size_t k = 0; k < world.classes.size(); ++k) {
            ClassTable t;
            t.name = world.classes[k].rec.Name.Trimmed();
            t.runs = options.runs;
            // The first character of each level seen across all runs is kept, with exp zeroed.
            // These snapshots feed the fair-level runs.
            std::map<int, Character> snapshots;  // by level: a character of the class as it reached it
            std::map<int, double> minutes, kills, deaths, gold;
            for (int run = 0; run < options.runs; ++run) {
                // Seeds differ by class and run: seed 1, class 2, run 3 gives 7919 + 2018 + 3 =
                // 9940.
                const unsigned seed = options.seed * 7919u + static_cast<unsigned>(k) * 1009u + static_cast<unsigned>(run);
                const Character fresh = NewCharacter(world, "Newcomer", static_cast<int>(k), SexMale, 1);
                if (!snapshots.contains(1)) snapshots[1] = fresh;
                Newcomer p(atlas, storage, seed, fresh, options);
                int level = 1;
                // Called each slice; it acts only when the level has risen, so a jump of several
                // levels records every milestone passed.
                p.Play(static_cast<long long>(options.minutes) * 60'000, [&] {
                    const Character& c = p.Me();
                    if (c.level <= level) return;
                    level = static_cast<int>(c.level);
                    if (!snapshots.contains(level)) {
                        Character snap = c;
                        snap.exp = 0;
                        snapshots[level] = snap;
                    }
                    for (const int m : Milestones)
                        if (level >= m && !minutes.contains(m * 1000 + run)) {
                            minutes[m * 1000 + run] = static_cast<double>(p.Elapsed()) / 60'000.0;
                            t.reached[m]++;
                            t.minutes[m] += static_cast<double>(p.Elapsed()) / 60'000.0;
                            t.kills[m] += p.Kills();
                            t.deaths[m] += p.Deaths();
                            t.gold[m] += static_cast<double>(p.GoldFound());
                        }
                });
                t.keyWalks += p.keyWalks;
                t.keyDeaths += p.keyWalkDeaths;
                t.cryptWalks += p.cryptWalks;
                t.cryptDeaths += p.cryptWalkDeaths;
            }
            // Averages cover only the runs that reached the milestone; runs that fell short do not
            // pull them down.
            for (const int m : Milestones)
                if (t.reached[m]) {
                    t.minutes[m] /= t.reached[m];
                    t.kills[m] /= t.reached[m];
                    t.deaths[m] /= t.reached[m];
                    t.gold[m] /= t.reached[m];
                }
            // The fair level of each map: the lowest level whose short hunts there (with the gear
            // the class had at that level) end without a death in 9 of 10.
            std::vector<int> maps = atlas.huntingMaps;
            if (atlas.crypt) maps.push_back(atlas.crypt);
            for (const int map : maps) {
                t.fairLevel[map] = 0;
                // With fairRuns at 0 every map keeps fair level 0, shown as '-'.
                if (!options.fairRuns) continue;
                const Reached ground = NpcGround(world);
                for (const auto& [level, snap] : snapshots) {
                    // Snapshots are tried in ascending level, and only up to level 12; the first
                    // level that passes is kept.
                    if (level > 12) break;
                    int died = 0;
                    // The runs at a level stop early once deaths exceed a tenth. With fairRuns 10,
                    // a second death (20 > 10) ends the level as failed.
                    for (int run = 0; run < options.fairRuns && died * 10 <= options.fairRuns; ++run) {
                        Character c = snap;
                        const Vitals max = MaxVitals(world.classes[k], c);
                        // Each fair run starts at full health, mana and sp on the map being
                        // judged.
                        c.hp = max.hp, c.mp = max.mp, c.sp = max.sp;
                        c.map = static_cast<Integer>(map);
                        // The NPC ground tile nearest the middle of the map.
                        const auto found = ground.find(map);
                        int bestD = 1000;
                        for (int i = 0; found != ground.end() && i < MapWidth * MapHeight; ++i)
                            if (found->second.test(static_cast<std::size_t>(i))) {
                                // Ties go to the lowest tile index. A map with no ground tiles
                                // keeps the snapshot's own x and y.
                                const int d = std::abs(i % MapWidth - 8) + std::abs(i / MapWidth - 6);
                                if (d < bestD) bestD = d, c.x = static_cast<Byte>(i % MapWidth), c.y = static_cast<Byte>(i / MapWidth);
                            }
                        const unsigned seed = options.seed * 104729u + static_cast<unsigned>(map * 131 + level * 17 + run);
                        // Passing the map as huntOnly skips shopping and the journey and fixes the
                        // hunting map.
                        Newcomer p(atlas, storage, seed, c, options, map);
                        p.Play(static_cast<long long>(options.fairMinutes) * 60'000, [] {});
                        if (p.Deaths()) ++died;
                    }
                    // With 10 runs at most one death is allowed: 1*10 <= 10 passes.
                    if (died * 10 <= options.fairRuns) {
                        t.fairLevel[map] = level;
                        break;
                    }
                }
            }
            tables.push_back(t);
        }
    }
    std::error_code ignored;
    // Errors while removing the directory are ignored.
    std::filesystem::remove_all(std::filesystem::path(path).parent_path(), ignored);
    return tables;
}

std::string Format(const World& world, const std::vector<ClassTable>& tables, const Options& options)
{
    std::string out;
    // Each row is written through this 512-byte buffer, so a very long class name is cut off.
    char line[512];
    std::snprintf(line, sizeof line, "strategy %s, %d runs a class, seed %u, %d minutes each; key at level %d, crypt at %d\n\n",
        options.strategy == Strategy::Greeting ? "greeting" : "never-shops", options.runs, options.seed, options.minutes,
        options.keyLevel, options.cryptLevel);
    out += line;
    out += "| class | to level | reached | minutes | kills | deaths | Gold found |\n|---|---|---|---|---|---|---|\n";
    for (const ClassTable& t : tables)
        for (const int m : Milestones) {
            // Classes that never reached a milestone have no entry, so a missing key reads as 0.
            const int reached = t.reached.contains(m) ? t.reached.at(m) : 0;
            if (!reached) {
                std::snprintf(line, sizeof line, "| %s | %d | 0/%d | - | - | - | - |\n", t.name.c_str(), m, t.runs);
            } else {
                std::snprintf(line, sizeof line, "| %s | %d | %d/%d | %.1f | %.1f | %.2f | %.0f |\n", t.name.c_str(), m,
                    reached, t.runs, t.minutes.at(m), t.kills.at(m), t.deaths.at(m), t.gold.at(m));
            }
            out += line;
        }
    out += "\n| class | dies start -> key | dies key -> crypt |";
    std::vector<int> maps;
    if (!tables.empty())
        for (const auto& [map, level] : tables.front().fairLevel) maps.push_back(map);
    for (const int map : maps) out += " fair: " + world.maps.at(map).Name.Trimmed() + " |";
    out += "\n|---|---|---|";
    for (std::size_t i = 0; i < maps.size(); ++i) out += "---|";
    out += "\n";
    for (const ClassTable& t : tables) {
        const auto share = [](int died, int walks) {
            char text[32];
            if (!walks) return std::string("-");
            // The percentage is rounded to nearest: 1 death in 3 walks gives (100+1)/3 = 33, and 2
            // in 3 give (200+1)/3 = 67.
            std::snprintf(text, sizeof text, "%d%% of %d", (100 * died + walks / 2) / walks, walks);
            return std::string(text);
        };
        out += "| " + t.name + " | " + share(t.keyDeaths, t.keyWalks) + " | " + share(t.cryptDeaths, t.cryptWalks) + " |";
        for (const int map : maps) {
            const int level = t.fairLevel.contains(map) ? t.fairLevel.at(map) : 0;
            // Level 0 means no tested level passed, or fair runs were off; it is shown as '-'.
            out += " " + (level ? std::to_string(level) : std::string("-")) + " |";
        }
        out += "\n";
    }
    return out;
}

}  // namespace orv::balance
