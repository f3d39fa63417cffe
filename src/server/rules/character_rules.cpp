// Names, passwords and new characters.
#include "server/rules/character_rules.h"

#include <algorithm>

#include "protocol/wire.h"

namespace orv::server {
namespace {

std::optional<std::string> CheckName(std::string_view raw, bool spacesAllowed)
{
    const std::string_view name = TrimSpaces(raw);
    if (name.empty()) return "Please enter a name.";
    if (name.size() > MaxNameLength) return "A name may have at most 20 characters.";
    const bool printable = std::all_of(name.begin(), name.end(), [](char c) { return c >= 32 && c <= 126; });
    if (!printable) return "You cannot use high ascii chars in your name, please reenter.";
    if (!spacesAllowed && name.find(' ') != std::string_view::npos)
        return "A character name cannot contain spaces.";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckAccountName(std::string_view name) { return CheckName(name, true); }

// Private messages ("!name text") end the name at its first space: a character needs one word.
std::optional<std::string> CheckCharacterName(std::string_view name) { return CheckName(name, false); }

std::optional<std::string> CheckPassword(std::string_view password)
{
    // A password of only spaces is refused, yet the length limit is checked on the untrimmed text,
    // so surrounding spaces count toward the 20.
    if (TrimSpaces(password).empty()) return "Please enter a password.";
    if (password.size() > MaxPasswordLength) return "A password may have at most 20 characters.";
    return std::nullopt;
}

Vitals MaxVitals(const ClassDef& cls, const Character& c)
{
    // Only stat points above the class's starting value count; a stat at or below it gives 0
    // rather than a negative bonus, and the subtraction is done in Long so the Byte values cannot
    // wrap.
    const auto gain = [](Byte stat, Byte start) { return stat > start ? Long{stat} - Long{start} : Long{0}; };
    // Level 1 or below gives 0 levels. Example: level 5, class HP 20 and DEF 3, c.def 7 gives 20 +
    // 10 × 4 + 5 × 4 = 80 hit points.
    const Long levels = std::max<Long>(c.level, 1) - 1;
    return {cls.rec.HP + 10 * levels + 5 * gain(c.def, cls.rec.DEF),
        cls.rec.MP + 5 * levels + 5 * gain(c.magi, cls.rec.MAGI),
        cls.rec.SP + 5 * levels + 5 * gain(c.speed, cls.rec.SPEED)};
}

int GoldItem(const World& world)
{
    // Scans in item number order, so the lowest-numbered currency wins; entries with a blank name
    // are skipped.
    for (int n = 1; n <= MaxItems; ++n)
        if (!world.items[n].Name.IsBlank() && world.items[n].Type == ItemTypeCurrency) return n;
    return 0;
}

Long GoldPrice(const World& world, int item)
{
    const int gold = GoldItem(world);
    Long best = 0;
    // A best of 0 means no offer found yet, so the first matching price is taken and later only
    // lower ones replace it. Only offers giving exactly one of the item for a positive amount of
    // Gold count.
    if (!gold || item < 1) return 0;
    for (int n = 1; n <= MaxShops; ++n) {
        const ShopRec& shop = world.shops[n];
        if (shop.Name.IsBlank()) continue;
        for (const TradeItemRec& offer : shop.TradeItem)
            if (offer.GiveItem == item && offer.GiveValue == 1 && offer.GetItem == gold && offer.GetValue > 0 &&
                (!best || offer.GetValue < best))
                best = offer.GetValue;
    }
    return best;
}

void GiveStartItems(const World& world, const ClassDef& cls, Character& c)
{
    // slot and spell are the next places to try and only move forward; the while loop below skips
    // slots already filled, such as the Gold in slot 1.
    int slot = 1, spell = 1;
    for (const int number : cls.startItems) {
        const ItemRec* item = world.items.At(number);
        if (!item || item->Name.IsBlank() || item->Type == ItemTypeCurrency) continue;
        // A scroll the character may learn at level 1 is learned at once, so it is ready to cast.
        if (item->Type == ItemTypeSpell) {
            const SpellRec* learned = world.spells.At(item->Data1);
            // A ClassReq of 0 fits every class; otherwise it is one above the class number, so
            // ClassReq 3 fits class 2.
            const bool fits = learned && !learned->Name.IsBlank() && learned->LevelReq <= 1 &&
                              (!learned->ClassReq || learned->ClassReq - 1 == c.classNumber);
            const bool known = std::find(c.spells.begin(), c.spells.end(), item->Data1) != c.spells.end();
            // A scroll whose spell does not fit, is already known, or finds no free spell place
            // falls through and is kept as an inventory item.
            if (fits && !known && spell <= MaxPlayerSpells) {
                c.spells[spell++] = static_cast<Byte>(item->Data1);
                continue;
            }
        }
        while (slot <= MaxInv && c.inv[slot].Num) ++slot;
        // The first item that finds no free slot ends the whole call, so every later start item is
        // left out too, learnable scrolls included.
        if (slot > MaxInv) return;
        const bool wears = item->Type >= ItemTypeWeapon && item->Type <= ItemTypeShield;
        // The third field gets the item's Data1 only for the types from Weapon to Shield, and 0
        // otherwise.
        c.inv[slot] = InvSlotRec{static_cast<Byte>(number), 1, wears ? item->Data1 : Integer{0}};
        // The first piece of each kind is worn from the start.
        Byte* worn = item->Type == ItemTypeWeapon   ? &c.weaponSlot
                     : item->Type == ItemTypeArmor  ? &c.armorSlot
                     : item->Type == ItemTypeHelmet ? &c.helmetSlot
                     : item->Type == ItemTypeShield ? &c.shieldSlot
                                                    : nullptr;
        // A later piece of the same kind stays unworn in the inventory, because the worn-slot
        // field is already non-zero.
        if (worn && !*worn) *worn = static_cast<Byte>(slot);
    }
}

Character NewCharacter(const World& world, std::string_view name, int classNumber, int sex, int slot)
{
    // at() throws std::out_of_range when the class number is outside the vector.
    const ClassDef& cls = world.classes.at(static_cast<std::size_t>(classNumber));
    Character c;
    c.slot = slot;
    c.name = std::string(TrimSpaces(name));
    c.classNumber = static_cast<Byte>(classNumber);
    c.sex = static_cast<Byte>(sex);
    c.sprite = sex == SexFemale ? cls.femaleSprite : cls.maleSprite;
    c.str = cls.rec.STR;
    c.def = cls.rec.DEF;
    c.speed = cls.rec.SPEED;
    c.magi = cls.rec.MAGI;
    // The stats were just set to the class's own values, so every stat gain is 0, and level 1 adds
    // nothing: the vitals are the class's HP, MP and SP.
    const Vitals full = MaxVitals(cls, c);
    c.hp = full.hp;
    c.mp = full.mp;
    c.sp = full.sp;
    // Gold takes slot 1 before GiveStartItems runs, so the start items fill from slot 2; with no
    // currency item, slot 1 stays free for them.
    if (const int gold = GoldItem(world)) c.inv[1] = InvSlotRec{static_cast<Byte>(gold), StartingGold, 0};
    GiveStartItems(world, cls, c);
    // Map 0 lies outside 1..MaxMaps, so PlaceOnExistingMap moves the character whenever map 1
    // exists.
    c.map = 0;  // placed on map 1's boot point below
    PlaceOnExistingMap(world, c);
    return c;
}

void PlaceOnExistingMap(const World& world, Character& c)
{
    // A character whose map exists and whose position is inside it keeps its place and direction.
    if (world.maps.contains(c.map) && MapRec::InMap(c.x, c.y)) return;
    const auto first = world.maps.find(1);
    // Without a map 1, the character keeps its place even when its map is gone.
    if (first == world.maps.end()) return;
    const MapRec& start = first->second;
    const bool bootExists = world.maps.contains(start.BootMap);
    // When map 1's boot map is missing, the character goes to tile (0, 0) of map 1.
    c.map = bootExists ? start.BootMap : Integer{1};
    c.x = bootExists ? start.BootX : Byte{0};
    c.y = bootExists ? start.BootY : Byte{0};
    c.dir = DirDown;
}

}  // namespace orv::server
