// The SQLite storage: accounts, characters, the world and bans survive closing the file, names
// are unique without regard to case, and text from players is only ever a value.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server/content/world_loader.h"
#include "server/rules/character_rules.h"
#include "server/storage/sqlite.h"
#include "server/storage/sqlite_storage.h"

namespace orv::server {
namespace {

// Each test gets its own fixture and so its own temporary folder, which means the file at Path()
// does not exist until a test first opens a SqliteStorage on it.
class StorageTest : public ::testing::Test {
protected:
    std::string Path() const { return dir.filePath("test.db").toStdString(); }
    const World& DefaultWorldRecords()
    {
        static const World world = LoadWorld(orv::server::DefaultWorld()).world;
        return world;
    }
    QTemporaryDir dir;
};

TEST_F(StorageTest, AccountNamesAreUniqueWithoutRegardToCase)
{
    SqliteStorage s(Path());
    EXPECT_EQ(s.AddAccount("Ann", "$hash1"), AddResult::Added);
    // "aNN" differs from "Ann" only in case, so it is refused; the lookup with "ANN" still returns
    // the stored spelling "Ann", so case is ignored only when names are compared.
    EXPECT_EQ(s.AddAccount("aNN", "$hash2"), AddResult::NameTaken);
    const auto found = s.FindAccount("ANN");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Ann");
    EXPECT_EQ(found->passwordHash, "$hash1");
    EXPECT_EQ(found->access, AccessPlayer);
    EXPECT_FALSE(s.FindAccount("Bob"));
}

TEST_F(StorageTest, TextThatLooksLikeSqlIsOnlyAName)
{
    SqliteStorage s(Path());
    // The name closes a quote and appends a statement; if it reached SQL as text rather than as a
    // bound value, the accounts table would go and the later insert and lookups of "Ann" would
    // fail.
    const std::string evil = "x'); DROP TABLE accounts;--";
    EXPECT_EQ(s.AddAccount(evil, "h"), AddResult::Added);
    EXPECT_EQ(s.AddAccount("Ann", "h"), AddResult::Added);
    ASSERT_TRUE(s.FindAccount(evil));
    EXPECT_EQ(s.FindAccount(evil)->name, evil);
    EXPECT_TRUE(s.FindAccount("ann"));
}

TEST_F(StorageTest, CharactersKeepTheirSlotsNamesAndBelongings)
{
    SqliteStorage s(Path());
    s.StoreWorld(DefaultWorldRecords());
    s.AddAccount("Ann", "h");
    s.AddAccount("Bob", "h");
    const long long ann = s.FindAccount("Ann")->id;
    const long long bob = s.FindAccount("Bob")->id;

    // The last argument is the slot: Yol also asks for slot 2 and gets SlotTaken, and the later
    // delete succeeds only for slot 2.
    Character zed = NewCharacter(DefaultWorldRecords(), "Zed", 1, SexFemale, 2);
    zed.spells[3] = 7;
    zed.inv[50] = InvSlotRec{4, 1, 12};
    EXPECT_EQ(s.AddCharacter(ann, zed), AddResult::Added);
    EXPECT_GT(zed.id, 0);
    Character again = NewCharacter(DefaultWorldRecords(), "ZED", 0, SexMale, 1);
    // Bob's account is empty and slot 1 is free, so only the name collides: character names are
    // unique across all accounts, regardless of case.
    EXPECT_EQ(s.AddCharacter(bob, again), AddResult::NameTaken);
    Character other = NewCharacter(DefaultWorldRecords(), "Yol", 0, SexMale, 2);
    EXPECT_EQ(s.AddCharacter(ann, other), AddResult::SlotTaken);

    const auto list = s.Characters(ann);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], zed);  // every field, the inventory and the spells
    EXPECT_TRUE(s.Characters(bob).empty());

    zed.x = 3;
    zed.dir = DirLeft;
    s.SavePosition(zed);
    zed.hp = 1;
    // Emptying a slot that held something checks that SaveCharacter also stores removals, not only
    // new or changed rows.
    zed.inv[1] = InvSlotRec{};
    s.SaveCharacter(zed);
    EXPECT_EQ(s.Characters(ann)[0], zed);

    // Slot 1 holds no character, so nothing is deleted and the call reports false.
    EXPECT_FALSE(s.DeleteCharacter(ann, 1));
    EXPECT_TRUE(s.DeleteCharacter(ann, 2));
    EXPECT_TRUE(s.Characters(ann).empty());
}

TEST_F(StorageTest, DeletingAnAccountDeletesItsCharactersAndFreesTheirNames)
{
    SqliteStorage s(Path());
    s.StoreWorld(DefaultWorldRecords());
    s.AddAccount("Ann", "h");
    const long long ann = s.FindAccount("Ann")->id;
    Character zed = NewCharacter(DefaultWorldRecords(), "Zed", 0, SexMale, 1);
    s.AddCharacter(ann, zed);
    EXPECT_TRUE(s.DeleteAccount(ann));
    // The second delete finds no row, so the result tells whether something was removed.
    EXPECT_FALSE(s.DeleteAccount(ann));
    EXPECT_FALSE(s.FindAccount("Ann"));
    EXPECT_TRUE(s.Characters(ann).empty());
    s.AddAccount("Bob", "h");
    // The lowercase "zed" is accepted for another account, so deleting the account also freed its
    // characters' names.
    Character reused = NewCharacter(DefaultWorldRecords(), "zed", 0, SexMale, 1);
    EXPECT_EQ(s.AddCharacter(s.FindAccount("Bob")->id, reused), AddResult::Added);
}

TEST_F(StorageTest, EverythingSurvivesReopeningTheFile)
{
    {
        SqliteStorage s(Path());
        // A newly created file holds no world until StoreWorld is called.
        EXPECT_FALSE(s.HasWorld());
        s.StoreWorld(DefaultWorldRecords());
        s.AddAccount("Ann", "h");
        // The lowercase name finds "Ann"; an unknown name changes nothing and returns false.
        EXPECT_TRUE(s.SetAccess("ann", AccessAdmin));
        EXPECT_FALSE(s.SetAccess("nobody", AccessAdmin));
        s.AddBan({BanKind::Address, "10.0.0.1", "Ann"});
        // Only map 2 is changed and saved, and the expected world mirrors that single change, so
        // the comparison also shows SaveMap left the other maps alone.
        MapRec changed = DefaultWorldRecords().maps.at(2);
        changed.Revision = 9;
        s.SaveMap(2, changed);
    }
    SqliteStorage s(Path());
    EXPECT_EQ(s.FileSchemaVersion(), SqliteStorage::SchemaVersion());
    EXPECT_TRUE(s.HasWorld());
    World expected = DefaultWorldRecords();
    expected.maps.at(2).Revision = 9;
    EXPECT_EQ(s.LoadWorld(), expected);
    EXPECT_EQ(s.FindAccount("Ann")->access, AccessAdmin);
    EXPECT_TRUE(s.IsBanned(BanKind::Address, "10.0.0.1"));
    // Bans are matched by kind as well as value, so the same text under Account is not banned.
    EXPECT_FALSE(s.IsBanned(BanKind::Account, "10.0.0.1"));
    ASSERT_EQ(s.Bans().size(), 1u);
    EXPECT_EQ(s.Bans()[0].by, "Ann");
    s.ClearBans();
    EXPECT_TRUE(s.Bans().empty());
}

TEST_F(StorageTest, DefinitionsMotdAndAuditOfTheAdministrators)
{
    {
        SqliteStorage s(Path());
        s.StoreWorld(DefaultWorldRecords());
        // A file of the first schema version is brought up to date.
        Database db(Path());
        // This second connection rewinds the file to the first schema: the audit and settings
        // tables and the start_items column are dropped, and user_version is set to 1.
        db.Exec("DROP TABLE audit; DROP TABLE settings; ALTER TABLE classes DROP COLUMN start_items; "
                "PRAGMA user_version = 1");
    }
    // Reopening has to migrate the file, so the version check below then matches the code's
    // version.
    SqliteStorage s(Path());
    EXPECT_EQ(s.FileSchemaVersion(), SqliteStorage::SchemaVersion());
    World expected = DefaultWorldRecords();
    for (ClassDef& c : expected.classes) c.startItems.clear();  // stored before classes had any

    ItemRec item;
    item.Name = "Stick";
    item.Type = ItemTypeWeapon;
    item.Data1 = 3;
    s.SaveItem(200, item);
    expected.items[200] = item;
    // Item 1 goes back to a default ItemRec in the expected world because a definition with a
    // blank name is removed.
    s.SaveItem(1, ItemRec{});  // a blank name removes the definition
    expected.items[1] = ItemRec{};
    ShopRec shop = expected.shops[1];
    shop.Name = "Stall";
    // A cleared first trade slot next to a filled eighth slot shows that trade slots are stored by
    // their index, not packed.
    shop.TradeItem[1] = TradeItemRec{};
    shop.TradeItem[8] = TradeItemRec{1, 2, 1, 3};
    s.SaveShop(1, shop);
    expected.shops[1] = shop;
    NpcRec npc;
    npc.Name = "Rat";
    npc.AttackSay = "Squeak";
    s.SaveNpc(255, npc);
    expected.npcs[255] = npc;
    SpellRec spell;
    spell.Name = "Spark";
    spell.Type = SpellSubHP;
    s.SaveSpell(7, spell);
    expected.spells[7] = spell;
    EXPECT_EQ(s.LoadWorld(), expected);

    EXPECT_EQ(s.Motd(), "");
    // Quotes, a semicolon and a comment marker come back unchanged.
    s.SetMotd("Hello 'there'; --");
    EXPECT_EQ(s.Motd(), "Hello 'there'; --");

    for (const char* what : {"one", "two", "three"}) {
        AuditEntry entry;
        entry.who = "Ann (Zed)";
        entry.what = what;
        s.AddAudit(entry);
    }
    const auto last = s.Audit(2);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].what, "two");  // oldest first
    EXPECT_EQ(last[1].what, "three");
    EXPECT_EQ(last[1].who, "Ann (Zed)");
    // The entry never set a time, so the storage fills it in when the row is added.
    EXPECT_GT(last[1].time, 0);

    s.AddAccount("Ann", "h");
    Character zed = NewCharacter(DefaultWorldRecords(), "Zed", 0, SexMale, 1);
    s.AddCharacter(s.FindAccount("Ann")->id, zed);
    EXPECT_EQ(s.AccountOfCharacter("zED")->name, "Ann");
    EXPECT_FALSE(s.AccountOfCharacter("Ann"));
}

TEST_F(StorageTest, TheFileIsPrivateAndANewerSchemaIsRefused)
{
    { SqliteStorage s(Path()); }
    struct stat info {};
    ASSERT_EQ(::stat(Path().c_str(), &info), 0);
    // Only the owner may read or write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    {
        Database db(Path());
        // A version above SchemaVersion() marks a file from a newer server, and the constructor
        // throws instead of opening it.
        db.Exec("PRAGMA user_version = 99");
    }
    EXPECT_THROW(SqliteStorage s(Path()), StorageError);
    // A missing folder is not created: opening fails with StorageError.
    EXPECT_THROW(SqliteStorage s(dir.filePath("no/such/folder/x.db").toStdString()), StorageError);
}

TEST_F(StorageTest, CharactersSavedTogetherAndStepAfterStep)
{
    SqliteStorage s(Path());
    s.StoreWorld(DefaultWorldRecords());
    s.AddAccount("Ann", "h");
    s.AddAccount("Bob", "h");
    const long long ann = s.FindAccount("Ann")->id, bob = s.FindAccount("Bob")->id;
    Character zed = NewCharacter(DefaultWorldRecords(), "Zed", 0, SexMale, 1);
    Character yol = NewCharacter(DefaultWorldRecords(), "Yol", 0, SexFemale, 1);
    ASSERT_EQ(s.AddCharacter(ann, zed), AddResult::Added);
    ASSERT_EQ(s.AddCharacter(bob, yol), AddResult::Added);
    // The statements kept for every step run again with new values each time.
    for (int x = 1; x <= 3; ++x) {
        zed.x = static_cast<Byte>(x);
        s.SavePosition(zed);
    }
    EXPECT_EQ(s.Characters(ann)[0].x, 3);
    zed.hp = 3;
    zed.inv[2] = InvSlotRec{4, 1, 12};
    yol.mp = 1;
    yol.spells[1] = 2;
    s.SaveCharacters({&zed, &yol});
    // An empty list stores nothing and must not fail.
    s.SaveCharacters({});
    EXPECT_EQ(s.Characters(ann)[0], zed);
    EXPECT_EQ(s.Characters(bob)[0], yol);
    zed.inv[2] = InvSlotRec{};
    // The slot filled by the previous save is emptied, so a batch save has to remove stored slots
    // as well as write them.
    s.SaveCharacters({&zed});
    EXPECT_EQ(s.Characters(ann)[0], zed);
}

}  // namespace
}  // namespace orv::server

namespace orv::server {
namespace {

// Runs SQL on the file behind the storage's back (a file of an older server, a tampered one).
void RawSql(const std::string& path, const std::string& sql)
{
    // The connection closes when the function returns, so the changes are on disk before the next
    // SqliteStorage opens the file.
    Database db(path);
    db.Exec(sql.c_str());
}

TEST_F(StorageTest, AddressesAreBannedByTheKeyTheLimitsCountAndOldBansAreRewritten)
{
    {
        SqliteStorage s(Path());
        s.AddAccount("Ann", "h");
    }
    // A file of schema version 2, whose bans hold the peers' raw addresses.
    RawSql(Path(), "DROP INDEX IF EXISTS audit_by_who; DROP TABLE audit;"
                   "CREATE TABLE audit (id INTEGER PRIMARY KEY, time INTEGER NOT NULL, who TEXT NOT NULL, what TEXT NOT NULL);"
                   "INSERT INTO bans (kind, value, banned_by, created) VALUES "
                   "('address', '::ffff:10.0.0.1', 'Ann', 1), ('address', '2001:db8:1:2:aaaa::5', 'Ann', 2), "
                   "('address', '2001:db8:1:2:bbbb::6', 'Ann', 3), ('account', 'bob', 'Ann', 4);"
                   "ALTER TABLE classes DROP COLUMN start_items;"
                   "PRAGMA user_version = 2;");
    SqliteStorage s(Path());
    const struct {
        const char* address;
        bool banned;
    } cases[] = {
        {"10.0.0.1", true},                // the IPv4 ban made on a dual-stack listener
        {"::ffff:10.0.0.1", true},         // and as that listener sees it
        {"2001:db8:1:2:cccc::7", true},    // another interface of the banned /64
        {"2001:db8:1:2::/64", true},       // the key itself
        {"2001:db8:1:3::5", false},        // the next /64
        {"10.0.0.2", false},
    };
    for (const auto& c : cases) EXPECT_EQ(s.IsBanned(BanKind::Address, c.address), c.banned) << c.address;
    EXPECT_TRUE(s.IsBanned(BanKind::Account, "bob"));
    std::vector<std::string> values;
    for (const Ban& ban : s.Bans()) values.push_back(ban.value);
    // Sorted because the order of Bans() is not part of what is checked.
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<std::string>{"10.0.0.1", "2001:db8:1:2::/64", "bob"})) << "two bans of one /64 are one";

    // New bans are keyed alike, and lifted by any address of the key.
    s.AddBan({BanKind::Address, "::ffff:192.0.2.9", "Ann"});
    EXPECT_EQ(s.RemoveBan("192.0.2.9"), 1);
    EXPECT_EQ(s.RemoveBan("::ffff:10.0.0.1"), 1);
    // Any address inside the banned /64 lifts that ban.
    EXPECT_EQ(s.RemoveBan("2001:db8:1:2:dddd::1"), 1);
    EXPECT_FALSE(s.IsBanned(BanKind::Address, "2001:db8:1:2:aaaa::5"));
    // The file is checked while s still holds it open, and each reported problem fails the test.
    const auto check = SqliteStorage::Check(Path());
    for (const std::string& problem : check.problems) ADD_FAILURE() << problem;
}

// A file made at OUT while the backup copies is kept, and the backup fails rather than replace it.
TEST_F(StorageTest, ABackupNeverReplacesAFileMadeWhileItCopies)
{
    {
        SqliteStorage s(Path());
        s.AddAccount("Ann", "h");
    }
    // Without WAL a writer's lock holds the copy back until the file at OUT is there.
    RawSql(Path(), "PRAGMA journal_mode = DELETE");
    Database holder(Path());
    // The exclusive transaction on this connection stops the backup from reading until the commit
    // below.
    holder.Exec("BEGIN EXCLUSIVE");
    const std::string out = dir.filePath("copy.db").toStdString();
    std::string error;
    std::thread backup([&] {
        try {
            SqliteStorage::Backup(Path(), out);
        } catch (const StorageError& e) {
            error = e.what();
        }
    });
    // Waits up to 1000 × 10 ms, 10 s, for the ".partial" file, the sign that the backup has
    // started and is now blocked.
    for (int k = 0; k < 1000 && !std::filesystem::exists(out + ".partial"); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    { std::ofstream(out) << "mine"; }
    // The commit releases the lock: the backup finishes its copy, must find OUT taken, fail with
    // "exists already" and remove its ".partial".
    holder.Exec("COMMIT");
    backup.join();
    std::ifstream kept(out);
    std::string bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(bytes == "mine") << "the file made meanwhile was replaced";
    EXPECT_NE(error.find("exists already"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(out + ".partial"));
}

// A mapper's warps and map saves fold into a row each while they follow each other; anything
// else they do, and what others do, keeps its own rows.
TEST_F(StorageTest, RepeatedMovesOfAMapperFoldIntoOneRowOfTheAuditTrail)
{
    SqliteStorage s(Path());
    const auto add = [&](const std::string& who, const std::string& what, const std::string& run) {
        AuditEntry entry;
        entry.who = who;
        entry.what = what;
        entry.run = run;
        s.AddAudit(entry);
    };
    for (int k = 1; k <= 40; ++k) {
        // Ann alternates WARPTO and MAPDATA, and Bob's entry at k = 20 falls in between, yet each
        // of Ann's runs keeps folding into its own row: neither the other command nor another
        // person ends a run.
        add("Ann (Ada)", "WARPTO " + std::to_string(k % 7 + 1), "WARPTO");
        add("Ann (Ada)", "MAPDATA " + std::to_string(k % 7 + 1) + " revision " + std::to_string(k), "MAPDATA");
        if (k == 20) add("Bob (Ben)", "WARPTO 3", "WARPTO");
    }
    // An entry with an empty run never folds and ends Ann's runs, so the WARPTO after it starts a
    // new row with one repeat.
    add("Ann (Ada)", "SETMOTD hello", "");
    add("Ann (Ada)", "WARPTO 9", "WARPTO");
    const auto rows = s.Audit(100);
    ASSERT_EQ(rows.size(), 5u);
    // Rows keep the order in which they were first made, so Bob's row comes after Ann's two rows
    // even though it was added at k = 20; a folded row shows the last text, and 40 % 7 + 1 = 6.
    EXPECT_EQ(rows[0].what, "WARPTO 6");  // the last of the first run (40 % 7 + 1)
    EXPECT_EQ(rows[0].repeats, 40);
    EXPECT_EQ(rows[1].what, "MAPDATA 6 revision 40");
    EXPECT_EQ(rows[1].repeats, 40);
    // since is the time of the first entry in the run, and time is the time of the last.
    EXPECT_LE(rows[1].since, rows[1].time);
    EXPECT_EQ(rows[2].who, "Bob (Ben)");
    EXPECT_EQ(rows[3].what, "SETMOTD hello");
    EXPECT_EQ(rows[4].what, "WARPTO 9");
    EXPECT_EQ(rows[4].repeats, 1);
}

}  // namespace
}  // namespace orv::server
