// The storage in one SQLite file: WAL journal, a versioned schema brought up to date when opened,
// every change in its own transaction.
#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "server/storage/account_store.h"
#include "server/storage/sqlite.h"
#include "server/storage/storage.h"

namespace orv::server {

// Also the AccountStore of a world that keeps its accounts itself (accounts = sqlite): the same
// tables, through a connection of the account worker's own.
class SqliteStorage : public Storage, public AccountStore {
public:
    // Create: a missing file is made (readable by its owner only); Existing: a missing file is
    // an error (for the actions on a database named on the command line).
    enum class Open { Create, Existing };
    // Opens and migrates the database file. Throws StorageError when it cannot.
    explicit SqliteStorage(const std::string& path, Open open = Open::Create);

    // The schema version this program writes; a newer file is refused before anything in it
    // changes (its journal mode included). An older one is first copied beside itself
    // (PATH.before-schema-N), then migrated.
    static int SchemaVersion();

    // A consistent copy of the database at `path` in the one file `out` (which must not exist),
    // through a connection of its own: a server may go on writing meanwhile. Throws StorageError.
    static void Backup(const std::string& path, const std::string& out);
    // What a check of a file found, without changing it.
    struct CheckResult {
        int fileVersion = -1;               // the file's schema version (-1: not read)
        std::string verdict;                // what a server would do with it: use, migrate, refuse
        std::vector<std::string> problems;  // empty when sound, else one line each
    };
    // Checks the file without changing it: its schema version, integrity, foreign keys, its
    // schema against the one this program makes for that version (every table, index and
    // trigger, nothing else), and the ranges the game relies on.
    static CheckResult Check(const std::string& path);
    // Called with the seconds each committed change took (for monitoring); empty: none.
    void OnCommit(std::function<void(double seconds)> observer);
    int FileSchemaVersion();
    // From now on every write fails (SQLite's query_only), as on a read-only or full disk: for
    // the tests of how the server meets a storage that cannot change.
    void RefuseWrites();
    // Runs the work (calls of this storage) as one transaction and one commit; `flush`: the
    // commit reaches the disk before this returns (else it survives the process being killed, a
    // power cut may lose it). The writer's way to store a batch; virtual so that a test can hold
    // the commits.
    virtual void Group(const std::function<void()>& work, bool flush);

    const std::string& Path() const { return path_; }

    // Where the world's accounts are: "sqlite" (here, the default) or "postgresql" (moved to a
    // shared database: the rows here are then only what the characters refer to).
    std::string AccountsPlace();
    void SetAccountsPlace(std::string_view place);
    // Moving the accounts out (--move-accounts): the accounts still kept here are first set aside
    // to negative numbers, which no shared id takes; then listed whole (a moved one has no hash
    // left); then each moved one renumbered to its shared id, its characters following.
    void SetAsideKeptAccounts();
    std::vector<Account> AccountsKeptHere();
    void Renumber(long long accountId, long long sharedId);

    std::optional<Account> FindAccount(std::string_view name) override;
    std::optional<Account> FindAccountById(long long accountId) override;
    AddResult AddAccount(std::string_view name, std::string_view passwordHash) override;
    bool DeleteAccount(long long accountId) override;
    AccountDeleted DeleteAccount(long long accountId, std::string_view world) override;
    void KeepAccount(long long accountId, std::string_view name) override;
    bool SetAccess(std::string_view accountName, int level) override;
    void SetPasswordHash(long long accountId, std::string_view passwordHash) override;
    // One world only: its own characters go with the account.
    void HoldsCharacters(long long, std::string_view, bool) override {}

    std::vector<Character> Characters(long long accountId) override;
    AddResult AddCharacter(long long accountId, Character& character) override;
    bool DeleteCharacter(long long accountId, int slot) override;
    void SavePosition(const Character& character) override;
    void SaveCharacter(const Character& character) override;
    void SaveCharacters(const std::vector<const Character*>& characters) override;

    bool HasWorld() override;
    void StoreWorld(const World& world) override;
    World LoadWorld() override;
    void SaveMap(int number, const MapRec& map) override;

    bool IsBanned(BanKind kind, std::string_view value) override;
    void AddBan(const Ban& ban) override;
    std::vector<Ban> Bans() override;
    void ClearBans() override;
    int RemoveBan(std::string_view accountOrAddress) override;

    std::optional<Account> AccountOfCharacter(std::string_view characterName) override;
    void SaveItem(int number, const ItemRec& item) override;
    void SaveNpc(int number, const NpcRec& npc) override;
    void SaveShop(int number, const ShopRec& shop) override;
    void SaveSpell(int number, const SpellRec& spell) override;
    std::string Motd() override;
    void SetMotd(std::string_view text) override;
    void AddAudit(const AuditEntry& entry) override;
    std::vector<AuditEntry> Audit(int count) override;

private:
    void Migrate();
    void WriteCharacterItems(const Character& character);
    // The character's row and items, inside the caller's transaction.
    void WriteCharacter(const Character& character);
    // The writes of one definition, inside the caller's transaction.
    void WriteItem(int number, const ItemRec& item);
    void WriteNpc(int number, const NpcRec& npc);
    void WriteShop(int number, const ShopRec& shop);
    void WriteSpell(int number, const SpellRec& spell);
    std::unique_ptr<Database> db_;
    std::string path_;
};

}  // namespace orv::server
