// The map dialogs' rules.
#include "editors/map_dialog_rules.h"

#include <limits>

#include "core/state.h"
#include "editors/editor_values.h"
#include "protocol/number.h"
#include "protocol/value.h"
#include "protocol/wire.h"

namespace orv {
namespace {

// Both ends of the range are included.
bool InBar(const BarRange& bar, int value) { return value >= bar.min && value <= bar.max; }

template <class Table>
std::vector<std::string> NumberedLines(const char* none, const Table& table)
{
    // Position 0 holds the placeholder, so when Table::First is 1, list position k is entry k.
    std::vector<std::string> lines = {none};
    for (int k = Table::First; k <= Table::Last; ++k) lines.push_back(std::to_string(k) + ": " + table[k].Name.Trimmed());
    return lines;
}

// Reads a typed number into a field of kind T; the refusal names the field and its range.
template <class T>
std::optional<std::string> ReadInto(std::optional<T>& out, std::string_view text, const char* label)
{
    // ReadNumberAs gives no value for text that does not fit T. The + 0 promotes a small type such
    // as Byte to int, so the refusal reads, for example, "Boot X must be a number from 0 to 255."
    out = ReadNumberAs<T>(text);
    if (out) return std::nullopt;
    return std::string(label) + " must be a number from " + std::to_string(std::numeric_limits<T>::min() + 0)
        + " to " + std::to_string(std::numeric_limits<T>::max() + 0) + ".";
}

}  // namespace

std::string RepairedWarpMapText(std::string_view text)
{
    const double map = ReadNumber(text);
    // For example "5" is kept as typed, while "0" or "1001" become "1".
    return map > 0 && map <= MaxMaps ? std::string(text) : std::string("1");
}

std::string ItemLabel(int number)
{
    const ItemRec* item = session.Items.At(number);
    return item ? item->Name.Trimmed() : std::string();
}

bool StoreWarp(std::string_view mapText, int x, int y)
{
    // The map is read from the repaired text. All three checks pass before anything is written, so
    // a refusal leaves MapChoices untouched.
    const auto map = ReadWholeNumber(RepairedWarpMapText(mapText));
    if (!map || !InBar(WarpXBar, x) || !InBar(WarpYBar, y)) return false;
    MapEditorChoices& c = editor.MapChoices;
    c.EditorWarpMap = static_cast<Long>(*map);
    c.EditorWarpX = x;
    c.EditorWarpY = y;
    return true;
}

bool StoreItem(int item, int value)
{
    if (!InBar(ItemBar, item) || !InBar(ItemValueBar, value)) return false;
    editor.MapChoices.EditorItemNum = item;
    editor.MapChoices.EditorItemValue = value;
    return true;
}

bool StoreKey(int item, bool take)
{
    if (!InBar(ItemBar, item)) return false;
    editor.MapChoices.EditorKeyNum = item;
    // The flag is stored as 1 or 0. Later it becomes the key tile's Data2.
    editor.MapChoices.EditorKeyTake = take ? 1 : 0;
    return true;
}

bool StoreKeyOpen(int x, int y)
{
    if (!InBar(KeyOpenXBar, x) || !InBar(KeyOpenYBar, y)) return false;
    editor.MapChoices.EditorKeyOpenX = x;
    editor.MapChoices.EditorKeyOpenY = y;
    return true;
}

MapPropertiesForm PropertiesForm(const MapRec& map)
{
    MapPropertiesForm form;
    form.name = map.Name.Trimmed();
    form.up = std::to_string(map.Up);
    form.down = std::to_string(map.Down);
    form.left = std::to_string(map.Left);
    form.right = std::to_string(map.Right);
    // A Moral above MoralSafeZone has no list line, so the form shows no selection (-1).
    form.moral = map.Moral <= MoralSafeZone ? int{map.Moral} : -1;
    form.music = map.Music;
    form.bootMap = std::to_string(map.BootMap);
    form.bootX = std::to_string(map.BootX);
    form.bootY = std::to_string(map.BootY);
    form.shop = map.Shop;
    // Map Npc entries are 1-based, but the form's array is 0-based.
    for (int i = 0; i < MaxMapNpcs; ++i) form.npc[static_cast<std::size_t>(i)] = map.Npc[i + 1];
    return form;
}

std::vector<std::string> ShopLines() { return NumberedLines("No Shop", session.Shops); }
std::vector<std::string> NpcLines() { return NumberedLines("No NPC", session.Npcs); }

std::optional<std::string> StoreProperties(const MapPropertiesForm& form, MapRec& map)
{
    // The name is checked as it will be stored: a character beyond its 20 is cut away anyway.
    if (auto refusal = UnusableCharacter("name", std::string_view(form.name).substr(0, decltype(MapRec::Name)::size())))
        return refusal;
    // Every number is first read into these optionals, and the map is changed only after all of
    // them succeed.
    std::optional<Integer> up, down, left, right, bootMap;
    std::optional<Byte> bootX, bootY;
    // A braced list evaluates its elements left to right. This loop returns the first refusal in
    // field order, so if both Up and Boot X are bad, Up's message is shown.
    for (auto refusal : {ReadInto(up, form.up, "Up"), ReadInto(down, form.down, "Down"),
             ReadInto(left, form.left, "Left"), ReadInto(right, form.right, "Right"),
             ReadInto(bootMap, form.bootMap, "Boot Map"), ReadInto(bootX, form.bootX, "Boot X"),
             ReadInto(bootY, form.bootY, "Boot Y")}) {
        if (refusal) return refusal;
    }
    // Music, shop and NPC positions must fit a Byte, that is 0..255.
    const auto position = [](int value) { return value >= 0 && value <= 255; };
    // A moral of -1 passes this check, because it means keep the map's current Moral.
    if (form.moral > MoralSafeZone || form.moral < -1 || !position(form.music) || !position(form.shop))
        return std::string("The lists hold no such choice.");
    for (int npc : form.npc)
        if (!position(npc)) return std::string("The lists hold no such choice.");

    // Each optional is filled at this point, since any empty one already returned its refusal
    // above.
    map.Name = form.name;
    map.Up = *up;
    map.Down = *down;
    map.Left = *left;
    map.Right = *right;
    // At -1, the Moral field is left untouched.
    if (form.moral >= 0) map.Moral = static_cast<Byte>(form.moral);
    map.Music = static_cast<Byte>(form.music);
    map.BootMap = *bootMap;
    map.BootX = *bootX;
    map.BootY = *bootY;
    map.Shop = static_cast<Byte>(form.shop);
    for (int i = 0; i < MaxMapNpcs; ++i) map.Npc[i + 1] = static_cast<Byte>(form.npc[static_cast<std::size_t>(i)]);
    return std::nullopt;
}

}  // namespace orv
