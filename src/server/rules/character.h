// A character as the server keeps it: what the client's player record shows, and the server's own
// progress (level, experience, points).
#pragma once

#include <string>

#include "protocol/records.h"

namespace orv::server {

struct Character {
    long long id = 0;  // given by the storage
    int slot = 0;      // 1..MaxChars within its account
    std::string name;
    Byte classNumber = 0;
    Byte sex = SexMale;
    Integer sprite = 0;
    Long level = 1;
    Long exp = 0;     // within the level
    Long points = 0;  // unspent stat points
    Byte pk = 0;
    Long hp = 0, mp = 0, sp = 0;
    Byte str = 0, def = 0, speed = 0, magi = 0;
    Integer map = 0;
    Byte x = 0, y = 0, dir = DirDown;
    Byte armorSlot = 0, weaponSlot = 0, helmetSlot = 0, shieldSlot = 0;
    Table<InvSlotRec, 1, MaxInv> inv;
    Table<Byte, 1, MaxPlayerSpells> spells;
    bool operator==(const Character&) const = default;
};

struct Account {
    long long id = 0;
    std::string name;
    std::string passwordHash;  // Argon2id, as crypto_pwhash_str writes it
    int access = AccessPlayer;
};

}  // namespace orv::server
