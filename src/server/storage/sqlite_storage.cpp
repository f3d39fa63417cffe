// The SQLite storage: schema, migrations and every query, all with bound parameters.
#include "server/storage/sqlite_storage.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>
#include <utility>

#include "protocol/layouts.h"
#include "protocol/map_file.h"
#include "server/rules/combat_rules.h"

namespace orv::server {

namespace {

// A definition's columns follow its record's field layout, so the tables, the messages and the
// world files describe each record in one order.
template <class Layout, class Record>
void ReadColumns(const Statement& row, int first, Record& record)
{
    // Each member the layout visits takes the next column, in visit order. With first = 1, the
    // first member reads column 1 and the second reads column 2. So each SELECT must list its
    // columns in the layout's order, after whatever columns come before first.
    int column = first;
    Layout::Visit(record, [&](auto& member) {
        using M = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::is_integral_v<M>) {
            // The column's 64-bit value is cast to the member's own type with no range check, so
            // the stored value must already fit that member.
            member = static_cast<M>(row.Int(column));
        } else {
            // Every member that is not an integer is filled from the column's text, so such a
            // member must accept a std::string assignment.
            member = row.Text(column);
        }
        ++column;
    });
}

// This mirrors ReadColumns. SQLite parameters count from 1, so callers bind the record's number
// first with BindAll and pass first = 2, or 3 for a shop offer. The statement is returned so that
// Run can be chained on.
template <class Layout, class Record>
Statement& BindColumns(Statement& statement, int first, const Record& record)
{
    int index = first;
    Layout::Visit(record, [&](const auto& member) {
        using M = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::is_integral_v<M>) {
            // Every integer member is widened to long long, whatever its own width, before it is
            // bound.
            statement.Bind(index, static_cast<long long>(member));
        } else {
            // Text members are stored in their Trimmed() form rather than as the record holds
            // them.
            statement.Bind(index, member.Trimmed());
        }
        ++index;
    });
    return statement;
}

// Each step brings the schema from version k to k + 1 (PRAGMA user_version); steps are only
// ever appended, never changed, so every older file can be brought up to date.
constexpr std::array<const char*, 4> kMigrations = {
    R"sql(
CREATE TABLE accounts (
    id            INTEGER PRIMARY KEY,
    name          TEXT NOT NULL,
    name_key      TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    access        INTEGER NOT NULL DEFAULT 0 CHECK (access BETWEEN 0 AND 4),
    created       INTEGER NOT NULL
);
CREATE TABLE characters (
    id          INTEGER PRIMARY KEY,
    account_id  INTEGER NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    slot        INTEGER NOT NULL CHECK (slot BETWEEN 1 AND 3),
    name        TEXT NOT NULL,
    name_key    TEXT NOT NULL UNIQUE,
    class       INTEGER NOT NULL,
    sex         INTEGER NOT NULL,
    sprite      INTEGER NOT NULL,
    level       INTEGER NOT NULL,
    exp         INTEGER NOT NULL,
    points      INTEGER NOT NULL,
    pk          INTEGER NOT NULL,
    hp          INTEGER NOT NULL,
    mp          INTEGER NOT NULL,
    sp          INTEGER NOT NULL,
    str         INTEGER NOT NULL,
    def         INTEGER NOT NULL,
    speed       INTEGER NOT NULL,
    magi        INTEGER NOT NULL,
    map         INTEGER NOT NULL,
    x           INTEGER NOT NULL,
    y           INTEGER NOT NULL,
    dir         INTEGER NOT NULL,
    armor_slot  INTEGER NOT NULL,
    weapon_slot INTEGER NOT NULL,
    helmet_slot INTEGER NOT NULL,
    shield_slot INTEGER NOT NULL,
    UNIQUE (account_id, slot)
);
CREATE TABLE inventory (
    character_id INTEGER NOT NULL REFERENCES characters (id) ON DELETE CASCADE,
    slot         INTEGER NOT NULL CHECK (slot BETWEEN 1 AND 50),
    item         INTEGER NOT NULL,
    value        INTEGER NOT NULL,
    dur          INTEGER NOT NULL,
    PRIMARY KEY (character_id, slot)
);
CREATE TABLE character_spells (
    character_id INTEGER NOT NULL REFERENCES characters (id) ON DELETE CASCADE,
    slot         INTEGER NOT NULL CHECK (slot BETWEEN 1 AND 20),
    spell        INTEGER NOT NULL,
    PRIMARY KEY (character_id, slot)
);
CREATE TABLE classes (
    number INTEGER PRIMARY KEY CHECK (number BETWEEN 0 AND 255),
    name TEXT NOT NULL, str INTEGER NOT NULL, def INTEGER NOT NULL, speed INTEGER NOT NULL,
    magi INTEGER NOT NULL, hp INTEGER NOT NULL, mp INTEGER NOT NULL, sp INTEGER NOT NULL,
    male_sprite INTEGER NOT NULL, female_sprite INTEGER NOT NULL
);
CREATE TABLE items (
    number INTEGER PRIMARY KEY CHECK (number BETWEEN 1 AND 255),
    name TEXT NOT NULL, pic INTEGER NOT NULL, type INTEGER NOT NULL,
    data1 INTEGER NOT NULL, data2 INTEGER NOT NULL, data3 INTEGER NOT NULL
);
CREATE TABLE npcs (
    number INTEGER PRIMARY KEY CHECK (number BETWEEN 1 AND 255),
    name TEXT NOT NULL, attack_say TEXT NOT NULL, sprite INTEGER NOT NULL, spawn_secs INTEGER NOT NULL,
    behavior INTEGER NOT NULL, range INTEGER NOT NULL, drop_chance INTEGER NOT NULL,
    drop_item INTEGER NOT NULL, drop_item_value INTEGER NOT NULL,
    str INTEGER NOT NULL, def INTEGER NOT NULL, speed INTEGER NOT NULL, magi INTEGER NOT NULL
);
CREATE TABLE shops (
    number INTEGER PRIMARY KEY CHECK (number BETWEEN 1 AND 255),
    name TEXT NOT NULL, join_say TEXT NOT NULL, leave_say TEXT NOT NULL, fixes_items INTEGER NOT NULL
);
CREATE TABLE shop_offers (
    shop       INTEGER NOT NULL REFERENCES shops (number) ON DELETE CASCADE,
    offer      INTEGER NOT NULL CHECK (offer BETWEEN 1 AND 8),
    give_item  INTEGER NOT NULL, give_value INTEGER NOT NULL,
    get_item   INTEGER NOT NULL, get_value  INTEGER NOT NULL,
    PRIMARY KEY (shop, offer)
);
CREATE TABLE spells (
    number INTEGER PRIMARY KEY CHECK (number BETWEEN 1 AND 255),
    name TEXT NOT NULL, class_req INTEGER NOT NULL, level_req INTEGER NOT NULL, type INTEGER NOT NULL,
    data1 INTEGER NOT NULL, data2 INTEGER NOT NULL, data3 INTEGER NOT NULL
);
CREATE TABLE maps (
    number INTEGER PRIMARY KEY CHECK (number BETWEEN 1 AND 1000),
    data   BLOB NOT NULL CHECK (length(data) = 2924)
);
CREATE TABLE bans (
    id        INTEGER PRIMARY KEY,
    kind      TEXT NOT NULL CHECK (kind IN ('account', 'address')),
    value     TEXT NOT NULL,
    banned_by TEXT NOT NULL,
    created   INTEGER NOT NULL,
    UNIQUE (kind, value)
);
)sql",
    // Administration: the audit trail and the message of the day. (Renumber on merge if another
    // step was appended first.)
    R"sql(
CREATE TABLE audit (
    id      INTEGER PRIMARY KEY,
    time    INTEGER NOT NULL,
    who     TEXT NOT NULL,
    what    TEXT NOT NULL
);
CREATE TABLE settings (
    key   TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)sql",
    // Runs of entries folded into one row of the audit trail; the banned addresses rewritten as
    // their keys (in code, after this step: RekeyAddressBans).
    R"sql(
ALTER TABLE audit ADD COLUMN run TEXT NOT NULL DEFAULT '';
ALTER TABLE audit ADD COLUMN repeats INTEGER NOT NULL DEFAULT 1;
ALTER TABLE audit ADD COLUMN since INTEGER NOT NULL DEFAULT 0;
CREATE INDEX audit_by_who ON audit (who, id);
)sql",
    // The items a new character of a class starts with, as numbers separated by blanks. (Renumber
    // on merge if another step was appended first.)
    R"sql(
ALTER TABLE classes ADD COLUMN start_items TEXT NOT NULL DEFAULT '';
)sql",
};
// The step after which the banned addresses are stored as their AddressKey.
constexpr int kAddressKeyVersion = 3;

// Every address ban becomes a ban of its key; two bans of one key become one.
void RekeyAddressBans(Database& db)
{
    // All address bans are read before any is changed. The inserts and deletes below therefore
    // never run while this SELECT is still stepping over the same table.
    std::vector<std::pair<long long, std::string>> bans;
    Statement all = db.Prepare("SELECT id, value FROM bans WHERE kind = 'address'");
    while (all.Step()) bans.emplace_back(all.Int(0), all.Text(1));
    for (const auto& [id, value] : bans) {
        const std::string key = AddressKey(value);
        // A ban already stored as its key is left as it is. Any other ban is copied under its key
        // and the original row is then deleted.
        if (key == value) continue;
        // The copy keeps banned_by and created and gets a new id. When a ban of that key already
        // exists, UNIQUE (kind, value) makes the insert a no-op. For example, two bans whose
        // values give one key end as a single row.
        db.Prepare("INSERT OR IGNORE INTO bans (kind, value, banned_by, created) "
                   "SELECT kind, ?, banned_by, created FROM bans WHERE id = ?")
            .BindAll(key, id)
            .Run();
        // The original row goes whether or not the copy was inserted, so no un-keyed address ban
        // is left after this step.
        db.Prepare("DELETE FROM bans WHERE id = ?").BindAll(id).Run();
    }
}

// Seconds since the epoch, the unit of every created and time column here.
long long Now() { return static_cast<long long>(std::time(nullptr)); }

// These are the only two strings the CHECK on bans.kind accepts, and any kind other than Account
// maps to "address".
const char* KindName(BanKind kind) { return kind == BanKind::Account ? "account" : "address"; }

// Renames `from` to `to` unless `to` exists (then false with errno EEXIST), in one step where the
// file system can (renameat2), else by a hard link, which never replaces either, and an unlink.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
#ifdef SYS_renameat2
    constexpr unsigned noReplace = 1;  // RENAME_NOREPLACE
    // Success means the rename happened and no file at `to` was replaced.
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), noReplace) == 0) return true;
    // EINVAL (the file system lacks the flag) and ENOSYS (the kernel lacks the call) fall through
    // to the link path. Every other error, EEXIST among them, returns false with errno left for
    // the caller.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // link never replaces an existing `to`; it fails with EEXIST instead, and errno is kept for
    // the caller.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// Creates the file readable and writable by its owner only (it holds the password hashes); the
// journal files SQLite makes beside it take the same permissions.
void CreatePrivateFile(const std::string& path)
{
    // With O_EXCL the open fails when the file already exists, so an existing file and its
    // permissions are never touched. The descriptor is closed at once, because only the file's
    // creation matters. SQLite then opens the file by path.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

// The order of these 25 columns is the order ReadCharacter reads them in, from k = 0 to 24. A
// column added here must be added there at the same position.
constexpr const char* kCharacterColumns =
    "id, slot, name, class, sex, sprite, level, exp, points, pk, hp, mp, sp, str, def, speed, magi, map, x, y, dir, "
    "armor_slot, weapon_slot, helmet_slot, shield_slot";

// This reads the columns of kCharacterColumns by position. The account id, name_key and inventory
// are not among them: Characters fills the inventory and spells afterwards.
Character ReadCharacter(const Statement& s)
{
    Character c;
    // Each s.Int(k++) reads the current column and moves on to the next, so the statement order
    // below is the column order.
    int k = 0;
    c.id = s.Int(k++);
    c.slot = static_cast<int>(s.Int(k++));
    c.name = s.Text(k++);
    c.classNumber = static_cast<Byte>(s.Int(k++));
    c.sex = static_cast<Byte>(s.Int(k++));
    c.sprite = static_cast<Integer>(s.Int(k++));
    c.level = static_cast<Long>(s.Int(k++));
    c.exp = static_cast<Long>(s.Int(k++));
    c.points = static_cast<Long>(s.Int(k++));
    c.pk = static_cast<Byte>(s.Int(k++));
    c.hp = static_cast<Long>(s.Int(k++));
    c.mp = static_cast<Long>(s.Int(k++));
    c.sp = static_cast<Long>(s.Int(k++));
    c.str = static_cast<Byte>(s.Int(k++));
    c.def = static_cast<Byte>(s.Int(k++));
    c.speed = static_cast<Byte>(s.Int(k++));
    c.magi = static_cast<Byte>(s.Int(k++));
    c.map = static_cast<Integer>(s.Int(k++));
    c.x = static_cast<Byte>(s.Int(k++));
    c.y = static_cast<Byte>(s.Int(k++));
    c.dir = static_cast<Byte>(s.Int(k++));
    c.armorSlot = static_cast<Byte>(s.Int(k++));
    c.weaponSlot = static_cast<Byte>(s.Int(k++));
    c.helmetSlot = static_cast<Byte>(s.Int(k++));
    c.shieldSlot = static_cast<Byte>(s.Int(k++));
    return c;
}

// Switches the connection to commits without a flush for one scope.
class LightCommits {
public:
    // The constructor drops the connection to synchronous NORMAL, and the destructor puts back
    // FULL, the setting the SqliteStorage constructor chose. The destructor swallows SqlError
    // because a destructor must not throw. If restoring fails, the connection stays at NORMAL.
    explicit LightCommits(Database& db) : db_(db) { db_.Cached("PRAGMA synchronous = NORMAL").Run(); }
    ~LightCommits()
    {
        try {
            db_.Cached("PRAGMA synchronous = FULL").Run();
        } catch (const SqlError&) {
        }
    }

private:
    Database& db_;
};

}  // namespace

// The schema version equals the number of migration steps, so a fully migrated file has
// user_version 4.
int SqliteStorage::SchemaVersion() { return static_cast<int>(kMigrations.size()); }

SqliteStorage::SqliteStorage(const std::string& path, Open open) : path_(path)
{
    // Open::Existing never creates a file. Any other mode creates the file with owner-only
    // permissions if it does not exist yet.
    if (open == Open::Existing) {
        // A mistyped path names no database: say so rather than make an empty one.
        if (::access(path.c_str(), F_OK) != 0)
            throw StorageError(path + ": no such database (give the path of an existing one with --db)");
    } else {
        CreatePrivateFile(path);
    }
    // The third argument is true only for Open::Create.
    db_ = std::make_unique<Database>(path, false, open == Open::Create);
    // The version is read before anything is set that could write to the file: a database of a
    // newer server is left exactly as it was, journal mode and all.
    const int version = FileSchemaVersion();
    if (version > SchemaVersion())
        throw StorageError("the database has schema version " + std::to_string(version) + ", written by a newer " +
                           "server; this server knows versions up to " + std::to_string(SchemaVersion()) +
                           ". It was left unchanged: run the newer server, or restore a backup");
    db_->Exec("PRAGMA foreign_keys = ON");
    // WAL: readers never wait for the writer, and a commit is one append to the journal.
    // synchronous FULL: every commit reaches the disk before the player is told (see docs/server.md).
    db_->Exec("PRAGMA journal_mode = WAL");
    // SavePosition and Group lower this setting for a scope through LightCommits, and that class
    // always restores FULL.
    db_->Exec("PRAGMA synchronous = FULL");
    {
        // SQLite answers a request for WAL with the mode actually in force, which may be another
        // mode. Reading it back catches that case, and the constructor then refuses to go on.
        Statement mode = db_->Prepare("PRAGMA journal_mode");
        if (!mode.Step() || mode.Text(0) != "wal") throw StorageError(path + ": the database cannot use a WAL journal");
    }
    // A migration cannot be undone: the file as it was is kept beside it first.
    if (version > 0 && version < SchemaVersion()) {
        const std::string copy = path + ".before-schema-" + std::to_string(SchemaVersion());
        // An existing copy is kept, not written over. A second start after an interrupted
        // migration therefore leaves the copy of the file as it was before the first attempt.
        if (::access(copy.c_str(), F_OK) != 0) {
            CreatePrivateFile(copy);
            // VACUUM INTO needs its target to be missing or empty. CreatePrivateFile has just made
            // an empty file with owner-only permissions, and the copy is written into it.
            db_->Prepare("VACUUM INTO ?").BindAll(copy).Run();
        }
    }
    // This runs only the steps after the file's version. A file already at SchemaVersion() runs
    // none.
    Migrate();
}

// SavePosition passes the duration of its single write, in seconds, to Committed on the database.
void SqliteStorage::OnCommit(std::function<void(double)> observer) { db_->SetCommitObserver(std::move(observer)); }

// This works on any database path and opens its own connection, separate from any SqliteStorage
// instance.
void SqliteStorage::Backup(const std::string& path, const std::string& out)
{
    if (::access(path.c_str(), F_OK) != 0) throw StorageError(path + ": no such database");
    if (::access(out.c_str(), F_OK) == 0) throw StorageError(out + ": exists already; a backup never overwrites");
    // Written under another name and renamed when complete, so OUT is never half a backup.
    const std::string partial = out + ".partial";
    ::unlink(partial.c_str());
    CreatePrivateFile(partial);
    try {
        // Read-only: the copy is one read transaction, which in WAL mode never holds up the writer.
        Database db(path, true);
        // This writes a complete compacted copy of the database into the empty partial file.
        db.Prepare("VACUUM INTO ?").BindAll(partial).Run();
    } catch (const StorageError&) {
        ::unlink(partial.c_str());
        // The partial file is removed before the error is passed on, so a failed backup leaves no
        // partial file behind.
        throw;
    }
    // Never over a file made meanwhile: the rename fails when OUT exists.
    if (!RenameNoReplace(partial, out)) {
        // errno is saved before unlink, which could change it.
        const int error = errno;
        ::unlink(partial.c_str());
        // Only EEXIST gets the "exists already" message. Any other failure reports the system's
        // error text.
        throw StorageError(out + (error == EEXIST ? ": exists already; a backup never overwrites"
                                                  : ": cannot be written: " + std::string(std::strerror(error))));
    }
}

namespace {

// SQL text without the spaces that do not change it (the layout of a statement), so a schema made
// by a statement written on one line compares equal to one written over many.
std::string Normalised(const std::string& sql)
{
    // Runs of blanks collapse to one space. No space is kept before '(', ')' or ',', or after '('
    // or ','. For example, "CREATE TABLE t (\n  a INTEGER,\n  b TEXT\n)" becomes "CREATE TABLE t(a
    // INTEGER,b TEXT)". Blanks inside quoted strings collapse in the same way.
    std::string out;
    bool space = false;
    for (const char c : sql) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            space = true;
            continue;
        }
        const bool tight = c == '(' || c == ')' || c == ',';
        // A pending space is written only between two word characters. Leading blanks (out is
        // still empty) and trailing blanks (no character follows them) produce nothing.
        if (space && !out.empty() && !tight && out.back() != '(' && out.back() != ',') out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// The schema (tables, indexes, triggers, views) as SQLite keeps it: (type, name) -> its SQL.
std::map<std::pair<std::string, std::string>, std::string> SchemaOf(Database& db)
{
    std::map<std::pair<std::string, std::string>, std::string> out;
    // '_' is a LIKE wildcard, so it is escaped with '!'. The pattern then leaves out exactly
    // SQLite's own objects, whose names begin with "sqlite_", such as automatic indexes.
    Statement s = db.Prepare("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!'");
    while (s.Step()) out[{s.Text(0), s.Text(1)}] = Normalised(s.Text(2));
    return out;
}

// The schema this program makes for a version, in a database of its own in memory.
std::map<std::pair<std::string, std::string>, std::string> ExpectedSchema(int version)
{
    // Replaying the steps, rather than keeping the expected text, also reproduces what SQLite
    // stores after ALTER TABLE ADD COLUMN. That command rewrites the table's stored CREATE
    // statement.
    Database db(":memory:");
    for (int k = 0; k < version; ++k) db.Exec(kMigrations[static_cast<std::size_t>(k)]);
    return SchemaOf(db);
}

}  // namespace

// This inspects a file through a read-only connection and never changes it. It stops at the first
// stage that finds trouble: first readability, then version, then integrity, foreign keys and
// schema, and finally the range and map checks.
SqliteStorage::CheckResult SqliteStorage::Check(const std::string& path)
{
    CheckResult result;
    auto& problems = result.problems;
    if (::access(path.c_str(), R_OK) != 0) {
        // An unreadable or missing file leaves fileVersion at its default.
        problems.push_back("no such database, or it cannot be read");
        result.verdict = "a server would make a new database there";
        return result;
    }
    try {
        Database db(path, true);
        Statement version = db.Prepare("PRAGMA user_version");
        // A missing row is read as version 0, as FileSchemaVersion does.
        const int number = version.Step() ? static_cast<int>(version.Int(0)) : 0;
        result.fileVersion = number;
        // A file that is too new gets only this problem. Its contents are not looked at.
        if (number > SchemaVersion()) {
            result.verdict = "a server would refuse it (written by a newer server) and leave it unchanged";
            problems.push_back("schema version " + std::to_string(number) + " is newer than this server's " +
                               std::to_string(SchemaVersion()));
            return result;
        }
        if (number == 0) {
            result.verdict = "a server would refuse it";
            problems.push_back("not a database of this server (schema version 0)");
            return result;
        }
        // The copy name is built the same way as the one the constructor makes before it migrates.
        result.verdict = number < SchemaVersion()
            ? "a server would migrate it to schema version " + std::to_string(SchemaVersion()) +
                  ", keeping the file as it was in " + path + ".before-schema-" + std::to_string(SchemaVersion())
            : "a server would use it as it is";
        // SQLite's integrity check returns the single row "ok" when it finds nothing, and
        // otherwise one row per problem found.
        Statement integrity = db.Prepare("PRAGMA integrity_check");
        while (integrity.Step())
            if (const std::string line = integrity.Text(0); line != "ok") problems.push_back("integrity: " + line);
        // Each row names the child table in column 0 and the parent table it points to in column
        // 2. This works even though this connection never turns foreign keys on.
        Statement keys = db.Prepare("PRAGMA foreign_key_check");
        while (keys.Step()) problems.push_back("a row of " + keys.Text(0) + " refers to a missing " + keys.Text(2));

        // The schema exactly as this program made it: a trigger or view added, a table dropped or
        // changed, would change what the game's statements do.
        const auto expected = ExpectedSchema(number);
        const auto found = SchemaOf(db);
        // This pass finds objects that are in the file but were not expected, or whose SQL differs
        // after Normalised.
        for (const auto& [key, sql] : found) {
            const auto match = expected.find(key);
            if (match == expected.end())
                problems.push_back("schema: an unknown " + key.first + " '" + key.second + "'");
            else if (match->second != sql)
                problems.push_back("schema: the " + key.first + " '" + key.second + "' differs from this server's");
        }
        // This second pass finds expected objects the file lacks.
        for (const auto& [key, sql] : expected)
            if (!found.contains(key)) problems.push_back("schema: the " + key.first + " '" + key.second + "' is missing");
        // The range queries below name columns of the expected schema, so they run only when the
        // schema matched exactly.
        if (!problems.empty()) return result;

        const auto n = [](long long v) { return std::to_string(v); };
        // Each pair is a description and a "table WHERE condition" tail. A non-zero count yields a
        // problem such as "3 characters with a level outside 1..N".
        const std::vector<std::pair<std::string, std::string>> ranges = {
            {"accounts with an access level outside 0..4", "accounts WHERE access NOT BETWEEN 0 AND 4"},
            {"characters in a slot outside 1.." + n(MaxChars), "characters WHERE slot NOT BETWEEN 1 AND " + n(MaxChars)},
            {"characters with a level outside 1.." + n(MaxLevel), "characters WHERE level NOT BETWEEN 1 AND " + n(MaxLevel)},
            {"characters on a map that does not exist", "characters WHERE map NOT IN (SELECT number FROM maps)"},
            {"characters off their map's tiles",
                "characters WHERE x NOT BETWEEN 0 AND " + n(MaxMapX) + " OR y NOT BETWEEN 0 AND " + n(MaxMapY)},
            {"characters of a class that does not exist", "characters WHERE class NOT IN (SELECT number FROM classes)"},
            {"characters with a sex, direction or killer mark out of range",
                "characters WHERE sex NOT BETWEEN 0 AND 1 OR dir NOT BETWEEN 0 AND 3 OR pk NOT BETWEEN 0 AND 1"},
            {"characters with a sprite outside 0..32767", "characters WHERE sprite NOT BETWEEN 0 AND 32767"},
            {"characters with a statistic outside 0..255",
                "characters WHERE str NOT BETWEEN 0 AND 255 OR def NOT BETWEEN 0 AND 255 OR "
                "speed NOT BETWEEN 0 AND 255 OR magi NOT BETWEEN 0 AND 255"},
            {"characters with negative or oversized points",
                "characters WHERE hp NOT BETWEEN 0 AND 2147483647 OR mp NOT BETWEEN 0 AND 2147483647 OR "
                "sp NOT BETWEEN 0 AND 2147483647 OR exp NOT BETWEEN 0 AND 2147483647 OR "
                "points NOT BETWEEN 0 AND 2147483647"},
            {"characters with equipment in a slot outside 0.." + n(MaxInv),
                "characters WHERE armor_slot NOT BETWEEN 0 AND " + n(MaxInv) + " OR weapon_slot NOT BETWEEN 0 AND " +
                    n(MaxInv) + " OR helmet_slot NOT BETWEEN 0 AND " + n(MaxInv) + " OR shield_slot NOT BETWEEN 0 AND " +
                    n(MaxInv)},
            {"inventory rows outside their ranges",
                "inventory WHERE slot NOT BETWEEN 1 AND " + n(MaxInv) + " OR item NOT BETWEEN 1 AND " + n(MaxItems) +
                    " OR value NOT BETWEEN 0 AND 2147483647 OR dur NOT BETWEEN -32768 AND 32767"},
            {"spells known outside their ranges",
                "character_spells WHERE slot NOT BETWEEN 1 AND " + n(MaxPlayerSpells) + " OR spell NOT BETWEEN 1 AND " +
                    n(MaxSpells)},
            {"maps numbered outside 1.." + n(MaxMaps), "maps WHERE number NOT BETWEEN 1 AND " + n(MaxMaps)},
            {"classes numbered outside 0..255", "classes WHERE number NOT BETWEEN 0 AND 255"},
        };
        // Each tail is built only from the program's constants, so joining it into the SQL puts
        // nothing from the file into the statement.
        for (const auto& [what, where] : ranges) {
            // The statements are the program's own text; nothing of the file enters them.
            Statement count = db.Prepare("SELECT count(*) FROM " + where);
            if (count.Step() && count.Int(0) > 0) problems.push_back(n(count.Int(0)) + " " + what);
        }
        // Every stored map blob must decode. A map DecodeMap rejects is reported by its number,
        // and LoadWorld would drop that map.
        Statement maps = db.Prepare("SELECT number, data FROM maps");
        while (maps.Step())
            if (!DecodeMap(maps.Blob(1))) problems.push_back("map " + n(maps.Int(0)) + " cannot be read");
    } catch (const StorageError& error) {
        // Any StorageError raised while checking becomes a problem. A verdict already set is kept.
        problems.push_back(error.what());
    }
    return result;
}

int SqliteStorage::FileSchemaVersion()
{
    Statement s = db_->Prepare("PRAGMA user_version");
    // SQLite starts every new file at user_version 0, which is the value this returns for a file
    // no migration step has touched.
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// query_only makes SQLite reject every data change on this connection from now on. Reads still
// work.
void SqliteStorage::RefuseWrites() { db_->Exec("PRAGMA query_only = ON"); }

// Each step runs in its own transaction together with its version bump. A run stopped part way
// therefore leaves the file at the last completed step, and the next start resumes from there. For
// example, a file at 2 runs index 2 and sets 3, then runs index 3 and sets 4.
void SqliteStorage::Migrate()
{
    const int version = FileSchemaVersion();
    for (int k = version; k < SchemaVersion(); ++k) {
        Transaction t(*db_);
        db_->Exec(kMigrations[static_cast<std::size_t>(k)]);
        // The rekeying runs inside the same transaction as the step that leads to version 3, so a
        // file never records version 3 with unkeyed address bans.
        if (k + 1 == kAddressKeyVersion) RekeyAddressBans(*db_);
        // PRAGMA takes no parameters; the number is the program's own.
        db_->Exec(("PRAGMA user_version = " + std::to_string(k + 1)).c_str());
        t.Commit();
    }
}

// The lookup is by the folded name, so names that FoldCase maps to one key find the same account.
// The UNIQUE constraint on name_key allows at most one row.
std::optional<Account> SqliteStorage::FindAccount(std::string_view name)
{
    Statement s = db_->Prepare("SELECT id, name, password_hash, access FROM accounts WHERE name_key = ?");
    s.BindAll(FoldCase(name));
    if (!s.Step()) return std::nullopt;
    return Account{s.Int(0), s.Text(1), s.Text(2), static_cast<int>(s.Int(3))};
}

// The check and the insert share one transaction. The early return leaves without Commit. The
// display name is stored as given, next to its folded key, with access level 0.
AddResult SqliteStorage::AddAccount(std::string_view name, std::string_view passwordHash)
{
    Transaction t(*db_);
    Statement exists = db_->Prepare("SELECT 1 FROM accounts WHERE name_key = ?");
    exists.BindAll(FoldCase(name));
    if (exists.Step()) return AddResult::NameTaken;
    db_->Prepare("INSERT INTO accounts (name, name_key, password_hash, access, created) VALUES (?, ?, ?, 0, ?)")
        .BindAll(name, FoldCase(name), passwordHash, Now())
        .Run();
    t.Commit();
    return AddResult::Added;
}

// The result is true only when a row with that id existed. Deleting the account also removes its
// characters and their inventory and spells, through the cascades that foreign_keys = ON makes
// active.
bool SqliteStorage::DeleteAccount(long long accountId)
{
    Transaction t(*db_);
    db_->Prepare("DELETE FROM accounts WHERE id = ?").BindAll(accountId).Run();
    const bool deleted = db_->Changes() > 0;
    t.Commit();
    return deleted;
}

std::optional<Account> SqliteStorage::FindAccountById(long long accountId)
{
    Statement s = db_->Prepare("SELECT id, name, password_hash, access FROM accounts WHERE id = ?");
    s.BindAll(accountId);
    if (!s.Step()) return std::nullopt;
    return Account{s.Int(0), s.Text(1), s.Text(2), static_cast<int>(s.Int(3))};
}

// The name is ignored here, and the bool from the other overload becomes the enum.
AccountDeleted SqliteStorage::DeleteAccount(long long accountId, std::string_view)
{
    return DeleteAccount(accountId) ? AccountDeleted::Deleted : AccountDeleted::NoAccount;
}

// This makes the local row with this id carry exactly this name. Characters can then refer to an
// account whose password is kept elsewhere.
void SqliteStorage::KeepAccount(long long accountId, std::string_view name)
{
    // Mostly there already, as it is: nothing to write.
    Statement there = db_->Prepare("SELECT 1 FROM accounts WHERE id = ? AND name = ? AND name_key = ?");
    there.BindAll(accountId, name, FoldCase(name));
    if (there.Step()) return;
    Transaction t(*db_);
    // A row left here by an account deleted from the shared database gives up the name it held.
    db_->Prepare("UPDATE accounts SET name_key = '#' || id WHERE name_key = ? AND id <> ?")
        .BindAll(FoldCase(name), accountId)
        .Run();
    // A new row gets an empty password_hash, so AccountsKeptHere leaves it out. When the id
    // already exists, only name and name_key change, and its hash, access and created stay as they
    // were.
    db_->Prepare("INSERT INTO accounts (id, name, name_key, password_hash, access, created) VALUES (?, ?, ?, '', 0, ?) "
                 "ON CONFLICT (id) DO UPDATE SET name = excluded.name, name_key = excluded.name_key")
        .BindAll(accountId, name, FoldCase(name), Now())
        .Run();
    t.Commit();
}

std::string SqliteStorage::AccountsPlace()
{
    // With no 'accounts' row in settings, the answer is "sqlite".
    Statement s = db_->Prepare("SELECT value FROM settings WHERE key = 'accounts'");
    return s.Step() ? s.Text(0) : std::string("sqlite");
}

void SqliteStorage::SetAccountsPlace(std::string_view place)
{
    Transaction t(*db_);
    // key is the primary key of settings, so this replaces any earlier value rather than adding a
    // second row.
    db_->Prepare("INSERT OR REPLACE INTO settings (key, value) VALUES ('accounts', ?)").BindAll(place).Run();
    t.Commit();
}

std::vector<Account> SqliteStorage::AccountsKeptHere()
{
    std::vector<Account> out;
    // Only rows with a non-empty password hash are returned, in id order. Rows made by KeepAccount
    // or Renumber have an empty hash and are left out.
    Statement s = db_->Prepare("SELECT id, name, password_hash, access FROM accounts WHERE password_hash <> '' ORDER BY id");
    while (s.Step()) out.push_back(Account{s.Int(0), s.Text(1), s.Text(2), static_cast<int>(s.Int(3))});
    return out;
}

void SqliteStorage::SetAsideKeptAccounts()
{
    Transaction t(*db_);
    db_->Exec("PRAGMA defer_foreign_keys = ON");
    // The characters are moved first, to the same negated ids their accounts receive next. For
    // example, account 5 and all its characters end at -5.
    db_->Exec("UPDATE characters SET account_id = -account_id WHERE account_id IN "
              "(SELECT id FROM accounts WHERE password_hash <> '' AND id > 0)");
    // The id > 0 condition means a second call leaves already negated rows as they are, instead of
    // flipping them back.
    db_->Exec("UPDATE accounts SET id = -id WHERE password_hash <> '' AND id > 0");
    t.Commit();
}

void SqliteStorage::Renumber(long long accountId, long long sharedId)
{
    Transaction t(*db_);
    // The characters follow in the same transaction; the keys are checked at its commit.
    db_->Exec("PRAGMA defer_foreign_keys = ON");
    // A row already holding the shared id (left by an earlier account of the shared database that
    // was deleted there) steps aside first, to a number no shared id takes.
    db_->Prepare("UPDATE accounts SET id = -id, name_key = '#' || id WHERE id = ?").BindAll(sharedId).Run();
    // Its characters follow it to the negated id, before the moved account's characters take
    // sharedId in the statement after next.
    db_->Prepare("UPDATE characters SET account_id = -account_id WHERE account_id = ?").BindAll(sharedId).Run();
    // The moved account loses its local hash and access level, so AccountsKeptHere no longer lists
    // it. For example, with accountId -5 and sharedId 42, account -5 becomes 42.
    db_->Prepare("UPDATE accounts SET id = ?, password_hash = '', access = 0 WHERE id = ?").BindAll(sharedId, accountId).Run();
    db_->Prepare("UPDATE characters SET account_id = ? WHERE account_id = ?").BindAll(sharedId, accountId).Run();
    t.Commit();
}

bool SqliteStorage::SetAccess(std::string_view accountName, int level)
{
    Transaction t(*db_);
    // Accounts are matched by folded name. A level outside 0..4 is refused by the table's CHECK.
    // The result is true only when some account had that name.
    db_->Prepare("UPDATE accounts SET access = ? WHERE name_key = ?").BindAll(level, FoldCase(accountName)).Run();
    const bool changed = db_->Changes() > 0;
    t.Commit();
    return changed;
}

void SqliteStorage::SetPasswordHash(long long accountId, std::string_view passwordHash)
{
    Transaction t(*db_);
    // This does not report whether an account with that id existed.
    db_->Prepare("UPDATE accounts SET password_hash = ? WHERE id = ?").BindAll(passwordHash, accountId).Run();
    t.Commit();
}

std::vector<Character> SqliteStorage::Characters(long long accountId)
{
    std::vector<Character> out;
    // Characters come in slot order. Their inventory and spells are then read with two more
    // queries per character.
    Statement s = db_->Prepare(std::string("SELECT ") + kCharacterColumns +
                               " FROM characters WHERE account_id = ? ORDER BY slot");
    s.BindAll(accountId);
    while (s.Step()) out.push_back(ReadCharacter(s));
    for (Character& c : out) {
        Statement inv = db_->Prepare("SELECT slot, item, value, dur FROM inventory WHERE character_id = ?");
        inv.BindAll(c.id);
        while (inv.Step()) {
            // At returns null for a slot number outside the character's inventory, and such a row
            // is skipped. Slots with no row keep the Character's default value.
            if (InvSlotRec* slot = c.inv.At(inv.Int(0))) {
                slot->Num = static_cast<Byte>(inv.Int(1));
                slot->Value = static_cast<Long>(inv.Int(2));
                slot->Dur = static_cast<Integer>(inv.Int(3));
            }
        }
        Statement spells = db_->Prepare("SELECT slot, spell FROM character_spells WHERE character_id = ?");
        spells.BindAll(c.id);
        while (spells.Step())
            if (Byte* slot = c.spells.At(spells.Int(0))) *slot = static_cast<Byte>(spells.Int(1));
    }
    return out;
}

// The character's inventory and spells are replaced as a whole: every row is deleted, then each
// occupied slot is written again. This opens no transaction of its own, so callers run it inside
// theirs.
void SqliteStorage::WriteCharacterItems(const Character& c)
{
    db_->Cached("DELETE FROM inventory WHERE character_id = ?").BindAll(c.id).Run();
    db_->Cached("DELETE FROM character_spells WHERE character_id = ?").BindAll(c.id).Run();
    for (int slot = 1; slot <= MaxInv; ++slot) {
        const InvSlotRec& item = c.inv[slot];
        // Item number 0 marks an empty slot, which is stored as a missing row. Characters reads
        // that back as the default, empty slot.
        if (item.Num == 0) continue;
        db_->Cached("INSERT INTO inventory (character_id, slot, item, value, dur) VALUES (?, ?, ?, ?, ?)")
            .BindAll(c.id, slot, item.Num, item.Value, item.Dur)
            .Run();
    }
    for (int slot = 1; slot <= MaxPlayerSpells; ++slot) {
        // Spell 0 marks an empty slot and, like an empty inventory slot, is not stored.
        if (c.spells[slot] == 0) continue;
        db_->Cached("INSERT INTO character_spells (character_id, slot, spell) VALUES (?, ?, ?)")
            .BindAll(c.id, slot, c.spells[slot])
            .Run();
    }
}

// The name must be unique across all accounts, and the slot unique within the account. A request
// that fails both checks gets NameTaken, because the name is checked first. A failed check returns
// without Commit.
AddResult SqliteStorage::AddCharacter(long long accountId, Character& c)
{
    Transaction t(*db_);
    Statement name = db_->Prepare("SELECT 1 FROM characters WHERE name_key = ?");
    name.BindAll(FoldCase(c.name));
    if (name.Step()) return AddResult::NameTaken;
    Statement slot = db_->Prepare("SELECT 1 FROM characters WHERE account_id = ? AND slot = ?");
    slot.BindAll(accountId, c.slot);
    if (slot.Step()) return AddResult::SlotTaken;
    db_->Prepare("INSERT INTO characters (account_id, slot, name, name_key, class, sex, sprite, level, exp, points, pk, "
                 "hp, mp, sp, str, def, speed, magi, map, x, y, dir, armor_slot, weapon_slot, helmet_slot, shield_slot) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .BindAll(accountId, c.slot, c.name, FoldCase(c.name), c.classNumber, c.sex, c.sprite, c.level, c.exp, c.points,
            c.pk, c.hp, c.mp, c.sp, c.str, c.def, c.speed, c.magi, c.map, c.x, c.y, c.dir, c.armorSlot, c.weaponSlot,
            c.helmetSlot, c.shieldSlot)
        .Run();
    // The new id is written back into the caller's Character, both so that WriteCharacterItems can
    // key its rows and so that the caller keeps it.
    c.id = db_->LastInsertId();
    WriteCharacterItems(c);
    t.Commit();
    return AddResult::Added;
}

bool SqliteStorage::DeleteCharacter(long long accountId, int slot)
{
    Transaction t(*db_);
    // The inventory and spells of a deleted character go with it through the cascades.
    db_->Prepare("DELETE FROM characters WHERE account_id = ? AND slot = ?").BindAll(accountId, slot).Run();
    const bool deleted = db_->Changes() > 0;
    t.Commit();
    return deleted;
}

// Only map, x, y and dir are written.
void SqliteStorage::SavePosition(const Character& c)
{
    auto write = [&] {
        db_->Cached("UPDATE characters SET map = ?, x = ?, y = ?, dir = ? WHERE id = ?")
            .BindAll(c.map, c.x, c.y, c.dir, c.id)
            .Run();
    };
    // Inside a group the group's commit decides.
    if (db_->InTransaction()) return write();
    LightCommits light(*db_);
    const auto start = std::chrono::steady_clock::now();
    // One statement is its own transaction.
    write();
    // Committed receives the write's duration in seconds. The observer set by OnCommit receives a
    // double, presumably this value. LightCommits restores FULL only when the function returns,
    // after this call.
    db_->Committed(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// All of `work` shares one transaction. When `work` throws, Commit is never reached. Calls like
// SavePosition inside `work` see InTransaction() and join the group.
void SqliteStorage::Group(const std::function<void()>& work, bool flush)
{
    std::optional<LightCommits> light;
    // `light` is declared before the transaction, so it is destroyed after it. The NORMAL setting
    // therefore covers the group's commit, and FULL returns afterwards.
    if (!flush) light.emplace(*db_);
    Transaction t(*db_);
    work();
    t.Commit();
}

void SqliteStorage::SaveCharacter(const Character& c)
{
    Transaction t(*db_);
    WriteCharacter(c);
    t.Commit();
}

void SqliteStorage::SaveCharacters(const std::vector<const Character*>& characters)
{
    // With an empty list, no transaction is opened at all.
    if (characters.empty()) return;
    Transaction t(*db_);
    for (const Character* c : characters) WriteCharacter(*c);
    t.Commit();
}

// Name, slot, class, sex and account are never rewritten after AddCharacter. Only the changing
// state is written, followed by the items. This opens no transaction of its own.
void SqliteStorage::WriteCharacter(const Character& c)
{
    db_->Cached("UPDATE characters SET sprite = ?, level = ?, exp = ?, points = ?, pk = ?, hp = ?, mp = ?, sp = ?, "
                 "str = ?, def = ?, speed = ?, magi = ?, map = ?, x = ?, y = ?, dir = ?, armor_slot = ?, "
                 "weapon_slot = ?, helmet_slot = ?, shield_slot = ? WHERE id = ?")
        .BindAll(c.sprite, c.level, c.exp, c.points, c.pk, c.hp, c.mp, c.sp, c.str, c.def, c.speed, c.magi, c.map, c.x,
            c.y, c.dir, c.armorSlot, c.weaponSlot, c.helmetSlot, c.shieldSlot, c.id)
        .Run();
    WriteCharacterItems(c);
}

bool SqliteStorage::HasWorld()
{
    // A world counts as present when at least one class row exists. The other tables are not
    // looked at.
    Statement s = db_->Prepare("SELECT count(*) FROM classes");
    return s.Step() && s.Int(0) > 0;
}

// The whole world is replaced in one transaction. Each listed table is emptied first. Offers are
// deleted before the shops they refer to.
void SqliteStorage::StoreWorld(const World& w)
{
    Transaction t(*db_);
    for (const char* table : {"classes", "items", "npcs", "shop_offers", "shops", "spells", "maps"})
        db_->Exec((std::string("DELETE FROM ") + table).c_str());
    // A class's number is its position in the vector, counting from 0. The table's CHECK limits it
    // to 0..255.
    for (std::size_t n = 0; n < w.classes.size(); ++n) {
        const ClassDef& c = w.classes[n];
        std::string startItems;
        // Numbers are joined with single blanks, so {3, 7, 12} becomes "3 7 12" and an empty list
        // becomes "".
        for (const int item : c.startItems) startItems += (startItems.empty() ? "" : " ") + std::to_string(item);
        db_->Prepare("INSERT INTO classes (number, name, str, def, speed, magi, hp, mp, sp, male_sprite, female_sprite, "
                     "start_items) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .BindAll(n, c.rec.Name.Trimmed(), c.rec.STR, c.rec.DEF, c.rec.SPEED, c.rec.MAGI, c.rec.HP, c.rec.MP, c.rec.SP,
                c.maleSprite, c.femaleSprite, startItems)
            .Run();
    }
    // WriteItem, WriteNpc, WriteShop and WriteSpell each skip a record whose name is blank. Such
    // numbers stay empty after the deletes above.
    for (int n = 1; n <= MaxItems; ++n) WriteItem(n, w.items[n]);
    for (int n = 1; n <= MaxNpcs; ++n) WriteNpc(n, w.npcs[n]);
    for (int n = 1; n <= MaxShops; ++n) WriteShop(n, w.shops[n]);
    for (int n = 1; n <= MaxSpells; ++n) WriteSpell(n, w.spells[n]);
    // Only the maps present in w.maps are stored.
    for (const auto& [n, map] : w.maps) {
        const MapBytes bytes = EncodeMap(map);
        // The table's CHECK requires each encoded blob to be exactly 2924 bytes long.
        db_->Prepare("INSERT INTO maps (number, data) VALUES (?, ?)").Bind(1, n).Bind(2, std::span(bytes)).Run();
    }
    t.Commit();
}

World SqliteStorage::LoadWorld()
{
    World w;
    // Classes are appended in number order. A vector position equals a class number only when the
    // numbers run from 0 with no gaps, as StoreWorld writes them.
    Statement classes = db_->Prepare("SELECT name, str, def, speed, magi, hp, mp, sp, male_sprite, female_sprite, "
                                     "start_items FROM classes ORDER BY number");
    while (classes.Step()) {
        ClassDef c;
        c.rec.Name = classes.Text(0);
        c.rec.STR = static_cast<Byte>(classes.Int(1));
        c.rec.DEF = static_cast<Byte>(classes.Int(2));
        c.rec.SPEED = static_cast<Byte>(classes.Int(3));
        c.rec.MAGI = static_cast<Byte>(classes.Int(4));
        c.rec.HP = static_cast<Long>(classes.Int(5));
        c.rec.MP = static_cast<Long>(classes.Int(6));
        c.rec.SP = static_cast<Long>(classes.Int(7));
        c.maleSprite = static_cast<Integer>(classes.Int(8));
        c.femaleSprite = static_cast<Integer>(classes.Int(9));
        // Numbers separated by blanks; anything else in the column (a hand-edited file) is left out.
        std::istringstream items(classes.Text(10));
        // Reading stops at the first token that is not a number, so "3 x 7" yields only 3. Numbers
        // outside 1..MaxItems are skipped and reading goes on.
        for (long long item = 0; items >> item;)
            if (item >= 1 && item <= MaxItems && c.startItems.size() < MaxInv - 1) c.startItems.push_back(static_cast<int>(item));
        w.classes.push_back(c);
    }
    Statement items = db_->Prepare("SELECT number, name, pic, type, data1, data2, data3 FROM items");
    while (items.Step()) {
        // At returns null for a number outside the array, and that row is skipped. Column 0 holds
        // the number, so the fields start at column 1.
        ItemRec* i = w.items.At(items.Int(0));
        if (!i) continue;
        ReadColumns<ItemLayout>(items, 1, *i);
    }
    Statement npcs = db_->Prepare("SELECT number, name, attack_say, sprite, spawn_secs, behavior, range, drop_chance, "
                                  "drop_item, drop_item_value, str, def, speed, magi FROM npcs");
    while (npcs.Step()) {
        NpcRec* c = w.npcs.At(npcs.Int(0));
        if (!c) continue;
        ReadColumns<NpcLayout>(npcs, 1, *c);
    }
    // Shops are read field by field, not through a layout. WriteShop writes these four columns in
    // the same order.
    Statement shops = db_->Prepare("SELECT number, name, join_say, leave_say, fixes_items FROM shops");
    while (shops.Step()) {
        ShopRec* s = w.shops.At(shops.Int(0));
        if (!s) continue;
        s->Name = shops.Text(1);
        s->JoinSay = shops.Text(2);
        s->LeaveSay = shops.Text(3);
        s->FixesItems = static_cast<Byte>(shops.Int(4));
    }
    Statement offers = db_->Prepare("SELECT shop, offer, give_item, give_value, get_item, get_value FROM shop_offers");
    while (offers.Step()) {
        ShopRec* s = w.shops.At(offers.Int(0));
        // A row is used only when both its shop number and its offer number fall within range.
        TradeItemRec* o = s ? s->TradeItem.At(offers.Int(1)) : nullptr;
        if (!o) continue;
        // Columns 0 and 1 are the shop number and the offer number, so the offer's fields start at
        // column 2.
        ReadColumns<TradeItemLayout>(offers, 2, *o);
    }
    Statement spells = db_->Prepare("SELECT number, name, class_req, level_req, type, data1, data2, data3 FROM spells");
    while (spells.Step()) {
        SpellRec* s = w.spells.At(spells.Int(0));
        if (!s) continue;
        ReadColumns<SpellLayout>(spells, 1, *s);
    }
    Statement maps = db_->Prepare("SELECT number, data FROM maps");
    while (maps.Step()) {
        const auto bytes = maps.Blob(1);
        // A blob that DecodeMap rejects is dropped, and the map is simply absent from the world.
        // Check reports such maps.
        if (const auto map = DecodeMap(bytes)) w.maps[static_cast<int>(maps.Int(0))] = *map;
    }
    return w;
}

void SqliteStorage::SaveMap(int number, const MapRec& map)
{
    // The map is encoded before the transaction begins, so the transaction holds only the write.
    const MapBytes bytes = EncodeMap(map);
    Transaction t(*db_);
    // number is the primary key of maps, so this replaces the stored map of that number.
    db_->Prepare("INSERT OR REPLACE INTO maps (number, data) VALUES (?, ?)").Bind(1, number).Bind(2, std::span(bytes)).Run();
    t.Commit();
}

bool SqliteStorage::IsBanned(BanKind kind, std::string_view value)
{
    Statement s = db_->Prepare("SELECT 1 FROM bans WHERE kind = ? AND value = ?");
    // Since migration step 3, address bans are stored as their AddressKey, so an address is
    // compared as its key. An account value is compared exactly as given.
    s.BindAll(KindName(kind), kind == BanKind::Address ? AddressKey(value) : std::string(value));
    return s.Step();
}

void SqliteStorage::AddBan(const Ban& ban)
{
    Transaction t(*db_);
    // A ban that repeats an existing (kind, value) pair is ignored. The first ban keeps its
    // banned_by and created.
    db_->Prepare("INSERT OR IGNORE INTO bans (kind, value, banned_by, created) VALUES (?, ?, ?, ?)")
        .BindAll(KindName(ban.kind), ban.kind == BanKind::Address ? AddressKey(ban.value) : ban.value, ban.by, Now())
        .Run();
    t.Commit();
}

std::vector<Ban> SqliteStorage::Bans()
{
    std::vector<Ban> out;
    Statement s = db_->Prepare("SELECT kind, value, banned_by FROM bans ORDER BY id");
    while (s.Step()) out.push_back({s.Text(0) == "account" ? BanKind::Account : BanKind::Address, s.Text(1), s.Text(2)});
    return out;
}

void SqliteStorage::ClearBans()
{
    Transaction t(*db_);
    db_->Exec("DELETE FROM bans");
    t.Commit();
}

int SqliteStorage::RemoveBan(std::string_view accountOrAddress)
{
    Transaction t(*db_);
    // The one argument is tried as a folded account name and as an address key. The count is 0, 1
    // or 2: one ban of each kind at most, because of UNIQUE (kind, value).
    db_->Prepare("DELETE FROM bans WHERE (kind = 'account' AND value = ?) OR (kind = 'address' AND value = ?)")
        .BindAll(FoldCase(accountOrAddress), AddressKey(accountOrAddress))
        .Run();
    const int removed = db_->Changes();
    t.Commit();
    return removed;
}

std::optional<Account> SqliteStorage::AccountOfCharacter(std::string_view characterName)
{
    // The account is found through the character's folded name. The UNIQUE constraint on
    // characters.name_key allows at most one match.
    Statement s = db_->Prepare(
        "SELECT a.id, a.name, a.password_hash, a.access FROM accounts a JOIN characters c ON c.account_id = a.id "
        "WHERE c.name_key = ?");
    s.BindAll(FoldCase(characterName));
    if (!s.Step()) return std::nullopt;
    return Account{s.Int(0), s.Text(1), s.Text(2), static_cast<int>(s.Int(3))};
}

void SqliteStorage::WriteItem(int n, const ItemRec& i)
{
    // The row is always deleted first. Saving a record with a blank name therefore empties that
    // number.
    db_->Prepare("DELETE FROM items WHERE number = ?").BindAll(n).Run();
    if (i.Name.IsBlank()) return;
    // The statement relies on the table's column order: number first, then the layout's members.
    // ItemLayout must visit exactly the six members that fill placeholders 2 to 7.
    Statement insert = db_->Prepare("INSERT INTO items VALUES (?, ?, ?, ?, ?, ?, ?)");
    BindColumns<ItemLayout>(insert.BindAll(n), 2, i).Run();
}

void SqliteStorage::WriteNpc(int n, const NpcRec& c)
{
    db_->Prepare("DELETE FROM npcs WHERE number = ?").BindAll(n).Run();
    if (c.Name.IsBlank()) return;
    // In the same way, NpcLayout must visit exactly the 13 members matching the npcs columns after
    // number.
    Statement insert = db_->Prepare("INSERT INTO npcs VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    BindColumns<NpcLayout>(insert.BindAll(n), 2, c).Run();
}

void SqliteStorage::WriteShop(int n, const ShopRec& s)
{
    // A shop's offers are removed with it. A shop saved with a blank name is left with neither a
    // row nor offers.
    db_->Prepare("DELETE FROM shop_offers WHERE shop = ?").BindAll(n).Run();
    db_->Prepare("DELETE FROM shops WHERE number = ?").BindAll(n).Run();
    if (s.Name.IsBlank()) return;
    db_->Prepare("INSERT INTO shops VALUES (?, ?, ?, ?, ?)")
        .BindAll(n, s.Name.Trimmed(), s.JoinSay.Trimmed(), s.LeaveSay.Trimmed(), s.FixesItems)
        .Run();
    for (int k = 1; k <= MaxTrades; ++k) {
        const TradeItemRec& o = s.TradeItem[k];
        // An offer equal to a default-constructed TradeItemRec is empty and is not stored.
        if (o == TradeItemRec{}) continue;
        Statement insert = db_->Prepare("INSERT INTO shop_offers VALUES (?, ?, ?, ?, ?, ?)");
        // Parameters 1 and 2 are the shop and offer numbers, so the offer's fields are bound from
        // parameter 3.
        BindColumns<TradeItemLayout>(insert.BindAll(n, k), 3, o).Run();
    }
}

void SqliteStorage::WriteSpell(int n, const SpellRec& s)
{
    db_->Prepare("DELETE FROM spells WHERE number = ?").BindAll(n).Run();
    if (s.Name.IsBlank()) return;
    // SpellLayout must visit exactly the seven members matching the spells columns after number.
    Statement insert = db_->Prepare("INSERT INTO spells VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    BindColumns<SpellLayout>(insert.BindAll(n), 2, s).Run();
}

// Each of these single-record saves wraps the shared Write step in its own transaction. StoreWorld
// calls the same steps inside one transaction for the whole world.
void SqliteStorage::SaveItem(int number, const ItemRec& item)
{
    Transaction t(*db_);
    WriteItem(number, item);
    t.Commit();
}

void SqliteStorage::SaveNpc(int number, const NpcRec& npc)
{
    Transaction t(*db_);
    WriteNpc(number, npc);
    t.Commit();
}

void SqliteStorage::SaveShop(int number, const ShopRec& shop)
{
    Transaction t(*db_);
    WriteShop(number, shop);
    t.Commit();
}

void SqliteStorage::SaveSpell(int number, const SpellRec& spell)
{
    Transaction t(*db_);
    WriteSpell(number, spell);
    t.Commit();
}

std::string SqliteStorage::Motd()
{
    Statement s = db_->Prepare("SELECT value FROM settings WHERE key = 'motd'");
    // With no 'motd' row in settings, the result is the empty string.
    return s.Step() ? s.Text(0) : std::string();
}

void SqliteStorage::SetMotd(std::string_view text)
{
    Transaction t(*db_);
    db_->Prepare("INSERT OR REPLACE INTO settings (key, value) VALUES ('motd', ?)").BindAll(text).Run();
    t.Commit();
}

void SqliteStorage::AddAudit(const AuditEntry& entry)
{
    Transaction t(*db_);
    const long long now = Now();
    // An entry with an empty run is always inserted as a new row.
    if (!entry.run.empty()) {
        // The person's two latest rows: runs of two kinds taking turns (warp, save, warp ...) still
        // fold, each into its own row, until the person does something else.
        Statement latest = db_->Prepare("SELECT id, run FROM audit WHERE who = ? ORDER BY id DESC LIMIT 2");
        latest.BindAll(entry.who);
        long long row = 0;
        // Only the person's two newest rows are examined. A newest row with no run ends the
        // search, so nothing folds across an unrelated action. For example, with newest-first rows
        // (save, warp), a new warp entry folds into the warp row.
        while (!row && latest.Step())
            if (const std::string run = latest.Text(1); run.empty())
                break;
            else if (run == entry.run)
                row = latest.Int(0);
        if (row) {
            // A folded row takes the newest time and text and counts one more repeat. Its since
            // field keeps the time of the run's first entry.
            db_->Prepare("UPDATE audit SET time = ?, what = ?, repeats = repeats + 1 WHERE id = ?")
                .BindAll(now, entry.what, row)
                .Run();
            t.Commit();
            return;
        }
    }
    // A new row starts with 1 repeat, and since equal to its time.
    db_->Prepare("INSERT INTO audit (time, who, what, run, repeats, since) VALUES (?, ?, ?, ?, 1, ?)")
        .BindAll(now, entry.who, entry.what, entry.run, now)
        .Run();
    t.Commit();
}

std::vector<AuditEntry> SqliteStorage::Audit(int count)
{
    std::vector<AuditEntry> out;
    // The inner query takes the newest `count` rows, and the outer one returns them oldest first.
    // For example, with ids 1 to 10 and count 3, the result is 8, 9, 10.
    Statement s = db_->Prepare("SELECT time, who, what, run, repeats, since FROM "
                               "(SELECT * FROM audit ORDER BY id DESC LIMIT ?) ORDER BY id");
    s.BindAll(count);
    while (s.Step()) {
        AuditEntry entry{s.Int(0), s.Text(1), s.Text(2), s.Text(3), static_cast<int>(s.Int(4)), s.Int(5)};
        if (entry.since == 0) entry.since = entry.time;  // a row of before the runs
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace orv::server
