// The one narrow interface through which the server keeps its world's data: characters, the
// world's definitions and maps, the audit. Every change is committed before the call returns, so
// what a player is told afterwards survives the server being killed. Failures throw StorageError.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/fold_case.h"
#include "server/rules/character.h"
#include "server/rules/definitions.h"
#include "server/storage/storage_error.h"

namespace orv::server {

enum class AddResult { Added, NameTaken, SlotTaken };

enum class BanKind { Account, Address };
struct Ban {
    BanKind kind = BanKind::Account;
    std::string value;  // an account name key, or an address (kept and matched as its AddressKey)
    std::string by;     // who banned
};

struct AuditEntry {
    long long time = 0;  // seconds since 1970, set by the storage
    std::string who;     // the account and character that acted
    std::string what;    // the request and its effect
    // Entries of one run (a mapper's warps, say), one after another from the same person, fold
    // into one row: the latest `what`, how many it stands for, since when. Empty: a row each.
    std::string run;
    int repeats = 1;      // set by the storage
    long long since = 0;  // the time of the first entry of the row, set by the storage
};

// Names are unique without regard to letter case: they are compared in their FoldCase form
// (protocol/fold_case.h).

// Addresses are banned, looked up and unbanned by the key the limits count them by: an IPv4
// address as it is ("192.0.2.7", also when it came mapped into IPv6 as "::ffff:192.0.2.7"), an
// IPv6 address by its /64 network ("2001:db8:1:2::/64"); anything else is its own key.
std::string AddressKey(std::string_view address);

class Storage {
public:
    virtual ~Storage() = default;

    // Accounts themselves (names, hashes, access, bans) are an AccountStore's (account_store.h).
    // The world keeps a row per account that has characters here, which they refer to.
    // Deletes the account's row here with all its characters; false when there was none.
    virtual bool DeleteAccount(long long accountId) = 0;
    // Makes sure the world has the row of that account (same id, its name now), for its characters.
    virtual void KeepAccount(long long accountId, std::string_view name) = 0;

    // Characters of an account, in slot order (only the slots that hold one).
    virtual std::vector<Character> Characters(long long accountId) = 0;
    // Adds the character into its slot; sets its id.
    virtual AddResult AddCharacter(long long accountId, Character& character) = 0;
    virtual bool DeleteCharacter(long long accountId, int slot) = 0;
    // Where a playing character stands: kept on every step, so it is written without a flush to
    // the disk (it survives the server being killed, a power cut may lose the last steps).
    virtual void SavePosition(const Character& character) = 0;
    // Everything of the character (vitals, stats, inventory, spells, position).
    virtual void SaveCharacter(const Character& character) = 0;
    // Several characters in one transaction, so one flush to the disk: the world's regeneration
    // changes many players in the same tick, and the game waits for each flush.
    virtual void SaveCharacters(const std::vector<const Character*>& characters) = 0;

    // The world: empty in a new database until StoreWorld fills it.
    virtual bool HasWorld() = 0;
    virtual void StoreWorld(const World& world) = 0;
    virtual World LoadWorld() = 0;
    virtual void SaveMap(int number, const MapRec& map) = 0;

    // Administration (additive to the above).
    // The account that owns the character of that name (compared by FoldCase): its id and name (the
    // access level and hash are the AccountStore's).
    virtual std::optional<Account> AccountOfCharacter(std::string_view characterName) = 0;
    // One definition, written whole in one transaction; a blank name removes it.
    virtual void SaveItem(int number, const ItemRec& item) = 0;
    virtual void SaveNpc(int number, const NpcRec& npc) = 0;
    virtual void SaveShop(int number, const ShopRec& shop) = 0;
    virtual void SaveSpell(int number, const SpellRec& spell) = 0;
    // The message of the day shown on entering the game; empty when none is set.
    virtual std::string Motd() = 0;
    virtual void SetMotd(std::string_view text) = 0;
    // The audit trail of administrative changes: who, what; the time is the storage's.
    virtual void AddAudit(const AuditEntry& entry) = 0;
    // The last `count` entries, oldest first.
    virtual std::vector<AuditEntry> Audit(int count) = 0;
};

}  // namespace orv::server
