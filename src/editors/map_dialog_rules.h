// The rules of the map editor's five dialogs without their windows: the bars' ranges, the
// warp dialog's map field, the item names the item and key dialogs show, what each "Ok"
// stores, and how the properties dialog shows and stores the map's fields.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/records.h"

namespace orv {

// A scroll bar of a dialog: its range and its value on opening.
struct BarRange {
    int min = 0;
    int max = 0;
    int start = 0;
};
inline constexpr BarRange WarpXBar{0, MaxMapX, 0};
inline constexpr BarRange WarpYBar{0, MaxMapY, 0};
inline constexpr BarRange ItemBar{1, MaxItems, 1};
inline constexpr BarRange ItemValueBar{0, 32767, 1};
inline constexpr BarRange KeyOpenXBar{0, MaxMapX, 0};
inline constexpr BarRange KeyOpenYBar{0, MaxMapY, 0};
inline constexpr BarRange MusicBar{0, 255, 0};

// The warp dialog's map field after each change: the text itself while it reads as a number
// above 0 and at most 1000 (MaxMaps), otherwise "1".
std::string RepairedWarpMapText(std::string_view text);

// The trimmed name of item number, or empty for a number outside 1..255.
std::string ItemLabel(int number);

// What the "Ok" of each small dialog writes into editor.MapChoices. A value outside its
// dialog's range (which the dialogs' bars and the map field never give) is refused: the
// globals keep their values and the answer is false.
bool StoreWarp(std::string_view mapText, int x, int y);
bool StoreItem(int item, int value);
bool StoreKey(int item, bool take);
bool StoreKeyOpen(int x, int y);

// The properties dialog's controls as text and list positions.
struct MapPropertiesForm {
    std::string name;  // shown trimmed
    std::string up, down, left, right;
    int moral = 0;  // list position; -1 (nothing selected) for a Moral that is neither 0 nor 1
    int music = 0;
    std::string bootMap, bootX, bootY;
    int shop = 0;
    std::array<int, MaxMapNpcs> npc{};  // list element i for Npc entry i + 1
};

MapPropertiesForm PropertiesForm(const MapRec& map);

// The lines of the shop list and of each NPC list: the placeholder, then "k: name" for k
// from 1 to 255, so that the list position is the number stored.
std::vector<std::string> ShopLines();
std::vector<std::string> NpcLines();

// Stores the form into map in the order of its fields: the name cut or padded to 20
// characters, the numbers read and rounded, the list positions. A number that does not fit
// its field (a link or the boot map outside -32768..32767, boot X or Y outside 0..255), or a
// name holding a character that would break the message framing, refuses the whole form:
// the map is left as it was and the answer is the text telling the administrator why.
// A moral position of -1 keeps the map's Moral.
std::optional<std::string> StoreProperties(const MapPropertiesForm& form, MapRec& map);

}  // namespace orv
