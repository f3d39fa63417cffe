// Combat, experience and growth, spells, NPCs at play, regeneration: docs/rules.md sections 2, 3, 6, 7.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "server/rules/character_rules.h"
#include "server/rules/combat_rules.h"
#include "server/world/game_world.h"
#include "server/world/play_replies.h"
#include "server/world/replies.h"

namespace orv::server {
namespace {

// Runs the fighting and living part of the world on the game thread: player attacks and spells,
// NPC turns, deaths and respawns, experience and growth, and player regeneration. Tick is the
// clock, walking every map to close doors, remove expired items and respawn or move NPCs, then
// regenerating players on its own schedule; Due keeps each of these schedules. Every hit ends in
// HurtNpc or HurtPlayer, which lead on to kills, experience and respawn timers. Changes to a
// character go through Commit, in most paths before the player is told, and wear and breakage are
// announced only after that commit.
constexpr long long ActMs = 1000;
// How often an NPC may take a step, on its own schedule through Due.
constexpr long long TickMs = 500;
// Player regeneration and an NPC's own healing each run once per this interval.
constexpr long long RegenMs = 10'000;
// In tiles as Distance counts them, for healing a targeted player and choosing a hostile target.
constexpr int SpellRange = 7;
// The tick's timer may fire a little early: a turn, an attack or a regeneration due within this
// much of now is taken in this tick, not skipped to the next.
constexpr long long TickSlackMs = 100;

// Whether something due at `due` is taken at `now`, and when it is next due, `every` later on its
// own schedule (not from now, so early and late ticks neither skip it nor count it twice; after a
// long pause it starts again from now).
bool Due(long long now, long long& due, long long every)
{
    if (now + TickSlackMs < due) return false;
    // With every 1000 and due 5000: a tick at 4950 is taken (4950 + 100 is not below 5000) and the
    // next due is 6000; a tick at 9000 is taken and, since 5000 + 1000 + 100 is below 9000, the
    // next due becomes 10000 instead of catching up four times.
    due = due + every + TickSlackMs < now ? now + every : due + every;
    return true;
}

// Rolls 1..100 inclusive; a roll above a chance misses, so a chance of 70 succeeds on 1..70.
int RollPercent(std::mt19937& random) { return std::uniform_int_distribution<int>(1, 100)(random); }

// Diagonal steps count as one, so (0,0) to (3,2) is 3.
int Distance(int x1, int y1, int x2, int y2) { return std::max(std::abs(x1 - x2), std::abs(y1 - y2)); }

}  // namespace

bool GameWorld::SafeZone(int map) const
{
    const auto found = world_.maps.find(map);
    // An unknown map counts as not a safe zone.
    return found != world_.maps.end() && found->second.Moral == MoralSafeZone;
}

NpcLife* GameWorld::LifeOf(int map, int slot)
{
    const auto found = maps_.find(map);
    // Null for an unknown map or a slot outside 1..MaxMapNpcs, so callers can test before touching
    // the life record.
    if (found == maps_.end() || slot < 1 || slot > MaxMapNpcs) return nullptr;
    return &found->second.life[static_cast<std::size_t>(slot)];
}

void GameWorld::AttackFront(int index)
{
    Player* p = Find(index);
    if (!p || p->gettingMap) return;
    const long long now = Now();
    // A refused pace ends the attack before the swing is shown to the map.
    if (!SpendCredit(p->actCredit, p->actAt, now, ActMs, ActMs + 500)) return;
    Character& c = p->character;
    SendToMap(c.map, Attack(index));
    // The tile in front comes from the direction modulo 4; it is only compared with positions, so
    // a tile off the map simply matches nothing.
    const int x = c.x + DeltaX[c.dir % 4], y = c.y + DeltaY[c.dir % 4];
    MapState& state = maps_[c.map];
    // NPCs are checked before players, and the first NPC on the tile takes the whole attack.
    for (int slot = 1; slot <= MaxMapNpcs; ++slot) {
        const MapNpcRec& npc = state.npcs[slot];
        if (!npc.Num || npc.X != x || npc.Y != y) continue;
        const NpcRec& def = world_.npcs[npc.Num];
        // Friendly NPCs and shopkeepers are never hurt; they only speak their AttackSay if they
        // have one.
        if (def.Behavior == NpcFriendly || def.Behavior == NpcShopKeeper) {
            if (!def.AttackSay.IsBlank()) Notice(*p, def.Name.Trimmed() + ": " + def.AttackSay.Trimmed(), ColorOlive);
            return;
        }
        if (SafeZone(c.map)) {
            Notice(*p, SafeZoneNotice, ColorRed);
            return;
        }
        // The copy from before the stamina and wear changes is handed to Commit together with the
        // new state.
        const Character before = c;
        // Tired means stamina at 0 or below; stamina is spent only while above 0, and tiredness is
        // passed on to MeleeDamage.
        const bool tired = c.sp <= 0;
        if (!tired) --c.sp;
        if (RollPercent(random_) > HitChance(c.speed, def.SPEED)) {
            // A miss still costs the stamina, so it is committed too.
            Commit(*p, before);
            Notice(*p, "You miss the " + def.Name.Trimmed() + ".", ColorGray);
            SendVitals(*p);
            return;
        }
        const bool critical = RollPercent(random_) <= CriticalChance(c.speed);
        // The damage roll is uniform over 75..125 inclusive and goes to MeleeDamage with the
        // attacker's power and the NPC's DEF.
        const Long damage = MeleeDamage(Power(c), def.DEF, std::uniform_int_distribution<int>(75, 125)(random_),
            critical, tired);
        // The weapon wears with each hit it lands. The player hears of it once it is stored.
        const int weaponSlot = c.weaponSlot;
        std::string broke;
        if (weaponSlot) {
            InvSlotRec& weapon = c.inv[weaponSlot];
            const ItemRec& w = world_.items[weapon.Num];
            // Only weapons with Data1 above 0 wear; when durability reaches 0 the weapon leaves
            // its slot.
            if (w.Data1 > 0 && --weapon.Dur <= 0) {
                broke = w.Name.Trimmed();
                TakeFromSlot(*p, weaponSlot, 1);
            }
        }
        Commit(*p, before);
        if (weaponSlot) SendInvSlot(*p, weaponSlot);
        if (!broke.empty()) {
            Notice(*p, "Your " + broke + " broke!", ColorRed);
            p->peer->Send(PlayerWornEq(c));
        }
        Notice(*p, std::string(critical ? "A critical hit! " : "") + "You hit the " + def.Name.Trimmed() + " for " +
                       std::to_string(damage) + ".",
            ColorGray);
        SendVitals(*p);
        // Called last: a kill there leads to GainExperience, which commits this character again
        // after the hit has been stored.
        HurtNpc(index, c.map, slot, damage);
        return;
    }
    // A player in front: only where player killing is allowed.
    for (int i = 1; i <= MaxPlayers; ++i) {
        Player* other = Find(i);
        if (!other || i == index || other->gettingMap || other->character.map != c.map || other->character.x != x ||
            other->character.y != y)
            continue;
        if (world_.maps.at(c.map).Moral == MoralSafeZone) {
            Notice(*p, "This is a safe zone.", ColorRed);
            return;
        }
        // Refused when either side is below level 5, either has moderator access, or both share a
        // nonzero party.
        if (c.level < 5 || other->character.level < 5 || p->access >= AccessModerator ||
            other->access >= AccessModerator || (p->party && p->party == other->party)) {
            Notice(*p, "You cannot attack " + other->character.name + ".", ColorRed);
            return;
        }
        // Only the first aggressor between two unflagged players becomes a player killer; the flag
        // is stored and then shown to every entered player.
        if (!other->character.pk && !c.pk) {
            c.pk = 1;
            Commit(*p);
            for (int j = 1; j <= MaxPlayers; ++j)
                if (Player* any = Find(j); any && any->entered) any->peer->Send(PlayerData(index, c, p->access));
        }
        if (RollPercent(random_) > HitChance(c.speed, other->character.speed)) {
            Notice(*p, "You miss " + other->character.name + ".", ColorGray);
            return;
        }
        const bool critical = RollPercent(random_) <= CriticalChance(c.speed);
        const Long damage = MeleeDamage(Power(c), Guard(other->character),
            std::uniform_int_distribution<int>(75, 125)(random_), critical, c.sp <= 0);
        Notice(*p, "You hit " + other->character.name + " for " + std::to_string(damage) + ".", ColorGray);
        // The attacker's index goes along so that a kill is announced to it.
        HurtPlayer(i, damage, index);
        return;
    }
}

void GameWorld::HurtNpc(int index, int map, int slot, Long damage)
{
    MapState& state = maps_[map];
    MapNpcRec& npc = state.npcs[slot];
    NpcLife& life = state.life[static_cast<std::size_t>(slot)];
    if (!npc.Num) return;
    // Copied while npc.Num still names the NPC, since npc is cleared below.
    const NpcRec def = world_.npcs[npc.Num];
    life.hp -= damage;
    life.lastHit = Now();
    // Every hit pushes the NPC's own healing back a full RegenMs after it.
    life.regenAt = life.lastHit + RegenMs;  // regains health only once left alone
    if (life.hp > 0) {
        // A surviving hostile NPC turns on whoever hit it last.
        if (def.Behavior != NpcFriendly && def.Behavior != NpcShopKeeper) life.target = index;
        return;
    }
    // Death: its drop, its experience, its return after its time.
    const int x = npc.X, y = npc.Y;
    npc = MapNpcRec{};
    life = NpcLife{0, Now() + RespawnDelayMs(def.SpawnSecs), 0, 0, 0, 0};
    SendToMap(map, NpcDead(slot));
    // The drop needs a known item and a roll of 1 out of 1..DropChance: a DropChance of 4 drops
    // one time in four, 0 never.
    if (def.DropItem && def.DropChance > 0 && world_.items.At(def.DropItem) &&
        std::uniform_int_distribution<int>(1, def.DropChance)(random_) == 1) {
        const ItemRec& item = world_.items[def.DropItem];
        const bool wears = item.Type >= ItemTypeWeapon && item.Type <= ItemTypeShield;
        // The amount is at least 1; weapon through shield types carry the item's Data1, others 0,
        // and the drop vanishes after ten minutes.
        PutOnMap(map, x, y, def.DropItem, std::max<Long>(def.DropItemValue, 1), wears ? item.Data1 : 0,
            Now() + 10 * 60'000);
    }
    for (int i = 1; i <= MaxPlayers; ++i)
        if (Player* p = Find(i); p && (p->targetNpc == slot) && p->character.map == map) p->targetNpc = 0;
    if (Player* killer = Find(index)) {
        Notice(*killer, "You killed the " + def.Name.Trimmed() + ".", ColorLime);
        GainExperience(index, NpcExp(def));
    }
}

void GameWorld::GainExperience(int index, Long exp)
{
    Player* killer = Find(index);
    if (!killer) return;
    std::vector<Player*> members;
    // With a party, only members on the killer's map share, the killer among them; otherwise the
    // killer takes it all.
    if (killer->party) {
        for (int i = 1; i <= MaxPlayers; ++i)
            if (Player* m = Find(i); m && m->party == killer->party && m->character.map == killer->character.map)
                members.push_back(m);
    } else {
        members.push_back(killer);
    }
    const Long share = PartyShare(exp, static_cast<int>(members.size()));
    for (Player* m : members) GiveExp(*m, share);
}

void GameWorld::GiveExp(Player& p, Long exp)
{
    Character& c = p.character;
    const Growth g = GainExp(c.level, c.exp, c.points, exp);
    // Nothing is stored or told when the gain leaves both level and experience as they were.
    if (g.level == c.level && g.exp == c.exp) return;
    c.level = g.level;
    c.exp = g.exp;
    c.points = g.points;
    // Rising at least one level refills every vital to the new maxima.
    if (g.levels > 0) {
        const Vitals max = MaxVitals(c.classNumber < world_.classes.size() ? world_.classes[c.classNumber] : ClassDef{}, c);
        c.hp = max.hp;
        c.mp = max.mp;
        c.sp = max.sp;
    }
    Commit(p);
    Notice(p, "You gain " + std::to_string(exp) + " experience.", ColorLime);
    if (g.levels > 0) {
        Notice(p, "You reached level " + std::to_string(c.level) + "! You have " + std::to_string(c.points) +
                      " points to spend.",
            ColorLime);
        p.peer->Send(PlayerStats(c));
        SendVitals(p);
    }
}

void GameWorld::HurtPlayer(int victim, Long damage, int by)
{
    Player* p = Find(victim);
    if (!p) return;
    Character& c = p->character;
    const Character before = c;
    // Health may go below 0 here; anything at or below 0 counts as death.
    c.hp -= damage;
    // One worn armour piece, chosen at random, wears with each hit taken.
    std::vector<Byte> worn;
    // Only the set armour, helmet and shield slots take part, one chosen uniformly: with armour
    // and a shield worn, each wears half the time.
    for (const Byte slot : {c.armorSlot, c.helmetSlot, c.shieldSlot})
        if (slot) worn.push_back(slot);
    Byte wornDown = 0;
    std::string broke;
    if (!worn.empty()) {
        wornDown = worn[std::uniform_int_distribution<std::size_t>(0, worn.size() - 1)(random_)];
        InvSlotRec& piece = c.inv[wornDown];
        const ItemRec& def = world_.items[piece.Num];
        if (def.Data1 > 0 && --piece.Dur <= 0) {
            broke = def.Name.Trimmed();
            TakeFromSlot(*p, wornDown, 1);
        }
    }
    // What wore or broke is told only once it is stored (by the death or here).
    const auto tellWear = [&] {
        if (!broke.empty()) {
            Notice(*p, "Your " + broke + " broke!", ColorRed);
            p->peer->Send(PlayerWornEq(c));
        }
        if (wornDown) SendInvSlot(*p, wornDown);
    };
    // On death KillPlayer stores the change and moves the player; the wear is told after that, and
    // the attacker only if `by` finds a present player.
    if (c.hp <= 0) {
        KillPlayer(victim, before);
        tellWear();
        if (Player* killer = Find(by)) Notice(*killer, "You killed " + c.name + ".", ColorLime);
        return;
    }
    // The hit, the wear and any breakage are stored together before any of them is told.
    Commit(*p, before);
    tellWear();
    Notice(*p, "You take " + std::to_string(damage) + " damage.", ColorRed);
    SendVitals(*p);
}

void GameWorld::KillPlayer(int index, const Character& before)
{
    Player* p = Find(index);
    if (!p) return;
    Character& c = p->character;
    // A death costs more than resting would (docs/rules.md section 3): a tenth of the experience
    // the level needs, never a level, and the player wakes with a quarter of its vitals.
    const DeathCost cost = DeathPenalty(c.level, c.exp);
    c.exp = cost.exp;
    c.pk = 0;
    const Vitals max = MaxVitals(c.classNumber < world_.classes.size() ? world_.classes[c.classNumber] : ClassDef{}, c);
    c.hp = WakingVital(max.hp);
    c.mp = WakingVital(max.mp);
    c.sp = WakingVital(max.sp);
    const MapRec& here = world_.maps.at(c.map);
    int map = here.BootMap, x = here.BootX, y = here.BootY;
    // Without a usable boot map the player goes to map 1 if it exists, otherwise to the
    // lowest-numbered map, at that map's boot point; world_.maps must not be empty here.
    if (!map || !world_.maps.contains(map)) {
        const MapRec& first = world_.maps.begin()->second;
        map = world_.maps.contains(1) ? 1 : world_.maps.begin()->first;
        const MapRec& boot = world_.maps.contains(1) ? world_.maps.at(1) : first;
        x = boot.BootX;
        y = boot.BootY;
    }
    // Stored before the notice and before EnterMap moves the player.
    Commit(*p, before);
    Notice(*p, cost.lost ? "You have died and lost " + std::to_string(cost.lost) + " experience. You wake up weak."
                         : std::string("You have died. You wake up weak."),
        ColorRed);
    SendVitals(*p);
    // Others who targeted the dead player lose that target.
    for (int i = 1; i <= MaxPlayers; ++i)
        if (Player* other = Find(i); other && other->targetPlayer == index) other->targetPlayer = 0;
    EnterMap(index, map, x, y);
}

void GameWorld::UseStatPoint(int index, long long stat)
{
    Player* p = Find(index);
    if (!p || stat < StatStrength || stat > StatSpeed) return;
    Character& c = p->character;
    if (c.points <= 0) {
        Notice(*p, "You have no points to spend.", ColorRed);
        return;
    }
    // Strength, defense and magic pick their field; the only other accepted stat is speed.
    Byte* target = stat == StatStrength ? &c.str : stat == StatDefense ? &c.def : stat == StatMagic ? &c.magi : &c.speed;
    // Each stat is a byte and stops at 255, spending no point.
    if (*target >= 255) {
        Notice(*p, "That cannot rise any further.", ColorRed);
        return;
    }
    ++*target;
    --c.points;
    Commit(*p);
    p->peer->Send(PlayerStats(c));
    SendVitals(*p);
}

void GameWorld::Cast(int index, long long slotNumber)
{
    Player* p = Find(index);
    if (!p || p->gettingMap || slotNumber < 1 || slotNumber > MaxPlayerSpells) return;
    Character& c = p->character;
    // A spell number with no record gives null, and slot 0 means an empty slot.
    const SpellRec* spell = world_.spells.At(c.spells[static_cast<int>(slotNumber)]);
    if (!c.spells[static_cast<int>(slotNumber)] || !spell || spell->Name.IsBlank()) {
        Notice(*p, "No spell here.", ColorRed);
        return;
    }
    const long long now = Now();
    // ClassReq is the class number plus one, 0 meaning any class: ClassReq 2 allows only class 1.
    if (spell->LevelReq > c.level || (spell->ClassReq && spell->ClassReq - 1 != c.classNumber)) {
        Notice(*p, "You cannot cast this spell.", ColorRed);
        return;
    }
    const Long cost = SpellCost(*spell);
    // Add MP spells are paid from stamina; every other spell from mana.
    Long& pool = spell->Type == SpellAddMP ? c.sp : c.mp;
    if (pool < cost) {
        Notice(*p, spell->Type == SpellAddMP ? "Not enough stamina." : "Not enough mana.", ColorRed);
        return;
    }
    // The pace is spent only by a cast that goes off; each one below refunds it if it does not.
    if (!SpendCredit(p->actCredit, p->actAt, now, ActMs, ActMs + 500)) return;
    const auto refund = [&] { p->actCredit += ActMs; };
    // Data1 below 0 counts as 0: Data1 10 with magi 15 gives 10 + 7 = 17.
    const Long power = std::max<Long>(spell->Data1, 0) + c.magi / 2;
    const Vitals max = MaxVitals(c.classNumber < world_.classes.size() ? world_.classes[c.classNumber] : ClassDef{}, c);
    const std::string name = spell->Name.Trimmed();
    switch (spell->Type) {
    case SpellAddHP:
    case SpellAddMP:
    case SpellAddSP: {
        Player* target = p;
        // The targeted player is helped when on the same map and within 7 tiles; otherwise the
        // caster is.
        if (Player* other = Find(p->targetPlayer); other && other->character.map == c.map &&
            Distance(c.x, c.y, other->character.x, other->character.y) <= SpellRange)
            target = other;
        Character& t = target->character;
        const Vitals tmax = target == p ? max
                                        : MaxVitals(t.classNumber < world_.classes.size() ? world_.classes[t.classNumber]
                                                                                          : ClassDef{},
                                              t);
        Long& vital = spell->Type == SpellAddHP ? t.hp : spell->Type == SpellAddMP ? t.mp : t.sp;
        const Long top = spell->Type == SpellAddHP ? tmax.hp : spell->Type == SpellAddMP ? tmax.mp : tmax.sp;
        // Mana, stamina and the turn are spent only on a cast that changes something.
        if (vital >= top || power <= 0) {
            Notice(*p, "That would have no effect.", ColorRed);
            refund();
            return;
        }
        pool -= cost;
        // Capped at the maximum: health 90 of 100 with power 17 ends at 100.
        vital = std::min(top, vital + power);
        p->castAt = now;
        Commit(*p);
        if (target != p) Commit(*target);
        SendToMap(c.map, Attack(index));
        Notice(*p, "You cast " + name + ".", ColorGray);
        SendVitals(*p);
        if (target != p) SendVitals(*target);
        return;
    }
    case SpellSubHP:
    case SpellSubMP:
    case SpellSubSP: {
        // On the chosen NPC (docs/rules.md section 6): Sub HP hurts it, Sub MP drains its life into
        // the caster's mana, Sub SP exhausts it.
        const MapNpcRec* npc = HostileTarget(*p, SpellRange);
        if (!npc) {
            Notice(*p, "You have no target for this spell. Click on one first.", ColorRed);
            refund();
            return;
        }
        if (SafeZone(c.map)) {
            Notice(*p, SafeZoneNotice, ColorRed);
            refund();
            return;
        }
        const int target = p->targetNpc;
        const std::string npcName = world_.npcs[npc->Num].Name.Trimmed();
        const Character before = c;
        pool -= cost;
        // Sub MP gives half its power to the caster's mana, up to the maximum, and still hurts the
        // NPC for the full power below; Sub SP hurts nothing.
        if (spell->Type == SpellSubMP) c.mp = std::min(max.mp, c.mp + power / 2);
        p->castAt = now;
        Commit(*p, before);
        SendToMap(c.map, Attack(index));
        SendVitals(*p);
        if (spell->Type == SpellSubSP) {
            ExhaustNpc(c.map, target, power);
            Notice(*p, "Your " + name + " exhausts the " + npcName + ".", ColorGray);
            return;
        }
        Notice(*p, "Your " + name + " hits the " + npcName + " for " + std::to_string(power) + ".", ColorGray);
        HurtNpc(index, c.map, target, power);
        return;
    }
    case SpellGiveItem: {
        const Character before = c;
        pool -= cost;
        // At least one item is given; a slot of 0 means the inventory had no room.
        const int slot = GiveItem(*p, spell->Data1, std::max<Long>(spell->Data2, 1));
        if (!slot) {
            // Restoring the copy undoes the paid cost along with any partial change.
            c = before;
            Notice(*p, "Your inventory is full.", ColorRed);
            refund();
            return;
        }
        p->castAt = now;
        Commit(*p, before);
        SendInvSlot(*p, slot);
        SendVitals(*p);
        Notice(*p, "You cast " + name + ".", ColorLime);
        return;
    }
    // Any other spell type costs nothing and returns its pace.
    default: Notice(*p, "This spell does nothing.", ColorRed); refund(); return;
    }
}

void GameWorld::Tick()
{
    const long long now = Now();
    for (auto& [number, state] : maps_) {
        // Doors close, dropped items vanish, dead NPCs come back.
        for (auto door = state.openDoors.begin(); door != state.openDoors.end();) {
            if (door->second > now) {
                ++door;
                continue;
            }
            const int tile = door->first;
            door = state.openDoors.erase(door);
            // Doors are kept by tile index y * MapWidth + x: with a width of 20, tile 45 is x 5, y
            // 2.
            SendToMap(number, MapKey(tile % MapWidth, tile / MapWidth, false));
        }
        for (int slot = 1; slot <= MaxMapItems; ++slot) {
            long long& expires = state.itemExpires[static_cast<std::size_t>(slot)];
            // An expiry of 0 means the item never vanishes; a vanished item's empty slot is sent
            // so clients clear it.
            if (expires && expires <= now && state.items[slot].Num) {
                state.items[slot] = MapItemRec{};
                expires = 0;
                SendToMap(number, SpawnItem(slot, state.items[slot]));
            }
        }
        ReturnTileItems(number, now);
        for (int slot = 1; slot <= MaxMapNpcs; ++slot) {
            NpcLife& life = state.life[static_cast<std::size_t>(slot)];
            // A negative respawn time keeps a dead NPC away; a respawn that leaves the slot empty
            // sends nothing.
            if (!state.npcs[slot].Num && life.respawnAt >= 0 && life.respawnAt <= now) {
                SpawnNpc(number, slot);
                // The namespace-qualified call builds the reply message, not the member SpawnNpc
                // just called.
                if (state.npcs[slot].Num) SendToMap(number, orv::server::SpawnNpc(slot, state.npcs[slot]));
            } else if (state.npcs[slot].Num) {
                NpcTurn(number, slot, now);
            }
        }
    }
    // Player regeneration runs once after every map is done, on its own RegenMs schedule.
    if (Due(now, nextRegen_, RegenMs)) Regenerate();
}

void GameWorld::NpcTurn(int map, int slot, long long now)
{
    MapState& state = maps_[map];
    MapNpcRec& npc = state.npcs[slot];
    NpcLife& life = state.life[static_cast<std::size_t>(slot)];
    const NpcRec& def = world_.npcs[npc.Num];
    // Shopkeepers still advance their step schedule but never act.
    if (!Due(now, life.nextStep, TickMs)) return;
    if (def.Behavior == NpcShopKeeper) return;
    // Choosing a target: on sight, or (guards) any player killer in range.
    Player* target = Find(life.target);
    // A target is let go once it changes map, is between maps, or is more than Range + 5 tiles
    // away: with Range 4 it is chased to 9 tiles.
    if (target && (target->gettingMap || target->character.map != map ||
                      Distance(npc.X, npc.Y, target->character.x, target->character.y) > def.Range + 5)) {
        life.target = 0;
        target = nullptr;
    }
    // Only attack-on-sight NPCs and guards seek targets, guards only player killers; moderators
    // are ignored, and the nearest within Range wins, ties to the lowest index.
    if (!target && (def.Behavior == NpcAttackOnSight || def.Behavior == NpcGuard)) {
        int best = 1000;
        for (int i = 1; i <= MaxPlayers; ++i) {
            Player* p = Find(i);
            if (!p || p->gettingMap || p->character.map != map || p->access >= AccessModerator) continue;
            if (def.Behavior == NpcGuard && !p->character.pk) continue;
            const int d = Distance(npc.X, npc.Y, p->character.x, p->character.y);
            if (d <= def.Range && d < best) {
                best = d;
                target = p;
                life.target = i;
            }
        }
        if (target && !def.AttackSay.IsBlank())
            Notice(*target, def.Name.Trimmed() + ": " + def.AttackSay.Trimmed(), ColorOlive);
    }
    // Regaining health when left alone.
    if (life.hp < NpcMaxHp(def) && Due(now, life.regenAt, RegenMs))
        life.hp = std::min(NpcMaxHp(def), life.hp + std::max<Long>(NpcMaxHp(def) / 10, 1));
    if (now < life.heldUntil) return;  // exhausted
    const auto tryStep = [&](int dir) {
        const int x = npc.X + DeltaX[dir], y = npc.Y + DeltaY[dir];
        const TileRec* tile = world_.maps.at(map).TileAt(x, y);
        // A step fails off the map, onto blocked, warp, key or NPC-avoid tiles, or onto an
        // occupied tile.
        if (!tile || tile->Type == TileBlocked || tile->Type == TileWarp || tile->Type == TileKey ||
            tile->Type == TileNpcAvoid || Occupied(map, x, y, 0))
            return false;
        npc.X = static_cast<Byte>(x);
        npc.Y = static_cast<Byte>(y);
        npc.Dir = static_cast<Byte>(dir);
        SendToMap(map, NpcMove(slot, npc));
        return true;
    };
    if (!target) {
        // Without a target an NPC tries a random direction on one step in four.
        if (std::uniform_int_distribution<int>(1, 4)(random_) == 1)
            tryStep(std::uniform_int_distribution<int>(DirUp, DirRight)(random_));
        return;
    }
    const int tx = target->character.x, ty = target->character.y;
    const int dx = tx - npc.X, dy = ty - npc.Y;
    // Only orthogonal neighbours are adjacent; a target diagonally away is stepped towards
    // instead.
    if (std::abs(dx) + std::abs(dy) == 1) {
        const int facing = dx == 1 ? DirRight : dx == -1 ? DirLeft : dy == 1 ? DirDown : DirUp;
        if (npc.Dir != facing) {
            npc.Dir = static_cast<Byte>(facing);
            SendToMap(map, NpcDir(slot, npc));
        }
        // Turning to face happens every step; the attack itself waits for its own ActMs schedule.
        if (!Due(now, life.nextAttack, ActMs)) return;
        SendToMap(map, NpcAttack(slot));
        if (RollPercent(random_) > HitChance(def.SPEED, target->character.speed)) {
            Notice(*target, "The " + def.Name.Trimmed() + " misses you.", ColorGray);
            return;
        }
        const bool critical = RollPercent(random_) <= CriticalChance(def.SPEED);
        // Passing 0 as the attacker means no player is told of a kill.
        HurtPlayer(life.target,
            MeleeDamage(def.STR, Guard(target->character), std::uniform_int_distribution<int>(75, 125)(random_), critical,
                false),
            0);
        return;
    }
    // Step towards the target: the longer axis first, the other if that is blocked.
    const int horizontal = dx > 0 ? DirRight : DirLeft, vertical = dy > 0 ? DirDown : DirUp;
    // With dx 3 and dy -1 it tries right, then up; equal distances try horizontal first, and when
    // both fail the NPC stays put.
    if (std::abs(dx) >= std::abs(dy)) {
        if ((dx && tryStep(horizontal)) || (dy && tryStep(vertical))) return;
    } else {
        if ((dy && tryStep(vertical)) || (dx && tryStep(horizontal))) return;
    }
}

void GameWorld::Regenerate()
{
    std::vector<Player*> changed;
    std::vector<const Character*> characters;
    for (int i = 1; i <= MaxPlayers; ++i) {
        Player* p = Find(i);
        // A player between maps is on none: nothing can hit it, so nothing heals it either.
        if (!p || !p->entered || p->gettingMap) continue;
        Character& c = p->character;
        const Vitals max = MaxVitals(c.classNumber < world_.classes.size() ? world_.classes[c.classNumber] : ClassDef{}, c);
        const Character before = c;
        // Integer division: DEF 10 gives 2 + 2 = 4 health per regeneration.
        c.hp = std::min(max.hp, c.hp + 2 + c.def / 4);
        c.mp = std::min(max.mp, c.mp + 1 + c.magi / 4);
        c.sp = std::min(max.sp, c.sp + 3 + c.speed / 4);
        // Players already full are neither stored nor sent.
        if (c.hp == before.hp && c.mp == before.mp && c.sp == before.sp) continue;
        changed.push_back(p);
        characters.push_back(&c);
    }
    // One transaction for the whole tick: a flush per player held the game up for all of them.
    storage_.SaveCharacters(characters);
    for (Player* p : changed) SendVitals(*p);
}

}  // namespace orv::server
