// Map files: the header, the properties, the legends and the grids of tiles.
#include <algorithm>

#include "server/content/world_text.h"

namespace orv::server::text {
namespace {

// Parses one map file into a MapFile. A "map N" header must come first; after it, each line
// declares a legend symbol, opens a grid, or sets a header property checked against MapFields.
// ParseSetting turns each legend line into a Settings of optional tile fields. Each grid writes
// its symbols' settings onto the tiles through Apply, so several grids layer onto the same tiles.
// For every tile whose type a symbol set, typeSource keeps that symbol's line and column, which
// TileWhere turns into the location CheckTile reports. Problems accumulate; only an unreadable
// file or a missing or bad header yields no map.
constexpr int TileNumberMax = 1791;  // 7 tiles a row, 256 rows

}  // namespace

// In the order of the map's header layout, which fills the map from them; npc last.
const std::array<FieldRule, 13> MapFields = {{
    {"name", Kind::Text, {}, 20},
    {"revision", Kind::Number, {0, LongRange.hi}, 0, {}, 0, 0, 1},
    {"moral", Kind::Enum, {}, 0, MoralNames},
    {"up", Kind::Number, {0, MaxMaps}},
    {"down", Kind::Number, {0, MaxMaps}},
    {"left", Kind::Number, {0, MaxMaps}},
    {"right", Kind::Number, {0, MaxMaps}},
    {"music", Kind::Number, ByteRange},
    {"bootmap", Kind::Number, {0, MaxMaps}},
    {"bootx", Kind::Number, {0, MaxMapX}},
    {"booty", Kind::Number, {0, MaxMapY}},
    {"shop", Kind::Number, ByteRange},
    {"npc", Kind::List, ByteRange, 0, {}, 1, MaxMapNpcs},
}};

namespace {

constexpr std::array<std::string_view, 1> MapRequired = {"name"};

// What one legend symbol sets: the tile's eight fields, each when present.
struct Settings {
    std::array<std::optional<long long>, 8> fields;  // ground, mask, anim, fringe, type, data1, data2, data3
    bool Empty() const
    {
        return std::none_of(fields.begin(), fields.end(), [](const auto& f) { return f.has_value(); });
    }
};
constexpr std::array<std::string_view, 8> TileFieldNames = {
    "ground", "mask", "anim", "fringe", "type", "data1", "data2", "data3"};
// The first eight keys are the tile fields in Settings order; the last four are shorthands that
// set the type and data1..data3 together.
constexpr std::array<std::string_view, 12> SettingKeys = {
    "ground", "mask", "anim", "fringe", "type", "data1", "data2", "data3", "warp", "item", "key", "keyopen"};

// Index of type in Settings::fields and TileFieldNames. Apply treats it apart because Type is a
// Byte, not an Integer.
constexpr int FieldType = 4;

// One KEY=VALUE into settings; false (reported) when it is wrong.
bool ParseSetting(std::string_view word, char symbol, const std::string& where, Settings& settings, Problems& problems)
{
    const auto equals = word.find('=');
    if (equals == std::string_view::npos) {
        problems.Add(where, "setting '" + std::string(word) + "' needs the form KEY=VALUE");
        return false;
    }
    // Keys match without regard to case; the value is passed on as written.
    const std::string key = FoldCase(word.substr(0, equals));
    const std::string_view value = word.substr(equals + 1);
    if (std::find(SettingKeys.begin(), SettingKeys.end(), key) == SettingKeys.end()) {
        std::string list;
        for (const auto k : SettingKeys) list += (list.empty() ? "" : ", ") + std::string(k);
        problems.Add(where, "unknown setting '" + key + "' (one of " + list + ")");
        return false;
    }
    // The setting is parsed into this local array first, so a failing setting leaves settings
    // untouched.
    std::array<std::optional<long long>, 8> set;
    // A shorthand key is not among the tile field names, so find returns the end and index becomes
    // 8.
    const auto index = std::find(TileFieldNames.begin(), TileFieldNames.end(), key) - TileFieldNames.begin();
    if (index < 4) {
        set[index] = ParseNumber(value, where, problems, key, {0, TileNumberMax});
        if (!set[index]) return false;
    } else if (index == FieldType) {
        set[FieldType] = ParseEnum(value, TileTypeNames, where, problems, "type");
        if (!set[FieldType]) return false;
    } else if (index < 8) {
        set[index] = ParseNumber(value, where, problems, key, IntegerRange);
        if (!set[index]) return false;
    } else {
        // warp takes map, x and y. item, key and keyopen take two numbers and leave data3 at 0:
        // item=5,1 sets type item, data1 5, data2 1 and data3 0.
        const std::size_t count = key == "warp" ? 3 : 2;
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        // Splits on every comma and keeps empty parts, so "warp=1,2" gives two parts and is
        // refused for needing three.
        for (;;) {
            const auto comma = value.find(',', start);
            parts.push_back(value.substr(start, comma == std::string_view::npos ? value.npos : comma - start));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        if (parts.size() != count) {
            problems.Add(where, key + "= needs " + std::to_string(count) + " numbers separated by commas, not '" +
                                    std::string(value) + "'");
            return false;
        }
        std::array<long long, 3> numbers{};
        bool ok = true;
        // Every part is parsed even after one fails, so each bad number is reported.
        for (std::size_t i = 0; i < count; ++i) {
            const auto n = ParseNumber(parts[i], where, problems, key, IntegerRange);
            ok = ok && n.has_value();
            numbers[i] = n.value_or(0);
        }
        if (!ok) return false;
        const long long type = key == "warp" ? TileWarp : key == "item" ? TileItem : key == "key" ? TileKey : TileKeyOpen;
        set[FieldType] = type;
        set[5] = numbers[0];
        set[6] = numbers[1];
        set[7] = numbers[2];
    }
    bool ok = true;
    // A field that an earlier setting of the same legend set is reported, then overwritten:
    // warp=2,3,4 data1=7 sets data1 twice. A shorthand also sets data3, so key=3,1 data3=0 is
    // reported too.
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (!set[i]) continue;
        if (settings.fields[i]) {
            problems.Add(where, std::string("legend '") + symbol + "' sets " + std::string(TileFieldNames[i]) + " twice");
            ok = false;
        }
        settings.fields[i] = set[i];
    }
    return ok;
}

// Writes only the fields a symbol sets and keeps the rest of the tile as an earlier grid left it.
// The type slot has no Integer target and is written through its own branch.
void Apply(const Settings& settings, TileRec& tile)
{
    Integer* targets[] = {&tile.Ground, &tile.Mask, &tile.Anim, &tile.Fringe, nullptr, &tile.Data1, &tile.Data2, &tile.Data3};
    for (std::size_t i = 0; i < settings.fields.size(); ++i) {
        if (!settings.fields[i]) continue;
        if (i == FieldType)
            tile.Type = static_cast<Byte>(*settings.fields[i]);
        else
            *targets[i] = static_cast<Integer>(*settings.fields[i]);
    }
}

// The leading digits of a file name, if it begins with some.
std::optional<long long> LeadingNumber(std::string_view path)
{
    // Only the last path component counts: "maps/001-brindle.txt" gives 1.
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    if (digits == 0) return std::nullopt;
    long long value = 0;
    // Accumulation stops once the value reaches a billion, so a long run of digits cannot
    // overflow.
    for (std::size_t i = 0; i < digits && value < 1'000'000'000; ++i) value = value * 10 + (name[i] - '0');
    return value;
}

}  // namespace

// A line of 0 in typeSource means no symbol set the tile's type, and such a tile is located at the
// map header's line instead.
std::string MapFile::TileWhere(int x, int y) const
{
    const auto [line, column] = typeSource[static_cast<std::size_t>(y * MapWidth + x)];
    return line > 0 ? Loc(record.path, line, column) : Loc(record.path, record.line);
}

std::optional<MapFile> ParseMapFile(const std::map<std::string, std::string>& files, const std::string& path,
    Problems& problems)
{
    const auto lines = ReadLines(files, path, problems);
    if (!lines) return std::nullopt;
    std::optional<MapFile> map;
    // legend persists across grids, so a symbol declared once serves every later grid.
    // declaredSinceGrid only forbids declaring a symbol twice between two grids; a redeclaration
    // after a grid replaces the old one for later grids.
    std::map<char, std::pair<Settings, int>> legend;  // symbol -> settings, line
    std::map<char, int> declaredSinceGrid;

    // i is advanced here and also by the grid branch, which consumes its rows directly.
    for (std::size_t i = 0; i < lines->size();) {
        const Line& line = (*lines)[i++];
        if (IsSkippable(line.text)) continue;
        const std::string_view body = StripLeft(line.text);
        const auto words = Words(StripComment(body));
        const std::string head = FoldCase(words[0]);
        const std::string where = Loc(path, line.number);

        // The first line that is not skipped must be the header. Without a number the file cannot
        // be keyed, so parsing stops there.
        if (!map) {
            if (head != "map" || words.size() != 2) {
                problems.Add(where, "a map file must begin with the header 'map N'");
                return std::nullopt;
            }
            const auto n = ParseNumber(words[1], where, problems, "map number", {1, MaxMaps});
            if (!n) return std::nullopt;
            map.emplace();
            map->record.kind = "map";
            map->record.number = *n;
            map->record.path = path;
            map->record.line = line.number;
            // A mismatch with the file name is reported, but the header's number is used:
            // 012-x.txt with "map 13" is kept as map 13.
            if (const auto digits = LeadingNumber(path); digits && *digits != *n)
                problems.Add(where, "the file name says map " + std::to_string(*digits) + " but the header says map " +
                                        std::to_string(*n));
            continue;
        }
        // A second header is reported, and the rest of its line is ignored.
        if (head == "map") {
            problems.Add(where, "a second 'map' header; a map file holds one map");
            continue;
        }
        if (head == "legend") {
            // The symbol is the first character after "legend" and its blanks; it is never a comment.
            std::string_view after = body.substr(6);
            if (after.empty() || !IsBlank(after.front()) || StripLeft(after).empty()) {
                problems.Add(where, "legend needs a symbol");
                continue;
            }
            after = StripLeft(after);
            // The symbol is taken from the raw line, so even a comment character can serve as a
            // symbol.
            const char symbol = after.front();
            if (after.size() > 1 && !IsBlank(after[1])) {
                problems.Add(where, "legend symbol must be one character, not '" + std::string(Words(after)[0]) + "'");
                continue;
            }
            Settings settings;
            bool ok = true;
            const std::string rest = " " + std::string(after.substr(1));
            // Every setting is parsed even after one fails, so all of a line's errors appear.
            for (const auto word : Words(StripComment(rest))) ok = ParseSetting(word, symbol, where, settings, problems) && ok;
            // The duplicate test comes after the settings are parsed, so their errors are still
            // reported. The second declaration is then dropped and the first kept.
            if (const auto earlier = declaredSinceGrid.find(symbol); earlier != declaredSinceGrid.end()) {
                problems.Add(where, std::string("symbol '") + symbol + "' declared twice before a grid (first at line " +
                                        std::to_string(earlier->second) + ")");
                continue;
            }
            declaredSinceGrid[symbol] = line.number;
            // A declaration with errors still counts as declared, so its uses are not reported again.
            legend[symbol] = {ok ? settings : Settings{}, line.number};
            continue;
        }
        if (head == "grid") {
            // A grid ends the window for duplicate declarations, so symbols may be redeclared for
            // the next grid.
            declaredSinceGrid.clear();
            ++map->grids;
            // The next MapHeight lines are taken as rows as they stand; comment and blank lines
            // are not skipped.
            for (int y = 0; y < MapHeight; ++y) {
                if (i >= lines->size()) {
                    problems.Add(where, "the file ends inside this grid (after " + std::to_string(y) + " of 12 rows)");
                    break;
                }
                const Line& rowLine = (*lines)[i++];
                // Trailing blanks are stripped and leading ones are not, so an indented row has
                // the wrong length or contains a blank.
                const std::string_view row = StripRight(rowLine.text);
                const std::string rowWhere = Loc(path, rowLine.number);
                if (StripLeft(row).empty()) {
                    problems.Add(rowWhere,
                        "grid row " + std::to_string(y) + " expected; blank lines are not allowed in a grid");
                    // A bad row is still consumed, so each following row keeps its own y.
                    continue;
                }
                if (row.size() != MapWidth) {
                    problems.Add(rowWhere, "grid row " + std::to_string(y) + " has " + std::to_string(row.size()) +
                                               " characters; it needs 16");
                    continue;
                }
                if (std::any_of(row.begin(), row.end(), IsBlank)) {
                    problems.Add(rowWhere, "grid row " + std::to_string(y) + " contains a blank");
                    continue;
                }
                for (int x = 0; x < MapWidth; ++x) {
                    const auto symbol = legend.find(row[static_cast<std::size_t>(x)]);
                    if (symbol == legend.end()) {
                        // Columns are reported one-based.
                        problems.Add(Loc(path, rowLine.number, x + 1),
                            std::string("symbol '") + row[static_cast<std::size_t>(x)] + "' is not declared");
                        continue;
                    }
                    const Settings& settings = symbol->second.first;
                    Apply(settings, map->Tile(x, y));
                    // Only a symbol that sets the type records its location. A tile whose type
                    // came from an earlier grid keeps that grid's location.
                    if (settings.fields[FieldType])
                        map->typeSource[static_cast<std::size_t>(y * MapWidth + x)] = {rowLine.number, x + 1};
                }
            }
            continue;
        }
        // Any other line is a header property, parsed against MapFields.
        ParseField(map->record, MapFields, line.number, body, problems);
    }
    if (!map) {
        problems.Add(path, "empty map file (no 'map N' header)");
        return std::nullopt;
    }
    // Required fields and the presence of at least one grid are checked only after the whole file;
    // a failure is reported, but the map is still returned.
    CheckRequired(map->record, MapRequired, problems);
    if (map->grids == 0)
        problems.Add(Loc(path, map->record.line), "map " + std::to_string(map->record.number) + " has no grid");
    return map;
}

}  // namespace orv::server::text
