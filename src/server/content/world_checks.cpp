// The rules our worlds keep beyond the format: pictures that exist and sit on their layers, links
// both ways, warps and boot points onto walkable tiles, every map reachable on foot, every item and
// spell obtainable in play, NPCs able to appear (docs/world-format.md, "World checks").
#include <algorithm>
#include <set>

#include "protocol/catalogue.h"
#include "server/content/world_text.h"
#include "server/rules/combat_rules.h"
#include "server/rules/reach.h"

namespace orv::server::text {
namespace {

namespace tile = catalogue::tile;

// Names the layer a picture belongs on, for messages; Ground, and any layer the switch does not
// list, come out as "ground".
std::string_view LayerName(int n)
{
    switch (tile::LayerOf(n)) {
    case tile::Layer::Fringe: return "fringe";
    case tile::Layer::Mask: return "mask";
    case tile::Layer::Ground: break;
    }
    return "ground";
}

// N writes a number in decimal, and At writes a coordinate pair, so At(3, 7) gives "(3,7)".
std::string N(long long n) { return std::to_string(n); }
std::string At(int x, int y) { return "(" + N(x) + "," + N(y) + ")"; }

// A tile is walkable unless it is blocked. Key tiles count only when doorsOpen is set: CheckWays
// passes true, so a door at a map edge is not a wall, while landing leaves it false, so a warp or
// boot point onto a key tile is reported.
bool Walkable(const TileRec& t, bool doorsOpen = false)
{
    return t.Type != TileBlocked && (doorsOpen || t.Type != TileKey);
}

// The location of a record's header, for problems that belong to the record as a whole rather than
// to one of its lines.
std::string HeaderOf(const Record& r) { return Loc(r.path, r.line); }

void CheckPictures(const Parsed& p, Problems& problems)
{
    // A class without a sprite line falls back to sprite 2n+1, so class 3 needs sprite 7 in the
    // sheet; the problem is raised when 2n+1 reaches the sheet's count.
    for (const auto& [n, c] : p.classes.records) {
        if (c.Has("sprite")) {
            for (const long long s : c.List("sprite"))
                if (s >= catalogue::sprite::Count)
                    problems.Add(c.At("sprite"), "sprite " + N(s) + " is not in our sprite sheet (0.." + N(catalogue::sprite::Count - 1) + ")");
        } else if (2 * n + 1 >= catalogue::sprite::Count) {
            problems.Add(HeaderOf(c), "class " + N(n) + " has no sprite line and sprite " + N(2 * n + 1) + " does not exist");
        }
    }
    // Item pictures and NPC sprites are numbered from 0 and must stay below their sheet's count.
    for (const auto& [n, item] : p.items.records)
        if (item.Num("pic") >= catalogue::item::Count)
            problems.Add(item.At("pic"), "item picture " + N(item.Num("pic")) + " is not in our item sheet (0.." +
                                             N(catalogue::item::Count - 1) + ")");
    for (const auto& [n, npc] : p.npcs.records)
        if (npc.Num("sprite") >= catalogue::sprite::Count)
            problems.Add(npc.At("sprite"), "sprite " + N(npc.Num("sprite")) + " is not in our sprite sheet (0.." +
                                               N(catalogue::sprite::Count - 1) + ")");
    for (const auto& [n, m] : p.maps) {
        const long long music = m.record.Num("music");
        // Music is compared with > rather than >=, so values up to the count itself pass, matching
        // the 1..Count range the message names.
        if (music > catalogue::music::Count)
            problems.Add(m.record.At("music"), "music " + N(music) + ": there is no music" + N(music) + ".mid (1.." +
                                                   N(catalogue::music::Count) + ")");
    }
}

void CheckLayers(const MapFile& m, Problems& problems)
{
    // Every cell of the map is visited, and each of its four layers is judged on its own.
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            const TileRec& t = m.Tile(x, y);
            const std::string where = m.TileWhere(x, y), name = "tile " + At(x, y);
            const std::pair<std::string_view, int> layers[] = {
                {"ground", t.Ground}, {"mask", t.Mask}, {"anim", t.Anim}, {"fringe", t.Fringe}};
            for (const auto& [layer, v] : layers) {
                // A picture outside the sheet is reported once, and continue skips the placement
                // checks, which would only add more messages about the same number.
                if (v >= tile::Count) {
                    problems.Add(where, name + ": " + std::string(layer) + " picture " + N(v) +
                                            " is not in our tile sheet (0.." + N(tile::Count - 1) + ")");
                    continue;
                }
                if (layer == "ground" && tile::LayerOf(v) != tile::Layer::Ground)
                    problems.Add(where, name + ": picture " + N(v) + " belongs on the " + std::string(LayerName(v)) +
                                            " layer, not ground");
                // A mask of 0 is empty. The second frames of water and the torch are mask-layer
                // pictures, but they are allowed only on anim.
                if (layer == "mask" && v && (tile::LayerOf(v) != tile::Layer::Mask || tile::IsWaterSecondFrame(v) || v == tile::TorchB))
                    problems.Add(where, name + ": picture " + N(v) + " does not belong on the mask layer");
                // A non-zero anim must be the second frame of the mask below it: the water picture
                // WaterAnimStep past the mask, or TorchB over Torch.
                if (layer == "anim" && v &&
                    !((tile::IsWaterSecondFrame(v) && t.Mask == v - tile::WaterAnimStep) || (v == tile::TorchB && t.Mask == tile::Torch)))
                    problems.Add(where, name + ": anim " + N(v) + " must be the second frame of the mask " + N(t.Mask));
                if (layer == "fringe" && v && tile::LayerOf(v) != tile::Layer::Fringe)
                    problems.Add(where, name + ": picture " + N(v) + " does not belong on the fringe layer");
            }
            // These are the reverse rules: a first water frame or a torch on the mask needs its
            // second frame on anim.
            if (tile::IsWaterFirstFrame(t.Mask) && t.Anim != t.Mask + tile::WaterAnimStep)
                problems.Add(where, name + ": water " + N(t.Mask) + " needs its second frame " + N(t.Mask + tile::WaterAnimStep) + " on anim");
            if (t.Mask == tile::Torch && t.Anim != tile::TorchB)
                problems.Add(where, name + ": the torch needs its second frame " + N(tile::TorchB) + " on anim");
            // A tile that shows a wall, water or a solid thing must be blocked, or players could
            // walk through it.
            const bool solid = tile::IsWall(t.Ground) || tile::IsWaterFirstFrame(t.Mask) || tile::IsSolidThing(t.Mask);
            if (solid && t.Type != TileBlocked)
                problems.Add(where, name + " shows a wall, water or a solid thing but is not blocked");
            if (t.Mask == tile::Door && t.Type != TileBlocked && t.Type != TileKey && t.Type != TileWarp)
                problems.Add(where, name + ": a door must be blocked, a key tile or a warp");
        }
    }
}

// Links both ways, edges onto walkable tiles, warps and boot points onto walkable tiles.
void CheckWays(const Parsed& p, const World& w, Problems& problems)
{
    // Opposite is index-aligned with Sides: Opposite[side] is the side of the neighbour that
    // should lead back.
    static constexpr std::array<std::string_view, 4> Sides = {"up", "down", "left", "right"};
    static constexpr std::array<std::string_view, 4> Opposite = {"down", "up", "right", "left"};
    for (const auto& [n, m] : p.maps) {
        const Record& r = m.record;
        const MapRec& map = w.maps.at(static_cast<int>(n));
        for (std::size_t side = 0; side < 4; ++side) {
            const long long other = r.Num(Sides[side]);
            // A link of 0 means there is no neighbour. A link to a map missing from the world is
            // skipped here.
            if (!other || !w.maps.contains(static_cast<int>(other))) continue;
            const long long back = p.maps.at(other).record.Num(Opposite[side]);
            if (back != n)
                problems.Add(r.At(Sides[side]), "map " + N(n) + "'s " + std::string(Sides[side]) + " is " + N(other) +
                                                    ", but map " + N(other) + "'s " + std::string(Opposite[side]) +
                                                    " is " + N(back) + ", not " + N(n));
            const MapRec& next = w.maps.at(static_cast<int>(other));
            // For up and down the edge runs along the width; for left and right it runs along the
            // height.
            for (int i = 0; i < (side < 2 ? MapWidth : MapHeight); ++i) {
                // The edge tile on this map is row 0 for up, row MaxMapY for down, column 0 for
                // left and column MaxMapX for right.
                const int x = side < 2 ? i : side == 2 ? 0 : MaxMapX, y = side >= 2 ? i : side == 0 ? 0 : MaxMapY;
                // The tile on the neighbour's facing edge: for right, (MaxMapX, 5) here leads to
                // (0, 5) there; for up, (x, 0) leads to (x, MaxMapY).
                const int ox = side < 2 ? x : MaxMapX - x, oy = side < 2 ? MaxMapY - y : y;
                if (Walkable(*map.TileAt(x, y), true) && !Walkable(*next.TileAt(ox, oy), true))
                    problems.Add(r.At(Sides[side]), "map " + N(n) + " " + At(x, y) + " leads " + std::string(Sides[side]) +
                                                        " to map " + N(other) + " " + At(ox, oy) + ", which is blocked");
            }
        }
        // Answers true for an unknown map or a point outside the map, which the loader reports.
        // Otherwise the target must be walkable with its doors closed and must not be a warp, so
        // landings never chain.
        const auto landing = [&](int target, int x, int y) {
            const auto found = w.maps.find(target);
            if (found == w.maps.end() || !MapRec::InMap(x, y)) return true;  // reported by the loader
            const TileRec& t = *found->second.TileAt(x, y);
            return Walkable(t) && t.Type != TileWarp;
        };
        for (int y = 0; y < MapHeight; ++y)
            for (int x = 0; x < MapWidth; ++x)
                if (const TileRec& t = *map.TileAt(x, y); t.Type == TileWarp && !landing(t.Data1, t.Data2, t.Data3))
                    problems.Add(m.TileWhere(x, y), "warp " + At(x, y) + " lands on map " + N(t.Data1) + " " +
                                                        At(t.Data2, t.Data3) + ", which is not a walkable tile without a warp");
        // A BootMap of 0 means the map has no boot point.
        if (!map.BootMap)
            problems.Add(HeaderOf(r), "map " + N(n) + " has no boot point");
        else if (!landing(map.BootMap, map.BootX, map.BootY))
            problems.Add(r.At("bootmap"), "boot point map " + N(map.BootMap) + " " + At(map.BootX, map.BootY) +
                                              " is not a walkable tile without a warp");
    }
}

// Walks the world from the start, opening the doors whose key can be had and those a reached
// key-open tile opens, until nothing more is found; then reports what stays out of reach.
void CheckReach(const Parsed& p, const World& w, Problems& problems)
{
    MapPlace start;
    // Without a start place there is nothing to walk from, so reach is not judged at all.
    if (!StartPlace(w, start)) return;
    std::set<int> items, spells;
    std::set<std::tuple<int, int, int>> opened;
    // Only the first named currency item counts as held from the start.
    for (int n = 1; n <= MaxItems; ++n)
        if (!w.items[n].Name.IsBlank() && w.items[n].Type == ItemTypeCurrency) {
            items.insert(n);  // a new character's Gold
            break;
        }
    for (const ClassDef& c : w.classes) items.insert(c.startItems.begin(), c.startItems.end());
    Reached reached;
    // This loop works towards a fixed point: each pass walks again with every key and opened door
    // found so far. The sets only grow, so the loop ends when a pass adds nothing to them.
    for (;;) {
        const std::size_t before = items.size() + spells.size() + opened.size();
        // A door lets the walk through when its key item (Data1) is held, or when a reached
        // key-open tile names this door's map and place.
        reached = Walk(w.maps, {start}, [&](int map, int x, int y, const TileRec& door) {
            return items.contains(door.Data1) || opened.contains({map, x, y});
        });
        for (const auto& [number, tiles] : reached) {
            const MapRec& m = w.maps.at(number);
            for (int i = 0; i < MapWidth * MapHeight; ++i) {
                if (!tiles.test(static_cast<std::size_t>(i))) continue;
                const TileRec& t = m.Tile[static_cast<std::size_t>(i)];
                if (t.Type == TileItem) items.insert(t.Data1);
                // A key-open tile opens the door at (Data1, Data2) on its own map.
                if (t.Type == TileKeyOpen) opened.insert({number, t.Data1, t.Data2});
            }
            if (const ShopRec* shop = w.shops.At(m.Shop); shop && !shop->Name.IsBlank())
                for (const TradeItemRec& offer : shop->TradeItem)
                    if (offer.GiveItem > 0 && offer.GetItem > 0) items.insert(static_cast<int>(offer.GiveItem));
            // NPC slots are numbered from 1. A named NPC with a drop item and a positive chance
            // yields that item.
            for (int slot = 1; slot <= MaxMapNpcs; ++slot)
                if (const NpcRec* npc = w.npcs.At(m.Npc[slot]); npc && !npc->Name.IsBlank() && npc->DropItem && npc->DropChance > 0)
                    items.insert(npc->DropItem);
        }
        // Scroll items teach spell Data1, and give-item spells yield item Data1. Either one can
        // unlock more on the next pass.
        for (const int item : items)
            if (const ItemRec* def = w.items.At(item); def && def->Type == ItemTypeSpell) spells.insert(def->Data1);
        for (const int spell : spells)
            if (const SpellRec* def = w.spells.At(spell); def && def->Type == SpellGiveItem) items.insert(def->Data1);
        if (items.size() + spells.size() + opened.size() == before) break;
    }
    // Uses the reached set of the final pass, which saw every door the loop could open.
    for (const auto& [n, m] : p.maps) {
        const auto found = reached.find(static_cast<int>(n));
        if (found == reached.end()) {
            problems.Add(HeaderOf(m.record), "map " + N(n) + " cannot be reached on foot from the start on map " + N(start.map));
            continue;
        }
        for (int y = 0; y < MapHeight; ++y)
            for (int x = 0; x < MapWidth; ++x) {
                const TileRec& t = m.Tile(x, y);
                // The index is y*MapWidth+x, the same row-major layout as the walk's tile sets.
                if ((t.Type == TileWarp || t.Type == TileItem || t.Type == TileKeyOpen || t.Type == TileKey) &&
                    !found->second.test(static_cast<std::size_t>(y * MapWidth + x)))
                    problems.Add(m.TileWhere(x, y), std::string(TileTypeNames[t.Type]) + " tile " + At(x, y) +
                                                        " cannot be reached on foot");
            }
    }
    for (const auto& [n, item] : p.items.records)
        if (!items.contains(static_cast<int>(n)))
            problems.Add(HeaderOf(item), "item " + N(n) + " (" + item.Text("name") +
                                             ") cannot be obtained in play: no item tile, shop offer, NPC drop or spell on a map that can be reached gives it");
    for (const auto& [n, spell] : p.spells.records)
        if (!spells.contains(static_cast<int>(n)))
            problems.Add(HeaderOf(spell), "spell " + N(n) + " (" + spell.Text("name") +
                                              ") cannot be learned in play: no scroll of it can be obtained");
}

void CheckNpcGround(const Parsed& p, const World& w, Problems& problems)
{
    const Reached ground = NpcGround(w);
    for (const auto& [n, m] : p.maps) {
        const Numbers npcs = m.record.List("npc");
        // Maps whose npc list holds only zeros have no NPCs to place.
        if (std::none_of(npcs.begin(), npcs.end(), [](long long v) { return v != 0; })) continue;
        const auto found = ground.find(static_cast<int>(n));
        // A map missing from the NPC ground, or one with an empty tile set there, is reported.
        if (found == ground.end() || found->second.none())
            problems.Add(m.record.At("npc"), "map " + N(n) +
                                                 " has NPCs but no tile where an NPC can appear (walkable, not a warp, key or NPC-avoid tile, not behind a closed door)");
    }
}

// A spell must be castable at the level that may learn it: its cost at most the mana (stamina for
// Add MP) that a class allowed to cast it has there with its starting stats.
void CheckSpellCosts(const Parsed& p, const World& w, Problems& problems)
{
    for (const auto& [n, record] : p.spells.records) {
        const SpellRec& spell = w.spells[static_cast<int>(n)];
        // Blank spells are skipped, and so are spells whose class requirement is beyond the number
        // of classes.
        if (spell.Name.IsBlank() || spell.ClassReq > w.classes.size()) continue;
        const Long cost = SpellCost(spell);
        const Long level = std::max<Long>(spell.LevelReq, 1);
        const bool stamina = spell.Type == SpellAddMP;
        // Starting at -1 means that when no class qualifies, nothing is reported.
        Long most = -1;
        std::string who;
        for (std::size_t k = 0; k < w.classes.size(); ++k) {
            // ClassReq is 1-based, and 0 lets every class cast the spell.
            if (spell.ClassReq && spell.ClassReq - 1 != static_cast<int>(k)) continue;
            const ClassRec& c = w.classes[k].rec;
            // The pool is the starting stat plus 5 per level above 1. A class with MP 10 and
            // LevelReq 4 has 10 + 15 = 25, so a spell costing 30 is reported.
            const Long pool = (stamina ? c.SP : c.MP) + 5 * (level - 1);
            // The class with the largest pool, and its name, is kept for the message.
            if (pool > most) most = pool, who = c.Name.Trimmed();
        }
        if (most >= 0 && cost > most)
            problems.Add(HeaderOf(record), "spell " + N(n) + " (" + spell.Name.Trimmed() + ") costs " + N(cost) +
                                               (stamina ? " SP" : " MP") + ", more than the " + N(most) +
                                               " a " + who + " has at level " + N(level));
    }
}

}  // namespace

void CheckDesign(const Parsed& p, const World& w, Problems& problems)
{
    // Each check adds to problems and none of them stops the run, so one call collects every
    // problem, grouped in this order.
    CheckPictures(p, problems);
    for (const auto& [n, m] : p.maps) CheckLayers(m, problems);
    CheckWays(p, w, problems);
    CheckNpcGround(p, w, problems);
    CheckReach(p, w, problems);
    CheckSpellCosts(p, w, problems);
}

}  // namespace orv::server::text
