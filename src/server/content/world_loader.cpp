// Loading a world: the record files and maps, the references between them, and the game's records.
#include "server/content/world_loader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <type_traits>

#include "protocol/layouts.h"
#include "server/content/world_text.h"

namespace orv::server {

using namespace text;

namespace text {

const std::array<FieldRule, 10> ClassFields = {{
    {"name", Kind::Text, {}, 20},
    {"hp", Kind::Number, {1, LongRange.hi}},
    {"mp", Kind::Number, {0, LongRange.hi}},
    {"sp", Kind::Number, {0, LongRange.hi}},
    {"str", Kind::Number, ByteRange},
    {"def", Kind::Number, ByteRange},
    {"speed", Kind::Number, ByteRange},
    {"magi", Kind::Number, ByteRange},
    {"sprite", Kind::List, {0, 255}, 0, {}, 2, 2},
    {"items", Kind::List, {1, 255}, 0, {}, 0, MaxInv - 1},  // one inventory slot stays for the Gold
}};
// An item's data fields take any Integer here; CheckItems narrows them by the item's type once
// every file is read.
const std::array<FieldRule, 6> ItemFields = {{
    {"name", Kind::Text, {}, 20},
    {"pic", Kind::Number, {0, 255}},
    {"type", Kind::Enum, {}, 0, ItemTypeNames},
    {"data1", Kind::Number, IntegerRange},
    {"data2", Kind::Number, IntegerRange},
    {"data3", Kind::Number, IntegerRange},
}};
// A dropitem of 0 means no drop: CheckNpcs tests the item and dropitemvalue only when dropitem is
// nonzero.
const std::array<FieldRule, 13> NpcFields = {{
    {"name", Kind::Text, {}, 20},
    {"attacksay", Kind::Text, {}, 100},
    {"sprite", Kind::Number, {0, 255}},
    {"spawnsecs", Kind::Number, {0, LongRange.hi}},
    {"behavior", Kind::Enum, {}, 0, BehaviorNames},
    {"range", Kind::Number, ByteRange},
    {"dropchance", Kind::Number, {0, 32767}},
    {"dropitem", Kind::Number, ByteRange},
    {"dropitemvalue", Kind::Number, {0, 255}},
    {"str", Kind::Number, ByteRange},
    {"def", Kind::Number, ByteRange},
    {"speed", Kind::Number, ByteRange},
    {"magi", Kind::Number, ByteRange},
}};
// Each trade line fills one offer of exactly four numbers. CheckShops reads positions 0 and 2 as
// items and 1 and 3 as quantities, and four zeros as an empty offer.
const std::array<FieldRule, 5> ShopFields = {{
    {"name", Kind::Text, {}, 20},
    {"joinsay", Kind::Text, {}, 100},
    {"leavesay", Kind::Text, {}, 100},
    {"fixesitems", Kind::Number, {0, 1}},
    {"trade", Kind::List, LongRange, 0, {}, 4, 4},
}};
// CheckSpells compares classreq against the number of classes; data3 must be 0 for every spell
// type.
const std::array<FieldRule, 7> SpellFields = {{
    {"name", Kind::Text, {}, 20},
    {"classreq", Kind::ClassReq},
    {"levelreq", Kind::Number, {1, 255}, 0, {}, 0, 0, 1},
    {"type", Kind::Enum, {}, 0, SpellTypeNames},
    {"data1", Kind::Number, IntegerRange},
    {"data2", Kind::Number, IntegerRange},
    {"data3", Kind::Number, {0, 0}},
}};

}  // namespace text

namespace {

// Passed to ParseRecordFile as the fields without which a record of that file is reported.
constexpr std::array<std::string_view, 2> ClassRequired = {"name", "hp"};
constexpr std::array<std::string_view, 2> ItemRequired = {"name", "type"};
constexpr std::array<std::string_view, 2> NpcRequired = {"name", "behavior"};
constexpr std::array<std::string_view, 1> ShopRequired = {"name"};
constexpr std::array<std::string_view, 2> SpellRequired = {"name", "type"};

std::string N(long long n) { return std::to_string(n); }

void CheckItems(const Parsed& p, Problems& problems)
{
    for (const auto& [n, item] : p.items.records) {
        // An item without a type has already been reported for lacking a required field; no data
        // rule can be chosen for it.
        if (!item.Has("type")) continue;
        const long long type = item.Num("type");
        const std::array<long long, 3> data = {item.Num("data1"), item.Num("data2"), item.Num("data3")};
        // Types outside the three groups keep all three rules empty, so their data fields are held
        // only to IntegerRange. Example: a potion with data2 = 3 fails its {0,0} rule and reads
        // "data2 of a … item must be 0, not 3".
        std::array<std::optional<Range>, 3> rules{};
        if (type >= ItemTypeWeapon && type <= ItemTypeShield)
            rules = {Range{0, 255}, Range{0, 255}, Range{0, 0}};
        else if (type >= ItemTypePotionAddHP && type <= ItemTypePotionSubSP)
            rules = {Range{0, 255}, Range{0, 0}, Range{0, 0}};
        else if (type == ItemTypeSpell)
            rules = {Range{1, 255}, Range{0, 0}, Range{0, 0}};
        for (std::size_t k = 0; k < 3; ++k) {
            const auto& r = rules[k];
            if (!r || (data[k] >= r->lo && data[k] <= r->hi)) continue;
            const std::string field = "data" + N(static_cast<long long>(k) + 1);
            // A one-value range prints as that value, e.g. "0", and any other range as lo..hi,
            // e.g. "0..255".
            const std::string range = r->lo == r->hi ? N(r->lo) : N(r->lo) + ".." + N(r->hi);
            problems.Add(item.At(field), field + " of a " + std::string(ItemTypeNames[static_cast<std::size_t>(type)]) +
                                             " item must be " + range + ", not " + N(data[k]));
        }
        // The spell lookup runs only when data1 already passed its 1..255 rule, so a bad value is
        // not reported twice.
        if (type == ItemTypeSpell && data[0] >= 1 && data[0] <= 255 && !p.spells.records.contains(data[0]))
            problems.Add(item.At("data1"), "item " + N(n) + " teaches spell " + N(data[0]) + ", which is not defined");
    }
}

void CheckClasses(const Parsed& p, Problems& problems)
{
    // Every starting item must exist and must not be a currency, since a character's Gold comes
    // apart from this list; each bad entry is reported at the items field.
    for (const auto& [n, c] : p.classes.records)
        for (const long long item : c.List("items")) {
            const auto found = p.items.records.find(item);
            if (found == p.items.records.end())
                problems.Add(c.At("items"), "class " + N(n) + " starts with item " + N(item) + ", which is not defined");
            else if (found->second.Has("type") && found->second.Num("type") == ItemTypeCurrency)
                problems.Add(c.At("items"), "class " + N(n) + " starts with item " + N(item) +
                                                ", a currency: every character starts with its Gold");
        }
}

void CheckNpcs(const Parsed& p, Problems& problems)
{
    for (const auto& [n, npc] : p.npcs.records) {
        const long long drop = npc.Num("dropitem");
        // Zero means the NPC drops nothing. Any other value must name an item and needs a
        // dropitemvalue of at least 1, while NpcFields already caps it at 255.
        if (drop && !p.items.records.contains(drop))
            problems.Add(npc.At("dropitem"), "npc " + N(n) + " drops item " + N(drop) + ", which is not defined");
        if (drop && npc.Num("dropitemvalue") < 1)
            problems.Add(npc.At("dropitemvalue"), "npc " + N(n) + " drops item " + N(drop) + ": dropitemvalue must be 1..255");
    }
}

void CheckShops(const Parsed& p, Problems& problems)
{
    for (const auto& [n, shop] : p.shops.records) {
        // Each offer carries its own source line, so problems point at the trade line rather than
        // the shop header.
        for (const auto& [line, offer] : shop.trades) {
            const std::string where = Loc(shop.path, line);
            // Four zeros are an empty offer and need no check. One to three zeros, e.g. 3 1 0 2,
            // are reported once and skip the item and quantity checks.
            if (std::all_of(offer.begin(), offer.end(), [](long long v) { return v == 0; })) continue;
            if (std::any_of(offer.begin(), offer.end(), [](long long v) { return v == 0; })) {
                problems.Add(where, "an offer is either four numbers above 0 or four zeros");
                continue;
            }
            for (const long long item : {offer[0], offer[2]})
                if (!p.items.records.contains(item))
                    problems.Add(where, "offer names item " + N(item) + ", which is not defined");
            // Quantities can still be negative here because the trade field's range is the whole
            // Long range.
            for (const long long quantity : {offer[1], offer[3]})
                if (quantity < 1) problems.Add(where, "offer quantity must be at least 1, not " + N(quantity));
        }
    }
}

void CheckSpells(const Parsed& p, Problems& problems)
{
    for (const auto& [n, spell] : p.spells.records) {
        const long long classReq = spell.Num("classreq");
        // classreq is one past a class number. With classes 0..2 defined, classreq 3 names class 2
        // and passes, while classreq 4 names class 3 and is reported.
        if (classReq > static_cast<long long>(p.classes.records.size()))
            problems.Add(spell.At("classreq"),
                "classreq " + N(classReq) + " names class " + N(classReq - 1) + ", which is not defined");
        // The classreq check above runs even for a spell without a type; the data checks need one.
        if (!spell.Has("type")) continue;
        const long long type = spell.Num("type");
        const long long data1 = spell.Num("data1"), data2 = spell.Num("data2");
        // A give-item spell takes data1 as an item number and data2 as its quantity. Every other
        // type takes data1 as an amount of 0..255 and leaves data2 at IntegerRange.
        if (type == SpellGiveItem) {
            if (!p.items.records.contains(data1))
                problems.Add(spell.At("data1"), "give-item spell names item " + N(data1) + ", which is not defined");
            if (data2 < 1 || data2 > 32767)
                problems.Add(spell.At("data2"), "data2 (quantity) of a give-item spell must be 1..32767, not " + N(data2));
        } else if (data1 < 0 || data1 > 255) {
            problems.Add(spell.At("data1"), "data1 (amount) of a " +
                                                std::string(SpellTypeNames[static_cast<std::size_t>(type)]) +
                                                " spell must be 0..255, not " + N(data1));
        }
    }
}

// Checks one tile's data against its type. Empty-kind tiles must carry zeros, warps must name a
// defined map and an in-map point, and item and key tiles must name defined items of the fitting
// type. Key-open tiles must point at a key tile of the same map, and other types get no rule here.
// Errors point, through TileWhere, at the grid symbol that set the type.
void CheckTile(const Parsed& p, const MapFile& m, int x, int y, Problems& problems)
{
    const TileRec& t = m.Tile(x, y);
    const std::string where = m.TileWhere(x, y);
    const std::string name = "tile (" + N(x) + "," + N(y) + ")";
    // Uses at(), so it is called only after the item's presence has been tested.
    const auto itemType = [&](long long item) { return p.items.records.at(item).Num("type"); };
    switch (t.Type) {
    case TileNone:
    case TileBlocked:
    case TileNpcAvoid:
        if (t.Data1 || t.Data2 || t.Data3)
            problems.Add(where, name + " of type " + std::string(TileTypeNames[t.Type]) + " must have data 0 0 0, not " +
                                    N(t.Data1) + " " + N(t.Data2) + " " + N(t.Data3));
        break;
    case TileWarp:
        if (!p.maps.contains(t.Data1))
            problems.Add(where, name + " warps to map " + N(t.Data1) + ", which is not defined");
        // The target point is tested against the map size alone, even when the target map is
        // missing.
        if (!MapRec::InMap(t.Data2, t.Data3))
            problems.Add(where, name + " warps to (" + N(t.Data2) + "," + N(t.Data3) + "), outside the map");
        break;
    case TileItem:
        if (!p.items.records.contains(t.Data1))
            problems.Add(where, name + " holds item " + N(t.Data1) + ", which is not defined");
        else if (itemType(t.Data1) == ItemTypeCurrency) {
            if (t.Data2 < 1) problems.Add(where, name + ": quantity must be 1..32767, not " + N(t.Data2));
        } else if (t.Data2 != 1) {
            problems.Add(where, name + ": quantity of an item that is not currency must be 1, not " + N(t.Data2));
        }
        if (t.Data3 != 0) problems.Add(where, name + ": data3 of an item tile must be 0");
        break;
    case TileKey:
        if (!p.items.records.contains(t.Data1))
            problems.Add(where, name + " opens with item " + N(t.Data1) + ", which is not defined");
        else if (itemType(t.Data1) != ItemTypeKey)
            problems.Add(where, name + " opens with item " + N(t.Data1) + ", which is not of type key");
        if (t.Data2 != 0 && t.Data2 != 1)
            problems.Add(where, name + ": data2 (take key) must be 0 or 1, not " + N(t.Data2));
        if (t.Data3 != 0) problems.Add(where, name + ": data3 of a key tile must be 0");
        break;
    case TileKeyOpen:
        // The coordinates are checked before Tile() is called with them, so the lookup stays
        // inside the grid.
        if (!MapRec::InMap(t.Data1, t.Data2))
            problems.Add(where, name + " opens (" + N(t.Data1) + "," + N(t.Data2) + "), outside the map");
        else if (m.Tile(t.Data1, t.Data2).Type != TileKey)
            problems.Add(where, name + " opens (" + N(t.Data1) + "," + N(t.Data2) + "), which is not a key tile");
        if (t.Data3 != 0) problems.Add(where, name + ": data3 of a key-open tile must be 0");
        break;
    default: break;
    }
}

void CheckMaps(const Parsed& p, Problems& problems)
{
    for (const auto& [n, m] : p.maps) {
        const Record& r = m.record;
        // A zero neighbour or bootmap means none; any other number must be a parsed map.
        for (const auto field : {"up", "down", "left", "right", "bootmap"}) {
            const long long v = r.Num(field);
            if (v && !p.maps.contains(v)) problems.Add(r.At(field), std::string(field) + " names map " + N(v) + ", which is not defined");
        }
        const long long shop = r.Num("shop");
        if (shop && !p.shops.records.contains(shop)) problems.Add(r.At("shop"), "shop " + N(shop) + " is not defined");
        const Numbers npcs = r.List("npc");
        // A zero slot is empty; slots are reported one-based in the order the list is written.
        for (std::size_t slot = 0; slot < npcs.size(); ++slot)
            if (npcs[slot] && !p.npcs.records.contains(npcs[slot]))
                problems.Add(r.At("npc"), "npc slot " + N(static_cast<long long>(slot) + 1) + " names npc " + N(npcs[slot]) +
                                              ", which is not defined");
        for (int y = 0; y < MapHeight; ++y)
            for (int x = 0; x < MapWidth; ++x) CheckTile(p, m, x, y, problems);
    }
    // New characters start on map 1, so it must exist and must set a boot map.
    const auto first = p.maps.find(1);
    if (first == p.maps.end())
        problems.Add("maps", "map 1 is not defined; new characters start there");
    else if (first->second.record.Num("bootmap") == 0)
        problems.Add(first->second.record.At("bootmap"), "map 1 needs a boot point (bootmap): new characters start there");
}

// Fills the record through its field layout: the layout's members and the rules' fields pair up
// in order. The values were checked against the rules' ranges when they were read.
template <class Layout, class Rec>
void Fill(Rec& record, const Record& r, std::span<const FieldRule> rules)
{
    // k advances once per visited member, so the Nth member takes the Nth rule. The layout may
    // therefore have at most as many members as the table has rules.
    std::size_t k = 0;
    Layout::Visit(record, [&](auto& member) {
        const FieldRule& rule = rules[k++];
        using M = std::remove_cvref_t<decltype(member)>;
        // Integral members take the number, or the rule's fallback when the record lacks the
        // field; every other member is assigned the field's text.
        if constexpr (std::integral<M>)
            member = static_cast<M>(r.Num(rule.name, rule.fallback));
        else
            member = r.Text(rule.name);
    });
}

World Build(const Parsed& p)
{
    World w;
    // Classes are appended in ascending number. ParseWorld has already made them run 0, 1, 2 …
    // without a gap, and Build runs only without problems, so the vector index equals the class
    // number.
    for (const auto& [n, r] : p.classes.records) {
        ClassDef c;
        Fill<ClassLayout>(c.rec, r, ClassFields);
        const Numbers sprites = r.List("sprite");
        // Without a sprite list each class takes two pictures in a row: class 3 gets 6 and 7.
        c.maleSprite = static_cast<Integer>(sprites.size() == 2 ? sprites[0] : 2 * n);
        c.femaleSprite = static_cast<Integer>(sprites.size() == 2 ? sprites[1] : 2 * n + 1);
        for (const long long item : r.List("items")) c.startItems.push_back(static_cast<int>(item));
        w.classes.push_back(c);
    }
    // Items, NPCs, shops and spells go into their slots by number through At(n); ParseRecordFile
    // has bounded each number to 1..Max.
    for (const auto& [n, r] : p.items.records) Fill<ItemLayout>(*w.items.At(n), r, ItemFields);
    for (const auto& [n, r] : p.npcs.records) Fill<NpcLayout>(*w.npcs.At(n), r, NpcFields);
    for (const auto& [n, r] : p.shops.records) {
        ShopRec& shop = *w.shops.At(n);
        Fill<ShopHeaderLayout>(shop, r, ShopFields);
        // Trade slots are numbered from 1, one per trade line in the order of trades; each offer's
        // four numbers fill the trade item's members in order.
        int k = 1;
        for (const auto& [line, offer] : r.trades) {
            std::size_t field = 0;
            TradeItemLayout::Visit(shop.TradeItem[k++], [&](Long& member) { member = static_cast<Long>(offer[field++]); });
        }
    }
    for (const auto& [n, r] : p.spells.records) Fill<SpellLayout>(*w.spells.At(n), r, SpellFields);
    for (const auto& [n, m] : p.maps) {
        const Record& r = m.record;
        // Maps are keyed by their number; the tile grid is copied whole and NPC slots are
        // one-based.
        MapRec& map = w.maps[static_cast<int>(n)];
        Fill<MapHeaderLayout>(map, r, MapFields);
        map.Tile = m.tiles;
        const Numbers npcs = r.List("npc");
        for (std::size_t slot = 0; slot < npcs.size(); ++slot)
            map.Npc[static_cast<int>(slot) + 1] = static_cast<Byte>(npcs[slot]);
    }
    return w;
}

}  // namespace

namespace {

// Reads every file and checks the references between them.
Parsed ParseWorld(const WorldSource& source, Problems& problems)
{
    Parsed p;
    // Each record file is parsed even when an earlier one failed, so one run reports as many
    // errors as it can find. Class numbers start at 0, unlike the other kinds.
    p.classes = ParseRecordFile(source.files, "classes.txt", "class", ClassFields, ClassRequired, {0, 255}, problems);
    if (p.classes.present && p.classes.records.empty())
        problems.Add("classes.txt", "no class is defined; at least one is needed");
    // Walks the classes in ascending number and stops at the first gap. With 0, 1, 3 it reports
    // once, at class 3's line, that 2 is missing.
    long long expected = 0;
    for (const auto& [n, r] : p.classes.records) {
        if (n != expected) {
            problems.Add(Loc("classes.txt", r.line),
                "class numbers must run 0, 1, 2 ... without a gap; " + N(expected) + " is missing");
            break;
        }
        ++expected;
    }
    p.items = ParseRecordFile(source.files, "items.txt", "item", ItemFields, ItemRequired, {1, MaxItems}, problems);
    p.npcs = ParseRecordFile(source.files, "npcs.txt", "npc", NpcFields, NpcRequired, {1, MaxNpcs}, problems);
    p.shops = ParseRecordFile(source.files, "shops.txt", "shop", ShopFields, ShopRequired, {1, MaxShops}, problems);
    p.spells = ParseRecordFile(source.files, "spells.txt", "spell", SpellFields, SpellRequired, {1, MaxSpells}, problems);

    // A missing maps/ folder is one error. Map files that fail to parse have already been reported
    // and are left out of p.maps.
    if (!source.mapsFolder) {
        problems.Add("maps", "the folder maps/ is missing");
    } else {
        // std::map orders the paths by their bytes, the order the format asks for.
        for (const auto& [path, bytes] : source.files) {
            if (!path.starts_with("maps/") || !path.ends_with(".txt")) continue;
            auto map = ParseMapFile(source.files, path, problems);
            if (!map) continue;
            const long long n = map->record.number;
            // The map met first in path order keeps the number; each later file with it is
            // reported and dropped.
            if (const auto earlier = p.maps.find(n); earlier != p.maps.end()) {
                problems.Add(Loc(path, map->record.line),
                    "map " + N(n) + " is also defined in " + earlier->second.record.path);
                continue;
            }
            p.maps.emplace(n, std::move(*map));
        }
    }

    // The reference checks run even after parse errors, on whatever was read.
    CheckItems(p, problems);
    CheckClasses(p, problems);
    CheckNpcs(p, problems);
    CheckShops(p, problems);
    CheckSpells(p, problems);
    CheckMaps(p, problems);
    return p;
}

}  // namespace

// The optional motd.txt: every line that is not blank or a comment, at most 200 characters each.
std::string ReadMotd(const WorldSource& source, Problems& problems)
{
    // A missing motd.txt is not an error and gives an empty message; an unreadable one yields no
    // lines.
    if (!source.files.contains("motd.txt")) return {};
    std::string motd;
    for (const Line& line : ReadLines(source.files, "motd.txt", problems).value_or(std::vector<Line>{})) {
        if (IsSkippable(line.text)) continue;
        const std::string_view text = StripRight(StripLeft(line.text));
        // A long line is reported but still joined, since the problem alone makes the load report
        // errors.
        if (text.size() > 200)
            problems.Add(Loc("motd.txt", line.number),
                "a line of the message of the day is at most 200 characters, not " + N(static_cast<long long>(text.size())));
        // Lines are joined by a single '\n', with none at the end.
        motd += (motd.empty() ? "" : "\n") + std::string(text);
    }
    return motd;
}

namespace {

// The format and the references always; the rules of play (CheckDesign) when `design` asks.
WorldLoad Load(const WorldSource& source, bool design)
{
    Problems problems;
    const Parsed p = ParseWorld(source, problems);
    WorldLoad load;
    // Read after the world, so its problems follow the world's in the report.
    load.motd = ReadMotd(source, problems);
    // CheckDesign adds its findings to the same list, so a design problem also empties the world
    // below.
    if (problems.lines.empty()) {
        load.world = Build(p);
        if (design) CheckDesign(p, load.world, problems);
    }
    // Files left unread come first, then every problem in the order found.
    load.errors = source.unread;
    load.errors.insert(load.errors.end(), problems.lines.begin(), problems.lines.end());
    for (std::string& line : load.errors) line = Printable(line);
    if (!load.errors.empty()) load.world = World{};
    return load;
}

}  // namespace

// Copies bytes 0x20..0x7e as they are and writes every other byte as a backslash, an x and two
// lowercase hex digits: a tab becomes \x09 and byte 0xff becomes \xff. The output is at least as
// long as the input, so the reservation is a lower bound.
std::string Printable(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

WorldLoad LoadWorld(const WorldSource& source) { return Load(source, false); }

WorldLoad CheckWorld(const WorldSource& source) { return Load(source, true); }

WorldSource ReadWorldFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    WorldSource source;
    // Stores one file in source.files under its relative path, or records in unread why it was
    // refused. A file that cannot be opened is left out without a message.
    const auto read = [&](const fs::path& file, const std::string& relative) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(file, error);
        // A failed size query is not fatal, because the read below enforces the bound by itself.
        if (!error && size > MaxWorldFileBytes) {
            source.unread.push_back(relative + ": " + std::to_string(size) + " bytes, more than a world file may hold (" +
                                    std::to_string(MaxWorldFileBytes) + "); not read");
            return;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) return;
        // At most one byte beyond the bound: a file that grew since its size was read is refused too.
        std::string bytes(static_cast<std::size_t>(MaxWorldFileBytes) + 1, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // gcount gives the bytes actually read, so the string shrinks to the file's length.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > MaxWorldFileBytes) {
            source.unread.push_back(relative + ": more than a world file may hold (" + std::to_string(MaxWorldFileBytes) +
                                    " bytes); not read");
            return;
        }
        source.files[relative] = std::move(bytes);
    };
    // Only these names are read from the folder itself, each only when it is a regular file.
    for (const char* name : {"classes.txt", "items.txt", "npcs.txt", "shops.txt", "spells.txt", "motd.txt"}) {
        const fs::path file = fs::path(folder) / name;
        std::error_code error;
        if (fs::is_regular_file(file, error)) read(file, name);
    }
    std::error_code error;
    const fs::path maps = fs::path(folder) / "maps";
    source.mapsFolder = fs::is_directory(maps, error);
    if (source.mapsFolder) {
        std::size_t count = 0;
        // Only the direct entries of maps/ are listed; its subfolders are not entered.
        for (const auto& entry : fs::directory_iterator(maps, error)) {
            const std::string name = entry.path().filename().string();
            // Only regular .txt entries count toward the limit; other entries are skipped without
            // a report.
            if (!name.ends_with(".txt") || !entry.is_regular_file(error)) continue;
            // The first map file beyond the limit stops the walk. Directory order is the file
            // system's, so that order decides which files were read.
            if (++count > MaxWorldMapFiles) {
                source.unread.push_back("maps: more than " + std::to_string(MaxWorldMapFiles) + " map files; the rest not read");
                break;
            }
            read(entry.path(), "maps/" + name);
        }
    }
    return source;
}

}  // namespace orv::server

namespace orv::server {

void OffsetRevisions(World& world, Long base)
{
    // Adds in long long and caps the sum at the largest Long, so a revision near the top stops at
    // that value.
    constexpr long long largest = std::numeric_limits<Long>::max();
    for (auto& [number, map] : world.maps)
        map.Revision = static_cast<Long>(std::min<long long>(largest, static_cast<long long>(map.Revision) + base));
}

Long NewRevisionBase()
{
    // From 2^24 up to 2^30: two databases share a base once in 63 million.
    std::random_device system;
    // Draws fresh from random_device on each call; uniform_int_distribution includes both bounds.
    return static_cast<Long>(std::uniform_int_distribution<Long>(1 << 24, (1 << 30) - 1)(system));
}

}  // namespace orv::server
