// The writer of world folders: each record through the same field rules and layouts the loader
// fills it with, each map as its properties and one grid per layer.
#include "server/content/world_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <type_traits>
#include <vector>

#include "protocol/layouts.h"
#include "server/content/world_text.h"

namespace orv::server {

using namespace text;

namespace {

// Every exported file opens with a comment ending in this text and a '.'. SaveWorldFolder reads
// that first line back to tell an earlier export's map files from files it must keep.
const std::string Heading = "written by orvane-server --export-world (format: docs/world-format.md)";

// Indents the key by two spaces and pads it to width plus one, so values line up after the longest
// name. With width 9, "npc" becomes "  npc" plus 7 spaces. width must be at least name.size(),
// which Width gives for names from the same rules.
std::string Pad(std::string_view name, std::size_t width)
{
    return "  " + std::string(name) + std::string(width - name.size() + 1, ' ');
}

// One field line in the form the loader reads back to the same value; empty for a field left at
// its default (the loader's fallback), which reads back the same.
std::string FieldLine(const FieldRule& rule, long long value, std::size_t width)
{
    // Enum fields are always written, even at their fallback: by name when the value indexes a
    // name, and as a number otherwise, which ParseEnum also accepts.
    if (rule.kind == Kind::Enum) {
        const bool named = value >= 0 && static_cast<std::size_t>(value) < rule.names.size();
        return Pad(rule.name, width) + (named ? std::string(rule.names[static_cast<std::size_t>(value)]) : std::to_string(value)) + "\n";
    }
    // A requirement of 0 is written as "all", the word ParseField turns back into 0.
    if (rule.kind == Kind::ClassReq) return Pad(rule.name, width) + (value ? std::to_string(value) : "all") + "\n";
    if (value == rule.fallback) return {};
    return Pad(rule.name, width) + std::to_string(value) + "\n";
}

std::size_t Width(std::span<const FieldRule> rules)
{
    std::size_t width = 0;
    for (const FieldRule& r : rules) width = std::max(width, r.name.size());
    return width;
}

// The record's fields through its layout, paired in order with the rules as the loader fills them.
template <class Layout, class Rec>
std::string Fields(const Rec& record, std::span<const FieldRule> rules)
{
    std::string out;
    std::size_t k = 0;
    const std::size_t width = Width(rules);
    // Pairs each member the layout visits with the next rule by position, so rule arrays must list
    // fields in member order and be at least as long. Integral members go through FieldLine; the
    // others are written trimmed and left out when empty.
    Layout::Visit(record, [&](const auto& member) {
        const FieldRule& rule = rules[k++];
        using M = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::integral<M>) {
            if (rule.name != "revision") out += FieldLine(rule, member, width);  // a database's, not the world's
        } else {
            const std::string text = member.Trimmed();
            if (!text.empty()) out += Pad(rule.name, width) + text + "\n";
        }
    });
    return out;
}

// For example, {3, 0, 7} gives "3 0 7", the words ParseField reads back.
std::string Numbers(const std::vector<long long>& numbers)
{
    std::string out;
    for (const long long n : numbers) out += (out.empty() ? "" : " ") + std::to_string(n);
    return out;
}

std::string ClassesFile(const World& w)
{
    std::string out = "# Character classes, " + Heading + ".\n";
    // Classes are numbered from 0 and all are written; the sprite pair always appears, the start
    // items only when there are any.
    for (std::size_t n = 0; n < w.classes.size(); ++n) {
        const ClassDef& c = w.classes[n];
        out += "\nclass " + std::to_string(n) + "\n" + Fields<ClassLayout>(c.rec, ClassFields);
        out += Pad("sprite", Width(ClassFields)) + Numbers({c.maleSprite, c.femaleSprite}) + "\n";
        if (!c.startItems.empty())
            out += Pad("items", Width(ClassFields)) +
                   Numbers(std::vector<long long>(c.startItems.begin(), c.startItems.end())) + "\n";
    }
    return out;
}

template <class Layout, class Rec, class TableT>
std::string RecordsFile(const TableT& table, std::string_view kind, std::string_view title,
    std::span<const FieldRule> rules, int last)
{
    std::string out = "# " + std::string(title) + ", " + Heading + ".\n";
    // Numbered from 1 to last, and a record with a blank name is left out.
    for (int n = 1; n <= last; ++n) {
        const Rec& r = table[n];
        if (r.Name.IsBlank()) continue;
        out += "\n" + std::string(kind) + " " + std::to_string(n) + "\n" + Fields<Layout>(r, rules);
        if constexpr (std::is_same_v<Rec, ShopRec>) {
            // used is the highest slot with any non-zero number. Gaps before it are written as "0
            // 0 0 0" so later offers keep their slot when read back in order, and empty slots
            // after it are not written: offers in slots 2 and 5 give five trade lines.
            int used = 0;
            for (int k = 1; k <= MaxTrades; ++k) {
                const TradeItemRec& o = r.TradeItem[k];
                if (o.GiveItem || o.GiveValue || o.GetItem || o.GetValue) used = k;
            }
            for (int k = 1; k <= used; ++k) {
                std::vector<long long> offer;
                TradeItemLayout::Visit(r.TradeItem[k], [&](const Long& v) { offer.push_back(v); });
                out += Pad("trade", Width(rules)) + Numbers(offer) + "\n";
            }
        }
    }
    return out;
}

// The grid symbols: every printable character but '.' (nothing here) and '#' (a comment elsewhere).
const std::string Symbols = [] {
    // Letters and digits first, then the other printable characters 33..126, giving 92 symbols (94
    // printable minus '.' and '#').
    std::string s = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (char c = 33; c < 127; ++c)
        if (c != '.' && c != '#' && s.find(c) == std::string::npos) s += c;
    return s;
}();

// What a tile's type and data are as one legend setting; empty for none at all.
std::string TypeSetting(const TileRec& t)
{
    const auto n = [](long long v) { return std::to_string(v); };
    const std::string data3 = t.Data3 ? " data3=" + n(t.Data3) : "";
    // Warp tiles list all three data values, and item, key and key-open add data3 only when it is
    // non-zero. Other types are named when inside TileTypeNames and numbered beyond it, then
    // followed by each non-zero data value. Type 0 with all data 0 gives an empty string, so the
    // tile stays '.'.
    switch (t.Type) {
    case TileWarp: return "warp=" + n(t.Data1) + "," + n(t.Data2) + "," + n(t.Data3);
    case TileItem: return "item=" + n(t.Data1) + "," + n(t.Data2) + data3;
    case TileKey: return "key=" + n(t.Data1) + "," + n(t.Data2) + data3;
    case TileKeyOpen: return "keyopen=" + n(t.Data1) + "," + n(t.Data2) + data3;
    default: break;
    }
    std::string out;
    if (t.Type) out = "type=" + (t.Type < TileTypeNames.size() ? std::string(TileTypeNames[t.Type]) : n(t.Type));
    for (const auto& [name, v] : {std::pair{"data1", t.Data1}, std::pair{"data2", t.Data2}, std::pair{"data3", t.Data3}})
        if (v) out += (out.empty() ? "" : " ") + std::string(name) + "=" + n(v);
    return out;
}

// One layer as grids: each different setting a symbol, '.' where the tile keeps 0; more than
// there are symbols, in several grids.
std::string LayerGrids(const MapRec& map, std::string_view label, const std::function<std::string(const TileRec&)>& setting,
    bool always)
{
    // Distinct settings are gathered in first-appearance order; index holds each tile's setting
    // number, or -1 for none.
    std::vector<std::string> settings;  // in the order they first appear
    std::array<int, MapWidth * MapHeight> index{};
    for (std::size_t i = 0; i < map.Tile.size(); ++i) {
        const std::string s = setting(map.Tile[i]);
        if (s.empty()) {
            index[i] = -1;
            continue;
        }
        auto found = std::find(settings.begin(), settings.end(), s);
        if (found == settings.end()) found = settings.insert(settings.end(), s);
        index[i] = static_cast<int>(found - settings.begin());
    }
    std::string out;
    // Each pass writes the next batch of up to 92 settings with its own legend and a full grid,
    // where tiles of other batches show '.' and symbols restart at 'a'. With 100 distinct ground
    // values this gives grids of 92 and 8. When always is set and there are no settings, one
    // all-'.' grid is still written, then the break ends the loop.
    for (std::size_t first = 0; first < settings.size() || (always && first == 0); first += Symbols.size()) {
        const std::size_t last = std::min(settings.size(), first + Symbols.size());
        out += "\nlegend .\n";
        for (std::size_t k = first; k < last; ++k) out += "legend " + std::string(1, Symbols[k - first]) + " " + settings[k] + "\n";
        out += "grid " + std::string(label) + "\n";
        for (int y = 0; y < MapHeight; ++y) {
            for (int x = 0; x < MapWidth; ++x) {
                const int k = index[static_cast<std::size_t>(y * MapWidth + x)];
                out += k >= static_cast<int>(first) && k < static_cast<int>(last) ? Symbols[static_cast<std::size_t>(k) - first] : '.';
            }
            out += "\n";
        }
        if (settings.empty()) break;
    }
    return out;
}

std::string MapFileText(int number, const MapRec& map)
{
    std::string out = "# Map " + std::to_string(number) + ", " + Heading + ".\nmap " + std::to_string(number) + "\n";
    out += Fields<MapHeaderLayout>(map, MapFields);
    std::vector<long long> npcs;
    // Trailing empty NPC slots are dropped, but inner zeros are kept so later slots keep their
    // position.
    for (int slot = 1; slot <= MaxMapNpcs; ++slot) npcs.push_back(map.Npc[slot]);
    while (!npcs.empty() && npcs.back() == 0) npcs.pop_back();
    if (!npcs.empty()) out += Pad("npc", Width(MapFields)) + Numbers(npcs) + "\n";
    // Turns a tile member pointer into a setting function, giving e.g. "ground=5", or an empty
    // string for 0.
    const auto layer = [](const char* key, Integer TileRec::*field) {
        return [key, field](const TileRec& t) { return t.*field ? std::string(key) + "=" + std::to_string(t.*field) : std::string(); };
    };
    out += LayerGrids(map, "ground", layer("ground", &TileRec::Ground), true);
    out += LayerGrids(map, "mask", layer("mask", &TileRec::Mask), false);
    out += LayerGrids(map, "anim", layer("anim", &TileRec::Anim), false);
    out += LayerGrids(map, "fringe", layer("fringe", &TileRec::Fringe), false);
    out += LayerGrids(map, "attributes", TypeSetting, false);
    return out;
}

// "001-brindle.txt": the number, then the name in lower case with every other run of characters a '-'.
std::string MapFileName(int number, const MapRec& map)
{
    // Letters and digits are kept in lower case, apostrophes vanish, and any other run becomes one
    // '-', with none at either end. Map 1 named "Brindle's Hollow" becomes
    // "maps/001-brindles-hollow.txt". Numbers are zero-padded to at least three digits, and an
    // empty slug becomes "map".
    std::string slug;
    for (const char c : map.Name.Trimmed()) {
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9'))
            slug += lower;
        else if (c == '\'')
            continue;
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    std::string digits = std::to_string(number);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return "maps/" + digits + "-" + (slug.empty() ? "map" : slug) + ".txt";
}

}  // namespace

// Each key is the file's path inside the folder, with map files under "maps/"; the message of the
// day is written only when given.
WorldSource WriteWorld(const World& w, const std::string& motd)
{
    WorldSource source;
    if (!motd.empty())
        source.files["motd.txt"] = "# The message of the day, " + Heading + ".\n# Its first line greets everyone entering the game, the others only a newcomer.\n" + motd + "\n";
    source.files["classes.txt"] = ClassesFile(w);
    source.files["items.txt"] = RecordsFile<ItemLayout, ItemRec>(w.items, "item", "Items", ItemFields, MaxItems);
    source.files["npcs.txt"] = RecordsFile<NpcLayout, NpcRec>(w.npcs, "npc", "NPCs", NpcFields, MaxNpcs);
    source.files["shops.txt"] = RecordsFile<ShopHeaderLayout, ShopRec>(w.shops, "shop", "Shops", ShopFields, MaxShops);
    source.files["spells.txt"] = RecordsFile<SpellLayout, SpellRec>(w.spells, "spell", "Spells", SpellFields, MaxSpells);
    for (const auto& [number, map] : w.maps) source.files[MapFileName(number, map)] = MapFileText(number, map);
    return source;
}

namespace {

// A folder opened without following a link in its last step; closed when it goes.
class Folder {
public:
    // fd_ is -1 when openat fails, with errno holding the reason. follow decides whether a link as
    // the last step is refused.
    Folder(int at, const char* name, bool follow)
        : fd_(::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)))
    {
    }
    ~Folder()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// What stands at `name` in the folder: nothing, a plain file, or something else (a link, a folder).
enum class Entry { None, File, Other };
Entry EntryAt(int folder, const std::string& name)
{
    struct stat info{};
    // AT_SYMLINK_NOFOLLOW inspects a link itself, so a link counts as Other, as does a failed
    // lookup for any reason but ENOENT; the caller refuses to write over Other.
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? Entry::None : Entry::Other;
    return S_ISREG(info.st_mode) ? Entry::File : Entry::Other;
}

// The first bytes of a plain file of the folder (never through a link).
std::string Head(int folder, const std::string& name, std::size_t count)
{
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    std::string bytes(count, '\0');
    const ssize_t got = ::read(fd, bytes.data(), count);
    ::close(fd);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

bool WriteNew(int folder, const std::string& name, const std::string& bytes)
{
    // O_EXCL fails if anything already has the name, including a temporary left by an earlier run.
    // Writes retry on EINTR, and true is returned only after every byte was written, synced and
    // closed.
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

}  // namespace

bool SaveWorldFolder(const WorldSource& source, const std::string& folder, std::string& error)
{
    namespace fs = std::filesystem;
    // What is written must load back: checked before anything in the folder changes.
    const WorldLoad check = LoadWorld(source);
    if (!check.Ok()) {
        error = "the world would not load back, so nothing was written: " + check.errors.front() +
                (check.errors.size() > 1 ? " (and " + std::to_string(check.errors.size() - 1) + " more)" : "");
        return false;
    }
    std::error_code code;
    // Errors are left in code; opening the folder next reports any failure.
    fs::create_directories(folder, code);
    // The folder named on the command line may be a link; nothing inside it is followed.
    const Folder root(AT_FDCWD, folder.c_str(), true);
    if (root.fd() < 0) {
        error = "cannot open the folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    // maps is made only when nothing stands there. An existing link or file there is refused by
    // the open below, which does not follow links.
    if (EntryAt(root.fd(), "maps") == Entry::None && ::mkdirat(root.fd(), "maps", 0755) != 0 && errno != EEXIST) {
        error = "cannot make " + folder + "/maps: " + std::strerror(errno);
        return false;
    }
    const Folder maps(root.fd(), "maps", false);
    if (maps.fd() < 0) {
        error = folder + "/maps is not a folder (a link is not followed)";
        return false;
    }
    // Each file's folder and name inside it.
    struct Target {
        int folder;
        std::string name, bytes, temporary;
    };
    std::vector<Target> targets;
    for (const auto& [path, bytes] : source.files) {
        const bool inMaps = path.starts_with("maps/");
        // Paths under "maps/" go to the maps folder and all others to the root. A name still
        // holding a '/', or an existing entry that is not a plain file, stops the export before
        // anything is written.
        Target target{inMaps ? maps.fd() : root.fd(), inMaps ? path.substr(5) : path, bytes, {}};
        if (target.name.find('/') != std::string::npos || EntryAt(target.folder, target.name) == Entry::Other) {
            error = folder + "/" + path + " is not a plain file (a link is not followed); nothing was written";
            return false;
        }
        targets.push_back(std::move(target));
    }
    // Map files of an earlier export that this one does not write go; any other file stays, and
    // then the export stops, as the loader would read it with the world.
    std::vector<std::string> stale;
    // Only ".txt" names this export does not write are examined. Each must be a plain file whose
    // first line, within its first 256 bytes, ends with the Heading and '.', or the export stops
    // with nothing written.
    for (const auto& entry : fs::directory_iterator(fs::path(folder) / "maps", code)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".txt") || source.files.contains("maps/" + name)) continue;
        const std::string head = EntryAt(maps.fd(), name) == Entry::File ? Head(maps.fd(), name, 256) : std::string();
        if (const auto end = head.find('\n'); end != std::string::npos && head.substr(0, end).ends_with(Heading + ".")) {
            stale.push_back(name);
            continue;
        }
        error = folder + "/maps/" + name + " was not written by an export; move it away, or export into another folder";
        return false;
    }
    // Each file whole beside its target, then renamed over it: a failure leaves the old file.
    const std::string suffix = ".export-" + std::to_string(::getpid());
    const auto removeTemporaries = [&] {
        for (const Target& target : targets)
            if (!target.temporary.empty()) ::unlinkat(target.folder, target.temporary.c_str(), 0);
    };
    for (Target& target : targets) {
        const std::string temporary = "." + target.name + suffix;
        // Reading back size + 1 bytes catches both a short file and extra bytes. On failure, this
        // temporary and every earlier one are removed, so the folder is left as it was.
        if (!WriteNew(target.folder, temporary, target.bytes) || Head(target.folder, temporary, target.bytes.size() + 1) != target.bytes) {
            error = "cannot write " + folder + "/" + (target.folder == maps.fd() ? "maps/" : "") + target.name + ": " +
                    std::strerror(errno);
            ::unlinkat(target.folder, temporary.c_str(), 0);
            removeTemporaries();
            return false;
        }
        target.temporary = temporary;
    }
    // Renames start only after every temporary is written and checked. If one fails, the remaining
    // temporaries are removed, while files already renamed stay replaced.
    for (Target& target : targets) {
        if (::renameat(target.folder, target.temporary.c_str(), target.folder, target.name.c_str()) != 0) {
            error = "cannot replace " + folder + "/" + (target.folder == maps.fd() ? "maps/" : "") + target.name + ": " +
                    std::strerror(errno);
            removeTemporaries();
            return false;
        }
        target.temporary.clear();
    }
    // Stale map files go only after all new files are in place; failures here are not reported.
    for (const std::string& name : stale) ::unlinkat(maps.fd(), name.c_str(), 0);
    return true;
}

}  // namespace orv::server
