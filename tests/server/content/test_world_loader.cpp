// The world loader: the default world loads clean, and every kind of error is reported with its
// file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "server/content/world_loader.h"
#include "server/content/world_writer.h"

namespace orv::server {
namespace {

// Tests for the world loader and the rule checker, all driven by world sources built in memory.
// MinimalWorld gives a source that loads with no error. Each test either changes one file of it or
// of DefaultWorld and looks for an exact error line, or checks the records that come out.
// LoadWorld checks only the file format, while CheckWorld also checks the rules of play. The
// parameterised WorldErrors suite replaces or removes a single file per case and passes if the
// expected line appears anywhere among all the errors. Grid builds the "grid" line plus 12 rows of
// 16 symbols, the size the loader demands.
std::string Grid(const std::string& row = "................")
{
    std::string grid = "grid\n";
    for (int y = 0; y < 12; ++y) grid += row + "\n";
    return grid;
}

// The smallest clean world: one class, Gold, one map whose boot point is on itself.
WorldSource MinimalWorld()
{
    // Keys are paths relative to the world folder. A map file's three-digit prefix must agree with
    // its 'map N' header, as the Maps cases below show.
    WorldSource w;
    w.files["classes.txt"] = "class 0\nname Warrior\nhp 20\n";
    w.files["items.txt"] = "item 1\nname Gold\ntype currency\n";
    w.files["npcs.txt"] = "";
    w.files["shops.txt"] = "";
    w.files["spells.txt"] = "";
    // The boot point names this same map at (1, 1), so the rule that map 1 must exist with a boot
    // point is met. Every tile is '.', meaning ground 1.
    w.files["maps/001-start.txt"] = "map 1\nname Start\nbootmap 1\nbootx 1\nbooty 1\nlegend . ground=1\n" + Grid();
    return w;
}

// The world is thrown away; only the error lines are kept, in the order the loader reports them.
std::vector<std::string> Errors(const WorldSource& w) { return LoadWorld(w).errors; }

TEST(WorldLoader, TheDefaultWorldLoadsClean)
{
    // Each error is turned into its own failure, so a broken default world lists every problem at
    // once rather than only the first.
    const WorldLoad load = LoadWorld(DefaultWorld());
    for (const auto& e : load.errors) ADD_FAILURE() << e;
    const World& w = load.world;
    ASSERT_EQ(w.classes.size(), 3u);
    EXPECT_EQ(w.classes[0].rec.Name.Trimmed(), "Warrior");
    EXPECT_EQ(w.classes[0].rec.HP, 40);
    EXPECT_EQ(w.classes[2].femaleSprite, 5);
    // Maps are keyed by number, and at(1) throws if map 1 is missing, which ends the test there.
    EXPECT_EQ(w.maps.size(), 9u);
    const MapRec& brindle = w.maps.at(1);
    EXPECT_EQ(brindle.Name.Trimmed(), "Brindle");
    EXPECT_EQ(brindle.Up, 5);
    EXPECT_EQ(brindle.Right, 3);
    EXPECT_EQ(brindle.BootMap, 1);
    EXPECT_EQ(brindle.BootX, 7);
    // A loaded world carries revision 1; a database later raises it with OffsetRevisions.
    EXPECT_EQ(brindle.Revision, 1);  // the default
    EXPECT_EQ(brindle.Npc[1], 10);
    // The plank wall at (1, 2), and the door of Marta's store: a warp to map 2 (7, 9).
    EXPECT_EQ(brindle.TileAt(1, 2)->Ground, 51);
    EXPECT_EQ(brindle.TileAt(1, 2)->Type, TileBlocked);
    EXPECT_EQ(w.items[1].Type, ItemTypeCurrency);
}

TEST(WorldLoader, ANewDatabaseMovesEveryRevisionUpByOneBase)
{
    World world;
    world.maps[1].Revision = 1;
    world.maps[2].Revision = 7;
    // Adding 1 << 24 (16777216) to 2147483000 would pass the largest 32-bit value, so the expected
    // result is clamped at 2147483647 rather than wrapped.
    world.maps[3].Revision = 2147483000;  // never past the largest revision
    OffsetRevisions(world, 1 << 24);
    EXPECT_EQ(world.maps[1].Revision, (1 << 24) + 1);
    EXPECT_EQ(world.maps[2].Revision, (1 << 24) + 7);
    EXPECT_EQ(world.maps[3].Revision, 2147483647);
    // NewRevisionBase is drawn anew each call; 100 draws must all fall in [2^24, 2^30), so even
    // the top base plus a small revision stays below the clamp.
    for (int draw = 0; draw < 100; ++draw) {
        const Long base = NewRevisionBase();
        EXPECT_GE(base, 1 << 24);
        EXPECT_LT(base, 1 << 30);
    }
}

TEST(WorldLoader, TheMinimalWorldGivesItsRecords)
{
    WorldSource source = MinimalWorld();
    // Three trade lines. The all-zero second offer leaves slot 2 as an empty TradeItemRec, and the
    // third offer still lands in slot 3, so offers keep their position rather than closing up.
    source.files["shops.txt"] = "shop 1\nname Stall\ntrade 1 5 1 2\ntrade 0 0 0 0\ntrade 1 1 1 1\n";
    source.files["spells.txt"] = "spell 1\nname Glow\ntype add-hp\nclassreq all\n";
    const WorldLoad load = LoadWorld(source);
    ASSERT_TRUE(load.Ok()) << load.errors[0];
    // The class gives no sprite lines, so these are the loader's defaults: 0 for male, 1 for
    // female.
    EXPECT_EQ(load.world.classes[0].maleSprite, 0);
    EXPECT_EQ(load.world.classes[0].femaleSprite, 1);
    EXPECT_EQ(load.world.shops[1].TradeItem[1].GiveValue, 5);
    EXPECT_EQ(load.world.shops[1].TradeItem[2], TradeItemRec{});
    EXPECT_EQ(load.world.shops[1].TradeItem[3].GetValue, 1);
    // The spell names no level requirement and gets 1. The 'classreq all' line is accepted with no
    // error.
    EXPECT_EQ(load.world.spells[1].LevelReq, 1);
    // Item 2 is never defined, so its record stays blank.
    EXPECT_TRUE(load.world.items[2].Name.IsBlank());
    // (15, 11) is the last tile of the 16 x 12 grid, so every row was read in full.
    EXPECT_EQ(load.world.maps.at(1).TileAt(15, 11)->Ground, 1);
}

// One malformed world for the WorldErrors suite: the file to change, its new text, and the exact
// error line expected.
struct BadCase {
    const char* file;
    std::string text;  // the file's new content; empty with remove set: the file is missing
    std::string error;
    // When set, the file is erased from the source instead of being overwritten, and text is
    // ignored.
    bool remove = false;
};

// Lets googletest name a failing parameter by its expected error instead of by its raw bytes.
void PrintTo(const BadCase& c, std::ostream* out) { *out << c.error; }

class WorldErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(WorldErrors, AreReportedWithFileAndLine)
{
    const BadCase& c = GetParam();
    WorldSource w = MinimalWorld();
    if (c.remove)
        w.files.erase(c.file);
    else
        w.files[c.file] = c.text;
    // All errors are collected, so a case passes even if earlier errors come before the wanted
    // one.
    const auto errors = Errors(w);
    // The match is on a whole line, so any change to an error's wording or its file:line prefix
    // fails the case.
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end())
        << "wanted: " << c.error << "\nfirst: " << (errors.empty() ? std::string("(none)") : errors[0]);
}

const std::string Map1 = "map 1\nname Start\nbootmap 1\n";

// Field-level errors in any record file. 'pic 300  # too far' shows that a trailing comment is cut
// before the number is checked. '\xc8' is one byte of value 200, reported with the line where it
// stands.
INSTANTIATE_TEST_SUITE_P(AnyFile, WorldErrors,
    ::testing::Values(BadCase{"shops.txt", "", "shops.txt: file is missing", true},
        BadCase{"classes.txt", "class 0\nname W\xc8rrior\nhp 20\n", "classes.txt:2: byte not allowed (value 200)"},
        BadCase{"items.txt", "name Gold\n", "items.txt:1: field line before the first 'item' header"},
        BadCase{"items.txt", "item 1\nname Gold\ntype currency\ncolour red\n", "items.txt:4: unknown field 'colour' in item 1"},
        BadCase{"items.txt", "item 1\nname Gold\nname Coin\ntype currency\n",
            "items.txt:3: field 'name' given twice (first at line 2)"},
        BadCase{"npcs.txt", "npc 3\n  name Wolf\n", "npcs.txt:1: npc 3: required field 'behavior' is missing"},
        BadCase{"items.txt", "item 1\nname Gold\ntype currency\ndata1 1 2\n", "items.txt:4: data1 needs one value, not 2"},
        BadCase{"items.txt", "item 1\nname Gold\ntype currency\npic abc\n", "items.txt:4: pic: 'abc' is not a number"},
        BadCase{"items.txt", "item 1\nname Gold\ntype currency\npic 300  # too far\n", "items.txt:4: pic must be 0..255, not 300"},
        BadCase{"items.txt", "item 1\nname Gold\ntype coin\n",
            "items.txt:3: type: unknown value 'coin' (one of none, weapon, armor, helmet, shield, potion-add-hp, "
            "potion-add-mp, potion-add-sp, potion-sub-hp, potion-sub-mp, potion-sub-sp, key, currency, spell, or 0..13)"},
        BadCase{"items.txt", "item 1\nname A name of twenty-one!\ntype currency\n",
            "items.txt:2: name is 21 characters long; at most 20"},
        BadCase{"items.txt", "item 1\nname\ntype currency\n", "items.txt:2: item 1: the name is empty"}));

// Header errors: a wrong record kind for the file, a number out of range, a duplicate record, no
// class at all, and a gap in class numbers.
INSTANTIATE_TEST_SUITE_P(Headers, WorldErrors,
    ::testing::Values(BadCase{"items.txt", "npc 1\nname Gold\n", "items.txt:1: 'npc' records do not belong in items.txt (only 'item')"},
        BadCase{"items.txt", "item 256\nname Gold\ntype currency\n", "items.txt:1: item number must be 1..255, not 256"},
        BadCase{"items.txt", "item 1\nname Gold\ntype currency\nitem 1\nname Coin\ntype currency\n",
            "items.txt:4: item 1 is defined twice (first at line 1)"},
        BadCase{"classes.txt", "# nothing\n", "classes.txt: no class is defined; at least one is needed"},
        BadCase{"classes.txt", "class 0\nname A\nhp 1\nclass 2\nname C\nhp 1\n",
            "classes.txt:4: class numbers must run 0, 1, 2 ... without a gap; 1 is missing"}));

INSTANTIATE_TEST_SUITE_P(References, WorldErrors,
    ::testing::Values(
        BadCase{"items.txt", "item 1\nname Gold\ntype currency\nitem 2\nname Sword\ntype weapon\ndata2 300\n",
            "items.txt:7: data2 of a weapon item must be 0..255, not 300"},
        BadCase{"items.txt", "item 1\nname Gold\ntype currency\nitem 2\nname Scroll\ntype spell\ndata1 5\n",
            "items.txt:7: item 2 teaches spell 5, which is not defined"},
        BadCase{"classes.txt", "class 0\nname W\nhp 1\nitems 1 9\n", "classes.txt:4: class 0 starts with item 9, which is not defined"},
        BadCase{"classes.txt", "class 0\nname W\nhp 1\nitems 1\n",
            "classes.txt:4: class 0 starts with item 1, a currency: every character starts with its Gold"},
        BadCase{"classes.txt", "class 0\nname W\nhp 1\nitems 0\n", "classes.txt:4: items must be 1..255, not 0"},
        BadCase{"npcs.txt", "npc 1\nname Rat\nbehavior friendly\ndropitem 9\ndropitemvalue 1\n",
            "npcs.txt:4: npc 1 drops item 9, which is not defined"},
        BadCase{"npcs.txt", "npc 1\nname Rat\nbehavior 2\ndropitem 1\n",
            "npcs.txt:1: npc 1 drops item 1: dropitemvalue must be 1..255"},
        BadCase{"shops.txt", "shop 1\nname S\n"
            "trade 1 1 1 1\ntrade 1 1 1 1\ntrade 1 1 1 1\ntrade 1 1 1 1\ntrade 1 1 1 1\ntrade 1 1 1 1\ntrade 1 1 1 1\n"
            "trade 1 1 1 1\ntrade 1 1 1 1\n",
            "shops.txt:11: more than 8 trade offers"},
        BadCase{"shops.txt", "shop 1\nname S\ntrade 1 0 1 1\n", "shops.txt:3: an offer is either four numbers above 0 or four zeros"},
        BadCase{"shops.txt", "shop 1\nname S\ntrade 1 1 7 1\n", "shops.txt:3: offer names item 7, which is not defined"},
        BadCase{"spells.txt", "spell 1\nname Heal\ntype add-hp\nclassreq 3\n",
            "spells.txt:4: classreq 3 names class 2, which is not defined"},
        BadCase{"spells.txt", "spell 1\nname Gift\ntype give-item\ndata1 4\ndata2 1\n",
            "spells.txt:4: give-item spell names item 4, which is not defined"}));

INSTANTIATE_TEST_SUITE_P(Maps, WorldErrors,
    ::testing::Values(BadCase{"maps/001-start.txt", "name Start\n", "maps/001-start.txt:1: a map file must begin with the header 'map N'"},
        BadCase{"maps/001-start.txt", Map1 + "map 2\nlegend . ground=1\n" + Grid(),
            "maps/001-start.txt:4: a second 'map' header; a map file holds one map"},
        BadCase{"maps/001-start.txt", "map 2\nname Start\nlegend . ground=1\n" + Grid(),
            "maps/001-start.txt:1: the file name says map 1 but the header says map 2"},
        BadCase{"maps/001-start.txt", Map1, "maps/001-start.txt:1: map 1 has no grid"},
        BadCase{"maps/001-start.txt", Map1 + "legend ab ground=1\n", "maps/001-start.txt:4: legend symbol must be one character, not 'ab'"},
        BadCase{"maps/001-start.txt", Map1 + "legend . colour=1\n" + Grid(),
            "maps/001-start.txt:4: unknown setting 'colour' (one of ground, mask, anim, fringe, type, data1, data2, data3, "
            "warp, item, key, keyopen)"},
        BadCase{"maps/001-start.txt", Map1 + "legend . ground\n" + Grid(), "maps/001-start.txt:4: setting 'ground' needs the form KEY=VALUE"},
        BadCase{"maps/001-start.txt", Map1 + "legend . warp=1,2\n" + Grid(),
            "maps/001-start.txt:4: warp= needs 3 numbers separated by commas, not '1,2'"},
        BadCase{"maps/001-start.txt", Map1 + "legend . type=blocked warp=1,2,3\n" + Grid(), "maps/001-start.txt:4: legend '.' sets type twice"},
        BadCase{"maps/001-start.txt", Map1 + "legend . ground=1\nlegend . ground=2\n" + Grid(),
            "maps/001-start.txt:5: symbol '.' declared twice before a grid (first at line 4)"},
        BadCase{"maps/001-start.txt", Map1 + "legend . ground=1\ngrid\n...\n", "maps/001-start.txt:6: grid row 0 has 3 characters; it needs 16"},
        BadCase{"maps/001-start.txt", Map1 + "legend . ground=1\ngrid\n....... ........\n",
            "maps/001-start.txt:6: grid row 0 contains a blank"},
        BadCase{"maps/001-start.txt", Map1 + "legend . ground=1\ngrid\n\n", "maps/001-start.txt:6: grid row 0 expected; blank lines are not allowed in a grid"},
        BadCase{"maps/001-start.txt", Map1 + "legend . ground=1\ngrid\n................\n",
            "maps/001-start.txt:5: the file ends inside this grid (after 1 of 12 rows)"},
        BadCase{"maps/001-start.txt", Map1 + "legend . ground=1\n" + Grid("......Q........."),
            "maps/001-start.txt:6:7: symbol 'Q' is not declared"},
        BadCase{"maps/001-start.txt", Map1 + "legend . ground=1\nlegend W warp=9,1,1\n" + Grid("W..............."),
            "maps/001-start.txt:7:1: tile (0,0) warps to map 9, which is not defined"},
        BadCase{"maps/001-start.txt", Map1 + "legend . ground=1\nlegend O keyopen=3,3\n" + Grid("O..............."),
            "maps/001-start.txt:7:1: tile (0,0) opens (3,3), which is not a key tile"},
        BadCase{"maps/001-start.txt", Map1 + "legend . type=blocked data1=4\n" + Grid(),
            "maps/001-start.txt:6:1: tile (0,0) of type blocked must have data 0 0 0, not 4 0 0"},
        BadCase{"maps/001-start.txt", Map1 + "right 4\nlegend . ground=1\n" + Grid(),
            "maps/001-start.txt:4: right names map 4, which is not defined"},
        BadCase{"maps/001-start.txt", "map 1\nname Start\nlegend . ground=1\n" + Grid(),
            "maps/001-start.txt:1: map 1 needs a boot point (bootmap): new characters start there"},
        BadCase{"maps/001-start.txt", "", "maps: map 1 is not defined; new characters start there", true}));

// One source with four faults in two files. The expected list is exact, so it also pins the order:
// file by file, and within a file by line. The misnamed map 1 in 002-other gives two errors, the
// name mismatch and the duplicate.
TEST(WorldLoader, ReportsEveryErrorNotOnlyTheFirst)
{
    WorldSource w = MinimalWorld();
    w.files["items.txt"] = "item 1\nname Gold\ntype currency\npic 999\ndata9 1\n";
    w.files["maps/002-other.txt"] = "map 1\nname Again\nlegend . ground=1\n" + Grid();
    const auto errors = Errors(w);
    EXPECT_EQ(errors, (std::vector<std::string>{"items.txt:4: pic must be 0..255, not 999",
                          "items.txt:5: unknown field 'data9' in item 1",
                          "maps/002-other.txt:1: the file name says map 2 but the header says map 1",
                          "maps/002-other.txt:1: map 1 is also defined in maps/001-start.txt"}));
}

// Keyword case, CR LF line ends, blank lines and comments must all be accepted.
TEST(WorldLoader, CommentsBlanksAndLetterCase)
{
    WorldSource w = MinimalWorld();
    // Keywords in any case, a trailing comment, a '#' that is a legend symbol, CR LF line ends.
    std::string rows;
    // Only rows 1 to 11 are built here; row 0 is the "#..." line below, which completes the 12.
    for (int y = 1; y < 12; ++y) rows += "................\r\n";
    // In 'legend # ground=7 TYPE=Blocked' the '#' is the symbol, not a comment, and the setting
    // name and value may be in any case. The grid row that starts with '#' is therefore tile (0,
    // 0): ground 7, blocked.
    w.files["maps/001-start.txt"] =
        "# a map\r\n\r\nMAP 1\r\nName Start # the first\r\nBootMap 1\r\nlegend # ground=7 TYPE=Blocked\r\n"
        "legend . ground=1\r\nGRID\r\n#...............\r\n" + rows;
    const WorldLoad load = LoadWorld(w);
    ASSERT_TRUE(load.Ok()) << load.errors[0];
    const MapRec& map = load.world.maps.at(1);
    EXPECT_EQ(map.Name.Trimmed(), "Start # the first");  // a text field keeps its '#'
    EXPECT_EQ(map.TileAt(0, 0)->Ground, 7);
    EXPECT_EQ(map.TileAt(0, 0)->Type, TileBlocked);
    EXPECT_EQ(map.TileAt(1, 0)->Ground, 1);
}

// The default world must pass every rule check. Its export must then load back as the same world,
// and writing it again must give the same bytes, so the writer's output depends only on the world.
TEST(WorldChecks, TheDefaultWorldKeepsEveryRuleAndItsExportReadsBackTheSame)
{
    const WorldLoad checked = CheckWorld(DefaultWorld());
    for (const auto& e : checked.errors) ADD_FAILURE() << e;
    // Written and read back: the same world (the revisions belong to a database and stay at
    // their default), and written again: the same bytes.
    const WorldSource written = WriteWorld(checked.world);
    const WorldLoad back = CheckWorld(written);
    for (const auto& e : back.errors) ADD_FAILURE() << e;
    World expected = checked.world;
    for (auto& [n, map] : expected.maps) map.Revision = 1;
    EXPECT_TRUE(back.world == expected);
    // A second write that differs from the first would make each export change every file.
    EXPECT_EQ(WriteWorld(back.world).files, written.files);
    // The export names a map's file by its three-digit number and a form of its name, so this file
    // must exist among the written ones.
    EXPECT_TRUE(written.files.contains("maps/002-martas-store.txt"));
}

// Each case swaps one exact piece of text in a default world file. It must still load, and
// CheckWorld must report an error containing the given text. Some expected texts are only part of
// a message, so they match as substrings.
TEST(WorldChecks, AWorldThatBreaksAnyRuleOfPlayIsReportedWhereItBreaksIt)
{
    // Each case changes one thing in the default world.
    const struct {
        const char* what;
        std::string file, from, to;
        std::string error;
    } cases[] = {
        {"an item nothing gives", "maps/004-lakeshore.txt", "T...........z..T", "T..............T",
            "items.txt:110: item 16 (Sleeping Draught) cannot be obtained in play"},
        {"a spell no scroll teaches", "maps/008-bone-crypt.txt", ".......+........", "................",
            "spells.txt:54: spell 8 (Plenty) cannot be learned in play: no scroll of it can be obtained"},
        {"a warp onto a wall", "maps/007-goblin-cave.txt", "legend U warp=6,12,4", "legend U warp=6,0,0",
            "maps/007-goblin-cave.txt:49:8: warp (7,1) lands on map 6 (0,0), which is not a walkable tile without a warp"},
        {"a link one way", "maps/003-east-fields.txt", "left      1", "left      0",
            "maps/001-brindle.txt:9: map 1's right is 3, but map 3's left is 0, not 1"},
        {"a picture on the wrong layer", "maps/007-goblin-cave.txt", "legend m mask=27", "legend m mask=59",
            "tile (1,6): picture 59 does not belong on the mask layer"},
        {"a spell dearer than the mana of its level", "spells.txt", "data1    20         # costs 14 MP: a Warrior has 15 at level 3", "data1    30",
            "spells.txt:26: spell 4 (Second Wind) costs 19 MP, more than the 15 a Warrior has at level 3"},
        {"music that does not exist", "maps/007-goblin-cave.txt", "music     3", "music     9",
            "maps/007-goblin-cave.txt:7: music 9: there is no music9.mid (1..5)"},
        {"water without its second frame", "maps/004-lakeshore.txt", "legend 5 mask=36 anim=39", "legend 5 mask=36",
            ": water 36 needs its second frame 39 on anim"},
        {"a window a player walks through", "maps/004-lakeshore.txt", "legend n ground=52 type=blocked", "legend n ground=52",
            "tile (12,9) shows a wall, water or a solid thing but is not blocked"},
        {"a torch's second frame alone on the mask", "maps/004-lakeshore.txt", "legend G mask=80 type=blocked",
            "legend G mask=78 type=blocked", "picture 78 does not belong on the mask layer"},
    };
    // SCOPED_TRACE names the case in any failure from this pass of the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorldSource w = DefaultWorld();
        std::string& file = w.files.at(c.file);
        // Only the first occurrence is replaced. If the text is not found the default world has
        // changed, and the case stops at the ASSERT below.
        const auto at = file.find(c.from);
        ASSERT_NE(at, std::string::npos);
        file.replace(at, c.from.size(), c.to);
        // A failure here means the edit broke the file format, not only a rule of play, so the
        // CheckWorld result would not test what the case means to test.
        ASSERT_TRUE(LoadWorld(w).Ok());  // the format is kept: only the rules of play are broken
        const auto errors = CheckWorld(w).errors;
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(c.error) != std::string::npos; }))
            << ::testing::PrintToString(errors);
    }
    // A map nothing leads to, and NPCs with nowhere to appear but behind a locked door.
    WorldSource w = MinimalWorld();
    // Item 2 is a key that nothing in this world gives, so the Key error below is expected.
    w.files["items.txt"] += "item 2\nname Key\ntype key\n";
    w.files["npcs.txt"] = "npc 1\nname Rat\nbehavior friendly\n";
    // Grid begins with "grid\n" (5 characters) and each row takes 17 (16 symbols and a newline),
    // so row r starts at 5 + 17 * r. Map 2's replace at 5 frees row 0 and leaves the rest blocked.
    // Map 1's replaces at 22, 39, 56 and 73 rewrite rows 1 to 4: npc-avoid at (1,1) and (2,1), the
    // locked door D at (1,2), and two free tiles (1,3) and (1,4) below it.
    w.files["maps/002-cell.txt"] =
        "map 2\nname Cell\nbootmap 1\nnpc 1\nlegend . ground=1\nlegend X type=blocked\nlegend D key=2,0\n" +
        Grid("XXXXXXXXXXXXXXXX").replace(5, 16, "................");
    // Map 1: the start (1, 1) and (2, 1) kept free of NPCs; below the door at (1, 2), two tiles.
    w.files["maps/001-start.txt"] = "map 1\nname Start\nbootmap 1\nbootx 1\nbooty 1\nnpc 1\nlegend . ground=1\n"
                                    "legend X type=blocked\nlegend D key=2,0\nlegend A type=npc-avoid\n" +
                                    Grid("XXXXXXXXXXXXXXXX").replace(22, 16, "XAAXXXXXXXXXXXXX").replace(39, 16, "XDXXXXXXXXXXXXXX")
                                        .replace(56, 16, "X.XXXXXXXXXXXXXX").replace(73, 16, "X.XXXXXXXXXXXXXX");
    // Unlike the cases above, this world is not checked with LoadWorld first; only CheckWorld's
    // errors are searched.
    const auto errors = CheckWorld(w).errors;
    // A substring search, since the checker may add more to each message.
    const auto has = [&](const std::string& text) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("maps/002-cell.txt:1: map 2 cannot be reached on foot from the start on map 1")) << ::testing::PrintToString(errors);
    EXPECT_TRUE(has("items.txt:4: item 2 (Key) cannot be obtained in play")) << ::testing::PrintToString(errors);
    // The only free tiles open to NPCs lie behind the door, and the boot tiles are npc-avoid, so
    // the checker finds no tile where map 1's NPC can appear.
    EXPECT_TRUE(has("maps/001-start.txt:6: map 1 has NPCs but no tile where an NPC can appear")) << ::testing::PrintToString(errors);
}

}  // namespace
}  // namespace orv::server
