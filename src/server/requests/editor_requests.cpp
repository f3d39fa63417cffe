// The editors' requests: opening an editor, sending a definition or map to edit, and storing what
// the editor sends back after checking every field. The table has checked the sender's level.
#include <limits>

#include "protocol/layouts.h"
#include "protocol/wire.h"
#include "server/requests/admin.h"
#include "server/requests/handlers.h"

namespace orv::server {
namespace {

template <class Layout, class Record>
std::string Whole(std::string_view name, int number, const Record& record)
{
    MessageBuilder m(name);
    m.Number(number);
    WriteFields<Layout>(m, record);
    return m.Finish();
}

// The definition number of field 1, 1..255, or no value.
std::optional<int> DefinitionNumber(const Fields& f, int highest)
{
    const auto n = PlainNumber(f.Text(1).value_or("")) ? f.Num<long long>(1) : std::nullopt;
    if (!n || *n < 1 || *n > highest) return std::nullopt;
    return static_cast<int>(*n);
}

bool Between(long long value, long long low, long long high) { return value >= low && value <= high; }

// Whether an edited record is valid for the rules: the kinds named by the game, numbers that are
// not negative where a negative one means nothing. No item or spell uses a negative amount,
// durability, strength or number: a negative repair cost would pay the player, a negative potion
// would hurt.
bool IsValid(const ItemRec& i)
{
    return Between(i.Type, ItemTypeNone, ItemTypeSpell) && i.Pic >= 0 && i.Data1 >= 0 && i.Data2 >= 0 && i.Data3 >= 0;
}
bool IsValid(const NpcRec& n)
{
    return Between(n.Behavior, NpcAttackOnSight, NpcGuard) && n.Sprite >= 0 && n.SpawnSecs >= 0 && n.DropChance >= 0 &&
        n.DropItemValue >= 0;
}
bool IsValid(const ShopRec& s)
{
    for (const TradeItemRec& o : s.TradeItem)
        if (o.GiveValue < 0 || o.GetValue < 0) return false;
    return Between(s.FixesItems, 0, 1);
}
bool IsValid(const SpellRec& s)
{
    return Between(s.Type, SpellAddHP, SpellGiveItem) && s.Data1 >= 0 && s.Data2 >= 0 && s.Data3 >= 0;
}

bool IsValid(const MapRec& m, const World& world)
{
    // Edges and the boot point, like warps, lead to no map (0) or to one that exists.
    const auto mapOrNone = [&world](long long n) {
        return n == 0 || (Between(n, 1, MaxMaps) && world.maps.contains(static_cast<int>(n)));
    };
    if (!Between(m.Moral, MoralNone, MoralSafeZone) || !mapOrNone(m.Up) || !mapOrNone(m.Down) || !mapOrNone(m.Left) ||
        !mapOrNone(m.Right) || !mapOrNone(m.BootMap) || m.BootX >= MapWidth || m.BootY >= MapHeight)
        return false;
    for (const TileRec& t : m.Tile) {
        if (!Between(t.Type, TileNone, TileKeyOpen) || t.Ground < 0 || t.Mask < 0 || t.Anim < 0 || t.Fringe < 0)
            return false;
        // A warp must lead onto a map that exists, inside it.
        if (t.Type == TileWarp &&
            (!world.maps.contains(t.Data1) || !Between(t.Data2, 0, MapWidth - 1) || !Between(t.Data3, 0, MapHeight - 1)))
            return false;
    }
    return true;
}

// The four kinds of definition an editor saves: their layout and highest number, the word of the
// refusal, the request's name in the audit trail, where each is stored and how the world in play
// takes it.
template <class Record>
struct DefinitionKind;
template <>
struct DefinitionKind<ItemRec> {
    using Layout = ItemLayout;
    static constexpr int Highest = MaxItems;
    static constexpr const char *What = "item", *Request = "SAVEITEM";
    static constexpr auto Store = &Storage::SaveItem;
    static constexpr auto Replace = &GameWorld::ReplaceItem;
};
template <>
struct DefinitionKind<NpcRec> {
    using Layout = NpcLayout;
    static constexpr int Highest = MaxNpcs;
    static constexpr const char *What = "NPC", *Request = "SAVENPC";
    static constexpr auto Store = &Storage::SaveNpc;
    static constexpr auto Replace = &GameWorld::ReplaceNpc;
};
template <>
struct DefinitionKind<ShopRec> {
    using Layout = ShopLayout;
    static constexpr int Highest = MaxShops;
    static constexpr const char *What = "shop", *Request = "SAVESHOP";
    static constexpr auto Store = &Storage::SaveShop;
    static constexpr auto Replace = &GameWorld::ReplaceShop;
};
template <>
struct DefinitionKind<SpellRec> {
    using Layout = SpellLayout;
    static constexpr int Highest = MaxSpells;
    static constexpr const char *What = "spell", *Request = "SAVESPELL";
    static constexpr auto Store = &Storage::SaveSpell;
    static constexpr auto Replace = &GameWorld::ReplaceSpell;
};

void Refuse(Session& c, std::string_view what)
{
    c.Send(ChatLine("The " + std::string(what) + " was not saved: it does not fit.", ColourRed));
}

}  // namespace

void HandleRequestEditMap(Services&, Session& c, const Fields&) { c.Send(MessageBuilder("editmap").Finish()); }
void HandleRequestEditItem(Services&, Session& c, const Fields&) { c.Send(MessageBuilder("itemeditor").Finish()); }
void HandleRequestEditNpc(Services&, Session& c, const Fields&) { c.Send(MessageBuilder("npceditor").Finish()); }
void HandleRequestEditShop(Services&, Session& c, const Fields&) { c.Send(MessageBuilder("shopeditor").Finish()); }
void HandleRequestEditSpell(Services&, Session& c, const Fields&) { c.Send(MessageBuilder("spelleditor").Finish()); }

void HandleEditItem(Services& s, Session& c, const Fields& f)
{
    if (const auto n = DefinitionNumber(f, MaxItems)) c.Send(Whole<ItemLayout>("edititem", *n, s.world().Definitions().items[*n]));
}

void HandleEditNpc(Services& s, Session& c, const Fields& f)
{
    if (const auto n = DefinitionNumber(f, MaxNpcs)) c.Send(Whole<NpcLayout>("editnpc", *n, s.world().Definitions().npcs[*n]));
}

void HandleEditShop(Services& s, Session& c, const Fields& f)
{
    if (const auto n = DefinitionNumber(f, MaxShops)) c.Send(Whole<ShopLayout>("editshop", *n, s.world().Definitions().shops[*n]));
}

void HandleEditSpell(Services& s, Session& c, const Fields& f)
{
    if (const auto n = DefinitionNumber(f, MaxSpells))
        c.Send(Whole<SpellLayout>("editspell", *n, s.world().Definitions().spells[*n]));
}

template <class Record>
void HandleSaveDefinition(Services& s, Session& c, const Fields& f)
{
    using Kind = DefinitionKind<Record>;
    const auto n = DefinitionNumber(f, Kind::Highest);
    Record record;
    std::size_t at = 2;
    if (!n || !ReadStrict<typename Kind::Layout>(f, at, record) || !IsValid(record)) return Refuse(c, Kind::What);
    (s.storage().*Kind::Store)(*n, record);
    (s.world().*Kind::Replace)(*n, record);
    Audited(s, c, std::string(Kind::Request) + " " + std::to_string(*n) + " " + record.Name.Trimmed());
}
template void HandleSaveDefinition<ItemRec>(Services&, Session&, const Fields&);
template void HandleSaveDefinition<NpcRec>(Services&, Session&, const Fields&);
template void HandleSaveDefinition<ShopRec>(Services&, Session&, const Fields&);
template void HandleSaveDefinition<SpellRec>(Services&, Session&, const Fields&);

void HandleMapData(Services& s, Session& c, const Fields& f)
{
    const Player* me = s.world().At(c.playerIndex);
    if (!me) return;
    const int number = me->character.map;
    const auto& maps = s.world().Definitions().maps;
    const auto current = maps.find(number);
    // The editor edits the map its player stands on, and sends that map's number.
    const auto sent = PlainNumber(f.Text(1).value_or("")) ? f.Num<long long>(1) : std::nullopt;
    MapRec map;
    std::size_t at = 2;
    if (current == maps.end() || !sent || *sent != number || !ReadStrict<MapLayout>(f, at, map) ||
        !IsValid(map, s.world().Definitions()))
        return Refuse(c, "map");
    if (current->second.Revision == std::numeric_limits<Long>::max()) return Refuse(c, "map");
    // A map without a name cannot be written to a world folder and read back.
    if (map.Name.IsBlank()) return Refuse(c, "map");
    map.Revision = current->second.Revision + 1;
    s.storage().SaveMap(number, map);
    s.world().ReplaceMap(number, map);
    Audited(s, c, "MAPDATA " + std::to_string(number) + " revision " + std::to_string(map.Revision), "MAPDATA");
}

}  // namespace orv::server
