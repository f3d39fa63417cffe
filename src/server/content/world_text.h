// The loader's inner pieces: lines, values, field lines and parsed records, before they are checked
// against each other and turned into the game's records.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "protocol/fold_case.h"
#include "protocol/records.h"
#include "server/rules/definitions.h"

namespace orv::server::text {

struct Problems {
    std::vector<std::string> lines;
    void Add(const std::string& where, const std::string& text) { lines.push_back(where + ": " + text); }
};

std::string Loc(std::string_view path, int line = 0, int column = 0);

struct Line {
    int number = 0;    // from 1
    std::string text;  // without the line feed and a carriage return before it; bad bytes as '?'
};

// The file's lines, or no value when it is missing. Each line with a byte that is not allowed
// is reported once.
std::optional<std::vector<Line>> ReadLines(const std::map<std::string, std::string>& files, const std::string& path,
    Problems& problems);

bool IsBlank(char c);
bool IsSkippable(std::string_view text);      // blank, or a comment line
std::string_view StripLeft(std::string_view text);
std::string_view StripRight(std::string_view text);
std::string_view StripComment(std::string_view text);  // cuts at a '#' that follows a blank
std::vector<std::string_view> Words(std::string_view text);

struct Range {
    long long lo;
    long long hi;
};
inline constexpr Range ByteRange{0, 255};
inline constexpr Range IntegerRange{-32768, 32767};
inline constexpr Range LongRange{-2147483648LL, 2147483647LL};

// A number as the format writes it ("-7", "007"), within the range; reported otherwise.
std::optional<long long> ParseNumber(std::string_view word, const std::string& where, Problems& problems,
    std::string_view name, Range range);
// One of the names, in any case, or the number it stands for.
std::optional<long long> ParseEnum(std::string_view word, std::span<const std::string_view> names,
    const std::string& where, Problems& problems, std::string_view field);

inline constexpr std::array<std::string_view, 14> ItemTypeNames = {"none", "weapon", "armor", "helmet", "shield",
    "potion-add-hp", "potion-add-mp", "potion-add-sp", "potion-sub-hp", "potion-sub-mp", "potion-sub-sp", "key",
    "currency", "spell"};
inline constexpr std::array<std::string_view, 5> BehaviorNames = {
    "attack-on-sight", "attack-when-attacked", "friendly", "shop-keeper", "guard"};
inline constexpr std::array<std::string_view, 7> SpellTypeNames = {
    "add-hp", "add-mp", "add-sp", "sub-hp", "sub-mp", "sub-sp", "give-item"};
inline constexpr std::array<std::string_view, 2> MoralNames = {"none", "safe-zone"};
inline constexpr std::array<std::string_view, 7> TileTypeNames = {
    "none", "blocked", "warp", "item", "npc-avoid", "key", "key-open"};

enum class Kind { Text, Number, Enum, List, ClassReq };

struct FieldRule {
    std::string_view name;
    Kind kind;
    Range range{0, 0};                          // Number, and each number of a List
    std::size_t textLimit = 0;                  // Text
    std::span<const std::string_view> names{};  // Enum
    std::size_t minCount = 0, maxCount = 0;     // List
    long long fallback = 0;                     // the value of a field left out
};

using Numbers = std::vector<long long>;
using Value = std::variant<long long, std::string, Numbers>;

// One record as read: its values by field name and where each was given.
struct Record {
    std::string kind;
    long long number = 0;
    std::string path;
    int line = 0;
    std::map<std::string, Value, std::less<>> values;
    std::map<std::string, int, std::less<>> where;
    std::vector<std::pair<int, Numbers>> trades;  // line, the four numbers

    bool Has(std::string_view field) const { return values.find(field) != values.end(); }
    long long Num(std::string_view field, long long fallback = 0) const;
    std::string Text(std::string_view field) const;
    Numbers List(std::string_view field) const;
    // Where the field was given, or the header when it was not.
    std::string At(std::string_view field) const;
};

// Parses one field line (without its leading blanks) into the record.
void ParseField(Record& record, std::span<const FieldRule> fields, int line, std::string_view text,
    Problems& problems);
// Reports the record's missing required fields and an empty name.
void CheckRequired(const Record& record, std::span<const std::string_view> required, Problems& problems);

// A file of records of one kind, numbered lo..hi, in the order of their headers.
struct RecordFile {
    std::map<long long, Record> records;
    bool present = false;
};
RecordFile ParseRecordFile(const std::map<std::string, std::string>& files, const std::string& path,
    std::string_view kind, std::span<const FieldRule> fields, std::span<const std::string_view> required, Range numbers,
    Problems& problems);

// A map file as read: its properties, its tiles after every grid, and where each tile's type was set.
struct MapFile {
    Record record;
    std::array<TileRec, MapWidth * MapHeight> tiles{};
    std::array<std::pair<int, int>, MapWidth * MapHeight> typeSource{};  // line, column; 0 when never set
    int grids = 0;

    TileRec& Tile(int x, int y) { return tiles[static_cast<std::size_t>(y * MapWidth + x)]; }
    const TileRec& Tile(int x, int y) const { return tiles[static_cast<std::size_t>(y * MapWidth + x)]; }
    std::string TileWhere(int x, int y) const;
};
// The properties of a map file.
extern const std::array<FieldRule, 13> MapFields;
std::optional<MapFile> ParseMapFile(const std::map<std::string, std::string>& files, const std::string& path,
    Problems& problems);

// The fields of each kind of record, in the order of the record's field layout (protocol/layouts.h),
// which fills the record from them and writes it back; fields of the file's own (sprite, trade)
// come last. The loader and the writer both go by these.
extern const std::array<FieldRule, 10> ClassFields;
extern const std::array<FieldRule, 6> ItemFields;
extern const std::array<FieldRule, 13> NpcFields;
extern const std::array<FieldRule, 5> ShopFields;
extern const std::array<FieldRule, 7> SpellFields;

// A whole world folder as read, before it becomes the game's records.
struct Parsed {
    RecordFile classes, items, npcs, shops, spells;
    std::map<long long, MapFile> maps;
};

// The rules a world of ours keeps beyond the format (docs/world-format.md, "World checks"), on a
// world whose files and references are sound; each finding at the line it comes from.
void CheckDesign(const Parsed& parsed, const World& world, Problems& problems);

}  // namespace orv::server::text
