// Items: the inventory, picking up, dropping, using each item type, keys and doors.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "server/rules/character_rules.h"
#include "server/rules/combat_rules.h"
#include "server/world/game_world.h"
#include "server/world/play_replies.h"
#include "server/world/replies.h"

namespace orv::server {
namespace {

// OpenDoor stores Now() plus this as the door's time in openDoors, so opening a door that is
// already open pushes that time 60 000 ms past the new call.
constexpr long long DoorOpenMs = 60'000;
// DropItem passes Now() plus this as the expiry of the map slot it fills; items that
// ReturnTileItems puts back get 0 instead.
constexpr long long DroppedItemMs = 10 * 60'000;
constexpr long long TileItemReturnMs = 3 * 60'000;  // a map's own item comes back after it is taken
// ExhaustNpc multiplies the points by this, so a Sub SP potion whose Data1 is 25 holds the NPC for
// 5000 ms.
constexpr long long ExhaustMsPerPoint = 200;       // a Sub SP spell or potion holds an NPC this long a point

// Relies on the four wearable types lying in one range from Weapon to Shield; FixItem tests the
// same range.
bool Wears(const ItemRec& item) { return item.Type >= ItemTypeWeapon && item.Type <= ItemTypeShield; }

// Points into the character's own worn-slot field for a wearable type and gives null for any other
// type; UseItem calls it only from the four wearable cases.
Byte* WornSlotFor(Character& c, Byte type)
{
    switch (type) {
    case ItemTypeWeapon: return &c.weaponSlot;
    case ItemTypeArmor: return &c.armorSlot;
    case ItemTypeHelmet: return &c.helmetSlot;
    case ItemTypeShield: return &c.shieldSlot;
    default: return nullptr;
    }
}

}  // namespace

// Writes the whole character through storage; any failure surfaces as an exception from the save.
void GameWorld::Commit(Player& p) { storage_.SaveCharacter(p.character); }

// Callers snapshot the character before changing it; if the save throws, memory is put back to
// that snapshot so it matches storage, and the exception goes on to the caller.
void GameWorld::Commit(Player& p, const Character& before)
{
    try {
        Commit(p);
    } catch (...) {
        p.character = before;
        throw;
    }
}

void GameWorld::SendVitals(Player& p)
{
    const Character& c = p.character;
    // A class number past the class table falls back to a default ClassDef, so the maxima are
    // still computed.
    const Vitals max = MaxVitals(c.classNumber < world_.classes.size() ? world_.classes[c.classNumber] : ClassDef{}, c);
    p.peer->Send(PlayerVital("playerhp", max.hp, c.hp));
    p.peer->Send(PlayerVital("playermp", max.mp, c.mp));
    p.peer->Send(PlayerVital("playersp", max.sp, c.sp));
}

// Sends the slot as it stands now, so callers send it only after the change and its Commit.
void GameWorld::SendInvSlot(Player& p, int slot) { p.peer->Send(PlayerInvUpdate(slot, p.character.inv[slot])); }

// Strength plus the worn weapon's Data2; a weapon slot of 0 means nothing is worn. Example: str 10
// and a weapon with Data2 5 give 15.
int GameWorld::Power(const Character& c) const
{
    int power = c.str;
    if (c.weaponSlot) {
        const InvSlotRec& worn = c.inv[c.weaponSlot];
        if (const ItemRec* item = world_.items.At(worn.Num)) power += item->Data2;
    }
    return power;
}

// Defence plus the Data2 of each worn armour, helmet and shield; empty worn slots (0) add nothing.
int GameWorld::Guard(const Character& c) const
{
    int guard = c.def;
    for (const Byte slot : {c.armorSlot, c.helmetSlot, c.shieldSlot}) {
        if (!slot) continue;
        if (const ItemRec* item = world_.items.At(c.inv[slot].Num)) guard += item->Data2;
    }
    return guard;
}

// Returns the inventory slot that received the item, or 0 when nothing was given. Currency is
// first added to an existing stack of the same item, and a stack that would pass 2147483647
// refuses the whole amount rather than opening a second stack.
int GameWorld::GiveItem(Player& p, int item, Long value)
{
    const ItemRec* def = world_.items.At(item);
    if (!def || def->Name.IsBlank() || value <= 0) return 0;
    Character& c = p.character;
    if (def->Type == ItemTypeCurrency) {
        for (int slot = 1; slot <= MaxInv; ++slot) {
            if (c.inv[slot].Num != item) continue;
            // Written as a subtraction so the test itself cannot overflow; value is already known
            // to be positive. Example: a stack of 2147483600 refuses 100.
            if (c.inv[slot].Value > 2147483647 - value) return 0;  // the stack is full
            c.inv[slot].Value += value;
            return slot;
        }
    }
    for (int slot = 1; slot <= MaxInv; ++slot) {
        if (c.inv[slot].Num) continue;
        // Only currency keeps the given amount; any other item fills one slot with Value 1, and
        // wearables start at full durability from Data1, others at 0.
        const bool stacks = def->Type == ItemTypeCurrency;
        c.inv[slot] = InvSlotRec{static_cast<Byte>(item), stacks ? value : 1, Wears(*def) ? def->Data1 : Integer{0}};
        return slot;
    }
    return 0;
}

// Lowers a currency stack when more than value remains; otherwise (the whole stack, or any
// non-currency item) clears the slot and unequips whatever worn field pointed at it. Example: a
// stack of 50 minus 20 leaves 30, minus 50 clears it. It neither commits nor sends; callers do
// both.
void GameWorld::TakeFromSlot(Player& p, int slot, Long value)
{
    Character& c = p.character;
    InvSlotRec& inv = c.inv[slot];
    const ItemRec* def = world_.items.At(inv.Num);
    if (def && def->Type == ItemTypeCurrency && inv.Value > value) {
        inv.Value -= value;
        return;
    }
    inv = InvSlotRec{};
    for (Byte* worn : {&c.armorSlot, &c.weaponSlot, &c.helmetSlot, &c.shieldSlot})
        if (*worn == slot) *worn = 0;
}

// Fills the first free map item slot and broadcasts it, or returns 0 with nothing placed when all
// MaxMapItems slots are taken. fromTile is reset to 0, so an item placed here counts as dropped
// until the caller says otherwise.
int GameWorld::PutOnMap(int map, int x, int y, int item, Long value, int dur, long long expires)
{
    MapState& state = maps_[map];
    for (int slot = 1; slot <= MaxMapItems; ++slot) {
        if (state.items[slot].Num) continue;
        state.items[slot] = MapItemRec{static_cast<Byte>(item), value, static_cast<Integer>(dur), static_cast<Byte>(x),
            static_cast<Byte>(y)};
        state.itemExpires[static_cast<std::size_t>(slot)] = expires;
        state.fromTile[static_cast<std::size_t>(slot)] = 0;
        SendToMap(map, SpawnItem(slot, state.items[slot]));
        return slot;
    }
    return 0;
}

// Rate-limited through SpendCredit, then takes only the first map item lying on the player's own
// tile.
void GameWorld::GetItem(int index)
{
    Player* p = Find(index);
    if (!p || p->gettingMap) return;
    if (!SpendCredit(p->getCredit, p->getAt, Now(), 250, 500)) return;
    Character& c = p->character;
    MapState& state = maps_[c.map];
    for (int slot = 1; slot <= MaxMapItems; ++slot) {
        MapItemRec& item = state.items[slot];
        if (!item.Num || item.X != c.x || item.Y != c.y) continue;
        const ItemRec& def = world_.items[item.Num];
        // Snapshot for Commit's rollback, taken before GiveItem changes the inventory.
        const Character before = c;
        const int into = GiveItem(*p, item.Num, def.Type == ItemTypeCurrency ? item.Value : 1);
        // A refused currency stack that would overflow also ends here, with the same message; the
        // map item stays where it was.
        if (!into) {
            Notice(*p, "Your inventory is full.", ColorRed);
            return;
        }
        // Carries the map item's worn-down durability over the full durability GiveItem set.
        if (def.Type != ItemTypeCurrency) c.inv[into].Dur = item.Dur;
        Commit(*p, before);
        // Built before the map slot is cleared below, since item refers to that slot.
        const std::string what = def.Type == ItemTypeCurrency ? std::to_string(item.Value) + " " + def.Name.Trimmed()
                                                              : "a " + def.Name.Trimmed();
        item = MapItemRec{};
        state.itemExpires[static_cast<std::size_t>(slot)] = 0;
        // fromTile holds a tile index plus one, 0 for a dropped item; exchange reads and clears it
        // together, and the map's own item is scheduled to come back at that tile index after
        // TileItemReturnMs.
        if (const int tile = std::exchange(state.fromTile[static_cast<std::size_t>(slot)], 0))
            state.tileReturns[tile - 1] = Now() + TileItemReturnMs;
        SendInvSlot(*p, into);
        // item is now an empty record, so this broadcast clears the slot on every client on the
        // map.
        SendToMap(c.map, SpawnItem(slot, item));
        Notice(*p, "You picked up " + what + ".", ColorLime);
        return;
    }
}

// The slot is range-checked before it is cast; amount matters only for currency, any other item
// drops as one.
void GameWorld::DropItem(int index, long long slot, long long amount)
{
    Player* p = Find(index);
    if (!p || p->gettingMap || slot < 1 || slot > MaxInv) return;
    Character& c = p->character;
    // A copy, because TakeFromSlot clears the slot and the item number and durability are still
    // needed for PutOnMap.
    const InvSlotRec inv = c.inv[static_cast<int>(slot)];
    const ItemRec* def = world_.items.At(inv.Num);
    if (!def || !inv.Num) return;
    const bool currency = def->Type == ItemTypeCurrency;
    const Long value = currency ? static_cast<Long>(amount) : 1;
    if (currency && (amount < 1 || amount > inv.Value)) {
        Notice(*p, "You do not have that much.", ColorRed);
        return;
    }
    MapState& state = maps_[c.map];
    // Checked before anything is taken, so the item is never removed from the inventory when
    // PutOnMap would find no room.
    const bool room = std::any_of(state.items.begin(), state.items.end(), [](const MapItemRec& i) { return !i.Num; });
    if (!room) {
        Notice(*p, "There is no room to drop anything here.", ColorRed);
        return;
    }
    const Character before = c;
    // Take, commit, then place: if the save throws, the character is rolled back and nothing
    // appears on the map.
    TakeFromSlot(*p, static_cast<int>(slot), value);
    Commit(*p, before);
    PutOnMap(c.map, c.x, c.y, inv.Num, value, inv.Dur, Now() + DroppedItemMs);
    SendInvSlot(*p, static_cast<int>(slot));
    // Sent every time, since TakeFromSlot may have unequipped the dropped slot.
    p->peer->Send(PlayerWornEq(c));
}

// Equipment and restoring potions fall through to the shared tail after the switch; every other
// case sends its own replies and returns.
void GameWorld::UseItem(int index, long long slotNumber)
{
    Player* p = Find(index);
    if (!p || p->gettingMap || slotNumber < 1 || slotNumber > MaxInv) return;
    const int slot = static_cast<int>(slotNumber);
    Character& c = p->character;
    const InvSlotRec inv = c.inv[slot];
    const ItemRec* def = world_.items.At(inv.Num);
    if (!inv.Num || !def) return;
    const Character before = c;
    // Maxima computed before any change, for capping potions and the Sub MP drain.
    const Vitals max = MaxVitals(c.classNumber < world_.classes.size() ? world_.classes[c.classNumber] : ClassDef{}, c);
    std::string said;
    bool used = false;
    switch (def->Type) {
    case ItemTypeWeapon:
    case ItemTypeArmor:
    case ItemTypeHelmet:
    case ItemTypeShield: {
        Byte* worn = WornSlotFor(c, def->Type);
        *worn = *worn == slot ? Byte{0} : static_cast<Byte>(slot);
        break;
    }
    case ItemTypePotionAddHP:
    case ItemTypePotionAddMP:
    case ItemTypePotionAddSP: {
        // A potion that would add nothing is kept.
        Long& vital = def->Type == ItemTypePotionAddHP ? c.hp : def->Type == ItemTypePotionAddMP ? c.mp : c.sp;
        const Long top = def->Type == ItemTypePotionAddHP ? max.hp : def->Type == ItemTypePotionAddMP ? max.mp : max.sp;
        // Example: hp 40 of 50 with Data1 25 rises to 50; at 50 of 50 the potion is refused and
        // kept.
        if (vital >= top || def->Data1 <= 0) {
            Notice(*p, "That would have no effect.", ColorRed);
            return;
        }
        vital = std::min<Long>(top, vital + def->Data1);
        used = true;
        break;
    }
    case ItemTypePotionSubHP:
    case ItemTypePotionSubMP:
    case ItemTypePotionSubSP: {
        // Thrown at the chosen NPC within 5 tiles (docs/rules.md section 5).
        const MapNpcRec* npc = HostileTarget(*p, 5);
        if (!npc) {
            Notice(*p, "You have no target for that.", ColorRed);
            return;
        }
        if (SafeZone(c.map)) {
            Notice(*p, SafeZoneNotice, ColorRed);
            return;
        }
        const int target = p->targetNpc;
        // At least one point, even when Data1 is zero or negative.
        const Long amount = std::max<Long>(def->Data1, 1);
        const std::string npcName = world_.npcs[npc->Num].Name.Trimmed();
        // The potion is spent and committed before its effect on the NPC is applied.
        TakeFromSlot(*p, slot, 1);
        // The thrower gains half the amount, rounded down, capped at the maximum: 25 points give
        // 12 MP.
        if (def->Type == ItemTypePotionSubMP) c.mp = std::min<Long>(max.mp, c.mp + amount / 2);  // drained into the thrower
        Commit(*p, before);
        SendInvSlot(*p, slot);
        if (def->Type == ItemTypePotionSubSP) {
            // Sub SP holds the NPC instead of hurting it; Sub HP and Sub MP both deal the full
            // amount through HurtNpc.
            ExhaustNpc(c.map, target, amount);
            Notice(*p, "The " + npcName + " is exhausted.", ColorGray);
            return;
        }
        if (def->Type == ItemTypePotionSubMP) SendVitals(*p);
        HurtNpc(index, c.map, target, amount);
        return;
    }
    case ItemTypeKey: {
        // The tile in front of the player, from the direction taken modulo 4; a key tile's Data1
        // names the key item that fits it.
        const int x = c.x + DeltaX[c.dir % 4], y = c.y + DeltaY[c.dir % 4];
        const TileRec* tile = world_.maps.at(c.map).TileAt(x, y);
        if (!tile || tile->Type != TileKey || tile->Data1 != inv.Num) {
            Notice(*p, "There is no lock here for this key.", ColorRed);
            return;
        }
        if (DoorOpen(c.map, x, y)) {
            Notice(*p, "The door is already open.", ColorRed);
            return;
        }
        // A key tile with Data2 1 keeps the key; any other value lets the player keep it.
        if (tile->Data2 == 1) {
            TakeFromSlot(*p, slot, 1);
            Commit(*p, before);
            SendInvSlot(*p, slot);
            Notice(*p, "The key turns in the lock and stays there.", ColorLime);
        } else {
            Notice(*p, "The door opens.", ColorLime);
        }
        OpenDoor(c.map, x, y);
        return;
    }
    case ItemTypeSpell: {
        // Data1 of a spell item is the spell number it teaches.
        const SpellRec* spell = world_.spells.At(def->Data1);
        if (!spell || spell->Name.IsBlank()) return;
        if (spell->LevelReq > c.level) {
            Notice(*p, "You must be level " + std::to_string(spell->LevelReq) + " to learn this spell.", ColorRed);
            return;
        }
        // ClassReq holds the class number plus one, with 0 for any class: ClassReq 3 admits only
        // class 2.
        if (spell->ClassReq && spell->ClassReq - 1 != c.classNumber) {
            Notice(*p, "Your class cannot learn this spell.", ColorRed);
            return;
        }
        int free = 0;
        // Counting down leaves free at the lowest empty slot, while every slot is still checked
        // for the same spell.
        for (int s = MaxPlayerSpells; s >= 1; --s) {
            if (c.spells[s] == def->Data1) {
                Notice(*p, "You already know this spell.", ColorRed);
                return;
            }
            if (!c.spells[s]) free = s;
        }
        if (!free) {
            Notice(*p, "You cannot learn more spells.", ColorRed);
            return;
        }
        c.spells[free] = static_cast<Byte>(def->Data1);
        TakeFromSlot(*p, slot, 1);
        Commit(*p, before);
        SendInvSlot(*p, slot);
        p->peer->Send(PlayerSpells(c));
        Notice(*p, "You learned " + spell->Name.Trimmed() + ".", ColorLime);
        return;
    }
    default: Notice(*p, "You cannot use that.", ColorRed); return;
    }
    // Potions are spent here; equipment only changed a worn field, so it sends the worn equipment
    // instead of the slot and vitals.
    if (used) TakeFromSlot(*p, slot, 1);
    Commit(*p, before);
    if (used) {
        SendInvSlot(*p, slot);
        SendVitals(*p);
    } else {
        p->peer->Send(PlayerWornEq(c));
    }
}

// The current target must exist, have a nonzero Num, lie within range by the larger of the x and y
// distances, and be neither friendly nor a shopkeeper. Example: 3 across and 5 down is within
// range 5.
const MapNpcRec* GameWorld::HostileTarget(const Player& p, int range)
{
    const Character& c = p.character;
    const MapNpcRec* npc = p.targetNpc ? maps_[c.map].npcs.At(p.targetNpc) : nullptr;
    if (!npc || !npc->Num || std::max(std::abs(npc->X - c.x), std::abs(npc->Y - c.y)) > range) return nullptr;
    const Byte behavior = world_.npcs[npc->Num].Behavior;
    return behavior == NpcFriendly || behavior == NpcShopKeeper ? nullptr : npc;
}

// Never shortens a hold: the later of the present hold and the new one wins.
void GameWorld::ExhaustNpc(int map, int slot, Long points)
{
    if (NpcLife* life = LifeOf(map, slot)) life->heldUntil = std::max(life->heldUntil, Now() + points * ExhaustMsPerPoint);
}

// tileReturns maps a tile index (y times MapWidth plus x) to the time its item returns. Entries
// not yet due stay; due entries whose tile is no longer an item tile with a named item are
// dropped; the rest go back with amount Data2, full durability for wearables and no expiry.
void GameWorld::ReturnTileItems(int map, long long now)
{
    const auto found = world_.maps.find(map);
    if (found == world_.maps.end()) return;
    MapState& state = maps_[map];
    const MapRec& rec = found->second;
    for (auto due = state.tileReturns.begin(); due != state.tileReturns.end();) {
        const int x = due->first % MapWidth, y = due->first / MapWidth;
        const TileRec& tile = *rec.TileAt(x, y);
        const ItemRec* item = world_.items.At(tile.Data1);
        if (due->second > now) {
            ++due;
            continue;
        }
        if (tile.Type != TileItem || !item || item->Name.IsBlank()) {
            due = state.tileReturns.erase(due);
            continue;
        }
        const int slot = PutOnMap(map, x, y, tile.Data1, tile.Data2, Wears(*item) ? item->Data1 : 0, 0);
        // Returns without erasing, so this entry and the ones after it are tried again on a later
        // call.
        if (!slot) return;  // the map is full of items: later
        // Marks the slot as this tile's own item, so picking it up schedules the next return.
        state.fromTile[static_cast<std::size_t>(slot)] = due->first + 1;
        due = state.tileReturns.erase(due);
    }
}

// Clears the chosen NPC of every player standing on that map.
void GameWorld::ForgetNpcTargets(int map)
{
    for (int i = 1; i <= MaxPlayers; ++i)
        if (Player* p = Find(i); p && p->character.map == map) p->targetNpc = 0;
}

// Presence of the tile's key (y times MapWidth plus x) in openDoors counts as open, whatever time
// it holds.
bool GameWorld::DoorOpen(int map, int x, int y) const
{
    const MapState* state = StateOf(map);
    return state && state->openDoors.contains(y * MapWidth + x);
}

// Only key tiles open. The stored time is always reset, but the map hears of it only when the door
// goes from closed to open.
void GameWorld::OpenDoor(int map, int x, int y)
{
    const TileRec* tile = world_.maps.count(map) ? world_.maps.at(map).TileAt(x, y) : nullptr;
    if (!tile || tile->Type != TileKey) return;
    MapState& state = maps_[map];
    const bool wasOpen = state.openDoors.contains(y * MapWidth + x);
    state.openDoors[y * MapWidth + x] = Now() + DoorOpenMs;
    if (!wasOpen) SendToMap(map, MapKey(x, y, true));
}

}  // namespace orv::server
