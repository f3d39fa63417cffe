// The server's rules for names, passwords and new characters (docs/rules.md), as plain functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/rules/character.h"
#include "server/rules/definitions.h"

namespace orv::server {

inline constexpr std::size_t MaxNameLength = 20;      // the name field of the records and the menu boxes
inline constexpr std::size_t MaxPasswordLength = 20;  // the password box

// Each answers the refusal a player reads, or no value when the text is fine. Names arrive
// trimmed from the client; they are trimmed again here all the same.
std::optional<std::string> CheckAccountName(std::string_view name);
std::optional<std::string> CheckCharacterName(std::string_view name);
std::optional<std::string> CheckPassword(std::string_view password);

struct Vitals {
    Long hp = 0, mp = 0, sp = 0;
};
// The maxima of a character's vitals from its class, level and stats.
Vitals MaxVitals(const ClassDef& cls, const Character& c);

// The first item of type Currency (the game's Gold), 0 when the world has none.
int GoldItem(const World& world);
inline constexpr Long StartingGold = 50;
// The least Gold any shop asks for one of that item (offers giving one of it for Gold); 0 when no
// shop sells it for Gold.
Long GoldPrice(const World& world, int item);

// A new character of the class and sex, at level 1 with the class's stats and full vitals, its
// starting Gold in inventory slot 1, standing on map 1's boot point. The class must exist.
Character NewCharacter(const World& world, std::string_view name, int classNumber, int sex, int slot);

// Puts the class's start items into the character's free inventory slots (one slot each, a currency
// left out), wearing the first weapon, armour, helmet and shield; a scroll of a spell the class may
// cast at level 1 is learned instead of kept. Items that do not fit are left out.
void GiveStartItems(const World& world, const ClassDef& cls, Character& c);

// Where a stored character may stand: its own place, or map 1's boot point when its map is gone.
void PlaceOnExistingMap(const World& world, Character& c);

}  // namespace orv::server
