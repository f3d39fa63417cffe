// Composition of the server's messages.
#include "server/world/replies.h"

#include "protocol/layouts.h"
#include "protocol/wire.h"

namespace orv::server {

std::string AlertMsg(std::string_view text) { return MessageBuilder("alertmsg").Text(text).Finish(); }

// For each slot 1 to MaxChars the last character claiming it is used; a slot no one claims sends
// an empty name, an empty class and level 0.
std::string AllChars(const std::vector<Character>& characters, const World& world)
{
    MessageBuilder m("allchars");
    for (int slot = 1; slot <= MaxChars; ++slot) {
        const Character* c = nullptr;
        for (const Character& each : characters)
            if (each.slot == slot) c = &each;
        if (!c) {
            m << "" << "" << 0;
            continue;
        }
        // A class number past the table sends an empty class name.
        const std::string className = c->classNumber < world.classes.size()
            ? world.classes[c->classNumber].rec.Name.Trimmed()
            : std::string();
        m << c->name << className << c->level;
    }
    return m.Finish();
}

std::string ClassList(std::string_view name, const World& world)
{
    MessageBuilder m(name);
    // The table size minus one, read by the client as the highest class number: four classes send
    // 3.
    m << static_cast<int>(world.classes.size()) - 1;
    for (const ClassDef& c : world.classes) WriteFields<ClassLayout>(m, c.rec);
    return m.Finish();
}

std::string LoginOk(int index) { return MessageBuilder("loginok").Number(index).Finish(); }
std::string InGame() { return MessageBuilder("ingame").Finish(); }

namespace {

// The message name, the record's number, then the fields the layout lists.
template <class Layout, class Record>
std::string Definition(std::string_view name, int number, const Record& record)
{
    MessageBuilder m(name);
    m << number;
    WriteFields<Layout>(m, record);
    return m.Finish();
}

// The player record that "playerdata" carries, from the character.
PlayerRec Seen(const Character& c, int access)
{
    PlayerRec p;
    p.Name = c.name;
    p.Sprite = c.sprite;
    p.Map = c.map;
    p.X = c.x;
    p.Y = c.y;
    p.Dir = c.dir;
    p.Access = static_cast<Byte>(access);
    p.PK = c.pk;
    return p;
}

}  // namespace

std::string UpdateItem(int number, const ItemRec& item) { return Definition<ItemSummaryLayout>("updateitem", number, item); }
std::string UpdateNpc(int number, const NpcRec& npc) { return Definition<NpcSummaryLayout>("updatenpc", number, npc); }
std::string UpdateShop(int number, const ShopRec& shop) { return Definition<NameLayout>("updateshop", number, shop); }
std::string UpdateSpell(int number, const SpellRec& spell) { return Definition<NameLayout>("updatespell", number, spell); }

std::string PlayerInv(const Character& c)
{
    MessageBuilder m("playerinv");
    // Each inventory entry in table order, with item number, amount and durability, so position
    // gives the slot.
    for (const InvSlotRec& slot : c.inv) m << slot.Num << slot.Value << slot.Dur;
    return m.Finish();
}

std::string PlayerWornEq(const Character& c)
{
    // Order: armour, weapon, helmet, shield, each a slot number or 0.
    return (MessageBuilder("playerworneq") << c.armorSlot << c.weaponSlot << c.helmetSlot << c.shieldSlot).Finish();
}

std::string PlayerVital(std::string_view name, Long maximum, Long current)
{
    return (MessageBuilder(name) << maximum << current).Finish();
}

std::string PlayerStats(const Character& c)
{
    return (MessageBuilder("playerstats") << c.str << c.def << c.speed << c.magi).Finish();
}

std::string PlayerSpells(const Character& c)
{
    MessageBuilder m("spells");
    for (const Byte spell : c.spells) m << spell;
    return m.Finish();
}

std::string PlayerData(int index, const Character& c, int access)
{
    MessageBuilder m("playerdata");
    m << index;
    WriteFields<PlayerDataLayout>(m, Seen(c, access));
    return m.Finish();
}

std::string ClearedPlayerData(int index)
{
    MessageBuilder m("playerdata");
    m << index;
    // A default PlayerRec in the same layout tells clients the index is no longer in use.
    WriteFields<PlayerDataLayout>(m, PlayerRec{});
    return m.Finish();
}

std::string PlayerMove(int index, const Character& c, int movement)
{
    return (MessageBuilder("playermove") << index << c.x << c.y << c.dir << movement).Finish();
}

std::string PlayerDir(int index, const Character& c) { return (MessageBuilder("playerdir") << index << c.dir).Finish(); }
std::string PlayerXY(const Character& c) { return (MessageBuilder("playerxy") << c.x << c.y).Finish(); }

std::string CheckForMap(int number, Long revision)
{
    return (MessageBuilder("checkformap") << number << revision).Finish();
}

std::string MapData(int number, const MapRec& map) { return Definition<MapLayout>("mapdata", number, map); }

std::string MapItemData(const Table<MapItemRec, 1, MaxMapItems>& items)
{
    MessageBuilder m("mapitemdata");
    // Every slot, empty ones included, with no slot numbers; position gives the slot.
    for (const MapItemRec& item : items) WriteFields<MapItemLayout>(m, item);
    return m.Finish();
}

std::string MapNpcData(const Table<MapNpcRec, 1, MaxMapNpcs>& npcs)
{
    MessageBuilder m("mapnpcdata");
    for (const MapNpcRec& npc : npcs) WriteFields<MapNpcLayout>(m, npc);
    return m.Finish();
}

std::string MapDone() { return MessageBuilder("mapdone").Finish(); }

}  // namespace orv::server
