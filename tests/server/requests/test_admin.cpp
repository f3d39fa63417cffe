// The administrators' requests through the real server: every request refused below its level
// with nothing changed, and taking effect at it; access levels, bans, the map editor's saves and
// the definition editors' round trips.
#include <sqlite3.h>

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "server_fixture.h"

namespace orv::test {
namespace {

const std::string NoAccess = "playermsg|You do not have access to do that.|12";

std::vector<std::string> Split(const std::string& readable)
{
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(readable);
    while (std::getline(in, piece, '|')) out.push_back(piece);
    if (!readable.empty() && readable.back() == '|') out.emplace_back();
    return out;
}

// Every row of every table, so that "nothing changed" compares the whole database.
std::string Dump(const QString& path, const std::string& only = "")
{
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.toStdString().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "(no db)";
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    for (const std::string& table : tables) {
        if (!only.empty() && table != only) continue;
        out += "[" + table + "]\n";
        // Sorted rows: a record written again compares equal wherever its rows now lie.
        std::vector<std::string> rows;
        sqlite3_prepare_v2(db, ("SELECT * FROM " + table).c_str(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int k = 0; k < sqlite3_column_count(s); ++k) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, k));
                row.append(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(s, k)));
                row += '\t';
            }
            rows.push_back(row + '\n');
        }
        sqlite3_finalize(s);
        std::sort(rows.begin(), rows.end());
        for (const auto& row : rows) out += row;
    }
    sqlite3_close(db);
    return out;
}

// Reads what has come; `ms` of silence ends it.
void Drain(TestClient& c, int ms = 50)
{
    while (c.Next(ms)) {
    }
}

// Reads until the refusal line; false when it does not come.
bool Refused(TestClient& c)
{
    for (;;) {
        const auto m = c.Next();
        if (!m) return false;
        if (Readable(*m) == NoAccess) return true;
    }
}

// A chat line of the server's answers to an administrator, as read.
std::string ChatLineOf(const std::string& text, int colour = 14) { return "playermsg|" + text + "|" + std::to_string(colour); }

class Admin : public ServerTest {
protected:
    // A new account of that access level with one character, in the game on map 1. Each player
    // connects from its own loopback address unless one is given (the server lets only a few
    // sessions log in from one address).
    std::unique_ptr<TestClient> Join(const std::string& name, int access, const QString& from = "")
    {
        auto c = std::make_unique<TestClient>(server.Port(), from.isEmpty() ? NextAddress() : from);
        EXPECT_EQ(Ask(*c, {"newaccount", "acc" + name, "pw"}), Alert("Your account has been created!"));
        if (access > 0) {
            EXPECT_EQ(server.RunOnce({"--grant-access", QString::fromStdString("acc" + name), QString::number(access)}), 0);
        }
        EXPECT_EQ(NameOf(Ask(*c, {"login", "acc" + name, "pw", "3", "0", "3"})), "allchars");
        EXPECT_EQ(NameOf(Ask(*c, {"addchar", name, "0", "0", "1"})), "allchars");
        c->Send({"usechar", "1"});
        EXPECT_TRUE(c->Until("checkformap"));
        c->Send({"needmap", "yes"});
        EXPECT_TRUE(c->Until("ingame"));
        return c;
    }
    // Answers a "checkformap" and reads the map entry to its end; the "mapdata" when it came.
    static std::optional<std::string> TakeMap(TestClient& c, const std::string& answer = "yes")
    {
        if (!c.Until("checkformap")) return std::nullopt;
        c.Send({"needmap", answer});
        std::vector<std::string> seen;
        c.Until("mapdone", &seen);
        for (const auto& m : seen)
            if (NameOf(m) == "mapdata") return Readable(m);
        return std::nullopt;
    }
    std::string Db() { return Dump(server.DatabasePath()); }
    QString NextAddress() { return QString("127.0.1.%1").arg(++addresses_); }
    // Makes the account on a connection of its own and grants it the level.
    void MakeAccount(const std::string& account, int access = 0)
    {
        TestClient c(server.Port(), NextAddress());
        EXPECT_EQ(Ask(c, {"newaccount", account, "pw"}), Alert("Your account has been created!"));
        if (access > 0) {
            EXPECT_EQ(server.RunOnce({"--grant-access", QString::fromStdString(account), QString::number(access)}), 0);
        }
    }

private:
    int addresses_ = 0;
};

struct Row {
    std::vector<std::string> request;
    int level;  // the minimum
};

TEST_F(Admin, EveryRequestIsRefusedBelowItsLevelAndTakesEffectAtIt)
{
    std::vector<std::unique_ptr<TestClient>> at;
    for (int level = 0; level <= 4; ++level) at.push_back(Join("Lev" + std::to_string(level), level));
    auto watcher = Join("Watcher", 0);
    auto victim = Join("Victim", 0);
    for (auto& c : at) Drain(*c);
    Drain(*watcher);
    Drain(*victim);

    // The map as the editor would send it back: "mapdata" renamed.
    at[2]->Send({"REQUESTEDITMAP"});
    ASSERT_EQ(NameOf(at[2]->Next().value_or("")), "editmap");
    at[2]->Send({"WARPTO", "1"});
    auto mapFields = Split(TakeMap(*at[2], "yes").value_or(""));
    ASSERT_EQ(mapFields.size(), 1555u);  // the name, then 1554 fields from the map's number on
    mapFields[0] = "MAPDATA";
    for (auto& c : at) Drain(*c);
    Drain(*watcher);

    std::vector<std::string> shop = {"SAVESHOP", "9", "Stall", "Hi", "Bye", "0", "1", "1", "2", "1"};
    shop.resize(6 + 32, "0");  // the seven other offers empty
    const std::vector<Row> rows = {
        {{"REQUESTLOCATION"}, 2}, {{"REQUESTEDITMAP"}, 2}, {{"WARPMETO", "Watcher"}, 2},
        {{"WARPTOME", "Watcher"}, 2}, {{"WARPTO", "2"}, 2}, {{"SETSPRITE", "7"}, 2}, {{"mapreport"}, 2},
        {{"MAPRESPAWN"}, 2}, {{"SETMOTD", "Welcome back"}, 2}, {{"BANLIST"}, 2}, {mapFields, 2},
        {{"REQUESTEDITITEM"}, 3}, {{"REQUESTEDITNPC"}, 3}, {{"REQUESTEDITSHOP"}, 3}, {{"REQUESTEDITSPELL"}, 3},
        {{"EDITITEM", "1"}, 3}, {{"EDITNPC", "1"}, 3}, {{"EDITSHOP", "1"}, 3}, {{"EDITSPELL", "1"}, 3},
        {{"SAVEITEM", "9", "Stick", "3", "1", "5", "0", "0"}, 3},
        {{"SAVENPC", "9", "Rat", "Squeak", "4", "10", "0", "3", "2", "0", "0", "1", "1", "1", "1"}, 3},
        {shop, 3},
        {{"SAVESPELL", "9", "Spark", "0", "1", "3", "5", "0", "0"}, 3},
        {{"SETACCESS", "Victim", "1"}, 4}, {{"KICKPLAYER", "Victim"}, 1}, {{"BANDESTROY"}, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request[0]);
        int below = 0;  // level 0 is also the one just below level 1: asked once
        for (int level : {0, row.level - 1}) {
            if (level < 0 || (level == 0 && row.level == 1 && below++ > 0)) continue;
            const std::string before = Db();
            at[level]->Send(row.request);
            EXPECT_TRUE(Refused(*at[level])) << "level " << level;
            EXPECT_EQ(Before(*watcher), std::vector<std::string>{}) << "level " << level;
            EXPECT_EQ(Db(), before) << "level " << level;
        }
        TestClient& admin = *at[row.level];
        Drain(admin, 20);
        const std::string before = Db();
        admin.Send(row.request);
        const std::string name = row.request[0];
        const auto first = admin.Next();
        ASSERT_TRUE(first) << "no answer at the minimum level";
        const std::string reply = Readable(*first);
        if (name == "REQUESTLOCATION") { EXPECT_TRUE(reply.starts_with("playermsg|Map: 1, X: ")) << reply; }
        if (name == "REQUESTEDITMAP") { EXPECT_EQ(reply, "editmap"); }
        if (name == "REQUESTEDITITEM") { EXPECT_EQ(reply, "itemeditor"); }
        if (name == "REQUESTEDITNPC") { EXPECT_EQ(reply, "npceditor"); }
        if (name == "REQUESTEDITSHOP") { EXPECT_EQ(reply, "shopeditor"); }
        if (name == "REQUESTEDITSPELL") { EXPECT_EQ(reply, "spelleditor"); }
        if (name.starts_with("EDIT")) {
            std::string lower = name.substr(4);
            for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
            EXPECT_EQ(NameOf(reply), "edit" + lower);
            EXPECT_EQ(Split(reply)[1], "1");
        }
        if (name == "WARPMETO" || name == "WARPTO") {
            EXPECT_EQ(NameOf(reply), "checkformap");
            if (name == "WARPTO") { EXPECT_EQ(Split(reply)[1], "2"); }
            admin.Send({"needmap", "yes"});
            EXPECT_TRUE(admin.Until("mapdone"));
            if (name == "WARPTO") {  // back with the others
                admin.Send({"WARPTO", "1"});
                TakeMap(admin);
            }
        }
        if (name == "WARPTOME") {
            EXPECT_EQ(reply, "playermsg|Watcher has been warped to you.|10");
            EXPECT_TRUE(TakeMap(*watcher).has_value());
        }
        if (name == "SETSPRITE") { EXPECT_TRUE(watcher->Until("playerdata")); }
        if (name == "mapreport") { EXPECT_TRUE(reply.starts_with("playermsg|Maps: ")) << reply; }
        if (name == "MAPRESPAWN") { EXPECT_TRUE(watcher->Until("spawnnpc")); }
        if (name == "SETMOTD") {
            EXPECT_EQ(Readable(*watcher->Until("playermsg")), "playermsg|MOTD changed to: Welcome back|10");
            EXPECT_NE(Db().find("Welcome back"), std::string::npos);
        }
        if (name == "BANLIST") { EXPECT_EQ(reply, "playermsg|Nobody is banned.|14"); }
        if (name == "MAPDATA") {
            EXPECT_EQ(NameOf(reply), "checkformap");
            const auto check = watcher->Until("checkformap");
            ASSERT_TRUE(check);
            EXPECT_EQ(Split(Readable(*check))[2], std::to_string(std::stoi(mapFields[3]) + 1));
            watcher->Send({"needmap", "yes"});
            EXPECT_TRUE(watcher->Until("mapdone"));
            admin.Send({"needmap", "no"});
            EXPECT_TRUE(admin.Until("mapdone"));
        }
        if (name.starts_with("SAVE")) {
            std::string lower = name.substr(4);
            for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
            const auto update = watcher->Until("update" + lower);
            ASSERT_TRUE(update);
            EXPECT_EQ(Split(Readable(*update))[1], "9");
            EXPECT_EQ(Split(Readable(*update))[2], row.request[2]);
        }
        if (name == "SETACCESS") {
            EXPECT_EQ(reply, "playermsg|Access of Victim set to 1.|10");
            EXPECT_EQ(Readable(*victim->Until("playermsg")), "playermsg|Your access level is now 1.|10");
        }
        if (name == "KICKPLAYER") {
            // The victim is now level 1, the kicker level 1: not below. A level 2 kicks.
            EXPECT_EQ(reply, "playermsg|You cannot do that to a player of your level or above.|12");
            at[2]->Send(row.request);
            EXPECT_EQ(Readable(*victim->Until("alertmsg")), "alertmsg|You have been kicked by Lev2.");
            EXPECT_TRUE(victim->WaitClosed());
        }
        if (name == "BANDESTROY") { EXPECT_EQ(reply, "playermsg|Ban list destroyed.|10"); }
        const bool changes = name.starts_with("WARP") || name.starts_with("SET") || name.starts_with("SAVE") ||
                             name == "MAPDATA" || name == "MAPRESPAWN" || name == "KICKPLAYER" || name == "BANDESTROY";
        if (changes) { EXPECT_NE(Db(), before) << "the audit trail has the change"; }
        // The others' broadcasts are left waiting: Refused reads past them.
        if (victim->Connected()) Drain(*victim, 20);
        Drain(*watcher);
    }

    std::string audit;
    EXPECT_EQ(server.RunOnce({"--audit", "3"}, &audit), 0);
    EXPECT_NE(audit.find("accLev4 (Lev4)  BANDESTROY"), std::string::npos) << audit;
    EXPECT_NE(audit.find("accLev2 (Lev2)  KICKPLAYER Victim"), std::string::npos) << audit;
    EXPECT_NE(audit.find("SETACCESS Victim"), std::string::npos) << audit;
}

TEST_F(Admin, SetAccessReachesOnlyBelowTheSendersLevel)
{
    auto admin = Join("Boss", 4);
    auto other = Join("Peer", 4);
    auto low = Join("Low", 0);
    Drain(*admin);
    const std::string before = Db();
    const std::string refused = "playermsg|You cannot set an access level as high as your own.|12";
    EXPECT_EQ(Ask(*admin, {"SETACCESS", "Low", "4"}), refused);   // up to its own level
    EXPECT_EQ(Ask(*admin, {"SETACCESS", "Low", "9"}), "playermsg|The access level must be 0 to 4.|12");
    EXPECT_EQ(Ask(*admin, {"SETACCESS", "Peer", "0"}), refused);  // a target of its own level
    EXPECT_EQ(Ask(*admin, {"SETACCESS", "Boss", "3"}), refused);  // itself
    EXPECT_EQ(Ask(*admin, {"SETACCESS", "Nobody", "1"}), "playermsg|There is no character of that name.|12");
    EXPECT_EQ(Db(), before);
}

// A mapper's warps, one after another, are one line of the audit trail that counts them.
TEST_F(Admin, AMappersWarpsFoldIntoOneLineOfTheAudit)
{
    auto mapper = Join("Maker", 2);
    Drain(*mapper);
    for (int k = 0; k < 20; ++k) {
        mapper->Send({"WARPTO", k % 2 ? "1" : "2"});
        TakeMap(*mapper);
    }
    std::string out;
    EXPECT_EQ(server.RunOnce({"--audit", "50"}, &out), 0);
    int warps = 0;
    for (std::size_t at = out.find("WARPTO"); at != std::string::npos; at = out.find("WARPTO", at + 1)) ++warps;
    EXPECT_EQ(warps, 1) << out;
    EXPECT_NE(out.find("WARPTO 1 (the last of 20 like it since "), std::string::npos) << out;
}

TEST_F(Admin, ABanHoldsAcrossARestart)
{
    auto admin = Join("Judge", 2, "127.0.3.1");
    auto victim = Join("Rogue", 0, "127.0.3.2");
    Drain(*admin);
    admin->Send({"BANPLAYER", "Rogue"});
    EXPECT_EQ(Readable(*victim->Until("alertmsg")), "alertmsg|You have been banned by Judge.");
    EXPECT_TRUE(victim->WaitClosed());
    Drain(*admin);
    EXPECT_EQ(Ask(*admin, {"BANLIST"}), "playermsg|1: account accrogue (by accJudge)|14");
    admin->Close();
    server.Stop();
    ASSERT_TRUE(server.Start());
    TestClient again(server.Port());
    EXPECT_EQ(Ask(again, {"login", "accRogue", "pw", "3", "0", "3"}), Alert("You are banned from this server."));
    std::string out;
    EXPECT_EQ(server.RunOnce({"--audit"}, &out), 0);
    EXPECT_NE(out.find("BANPLAYER Rogue: account accRogue, address 127.0.3.2"), std::string::npos) << out;
}

TEST_F(Admin, ABanSparesAnAddressOthersShareAndTheCommandLineLiftsIt)
{
    auto judge = Join("Judge", 2, "127.0.3.1");
    auto rogue = Join("Rogue", 0, "127.0.3.1");  // the administrator's own machine
    auto cheat = Join("Cheat", 0, "127.0.3.9");  // alone on its address
    MakeAccount("accFriend");
    MakeAccount("accOther");
    Drain(*judge);

    // The shared address stays open, and the administrator is told so.
    judge->Send({"BANPLAYER", "Rogue"});
    EXPECT_TRUE(rogue->WaitClosed());
    TestClient friendly(server.Port(), "127.0.3.1");
    EXPECT_EQ(NameOf(Ask(friendly, {"login", "accFriend", "pw", "3", "0", "3"})), "allchars");
    EXPECT_EQ(Ask(friendly, {"login", "accRogue", "pw", "3", "0", "3"}), Alert("You are banned from this server."));
    bool told = false;
    for (int k = 0; k < 3 && !told; ++k)
        told = Readable(judge->Until("playermsg", nullptr, 1000).value_or("")) ==
            "playermsg|The account accRogue is banned. Its address 127.0.3.1 is not: other players in the game share it.|14";
    EXPECT_TRUE(told);

    // An address nobody else plays from is banned with the account.
    judge->Send({"BANPLAYER", "Cheat"});
    EXPECT_TRUE(cheat->WaitClosed());
    Drain(*judge);
    TestClient there(server.Port(), "127.0.3.9");
    EXPECT_EQ(Ask(there, {"login", "accOther", "pw", "3", "0", "3"}), Alert("You are banned from this server."));

    // The command line lists the bans and lifts them while the server runs on the database.
    std::string out;
    EXPECT_EQ(server.RunOnce({"--bans"}, &out), 0);
    EXPECT_EQ(out,
        "account accrogue (by accJudge)\n"
        "account acccheat (by accJudge)\n"
        "address 127.0.3.9 (by accJudge)\n");
    EXPECT_EQ(server.RunOnce({"--unban", "127.0.3.9"}, &out), 0);
    EXPECT_EQ(out, "The ban of '127.0.3.9' is lifted.\n");
    EXPECT_EQ(NameOf(Ask(there, {"login", "accOther", "pw", "3", "0", "3"})), "allchars");
    EXPECT_EQ(server.RunOnce({"--unban", "ACCROGUE"}), 0);  // an account in any letter case
    TestClient back(server.Port(), "127.0.3.1");
    EXPECT_EQ(NameOf(Ask(back, {"login", "accRogue", "pw", "3", "0", "3"})), "allchars");
    EXPECT_EQ(server.RunOnce({"--unban", "accRogue"}, &out), 1);
    EXPECT_NE(out.find("no account or address 'accRogue' is banned"), std::string::npos) << out;
    EXPECT_EQ(server.RunOnce({"--bans"}, &out), 0);
    EXPECT_EQ(out, "account acccheat (by accJudge)\n");
}

TEST_F(Admin, AChangeOfLevelReachesEverySessionOfTheAccountAtOnce)
{
    auto boss = Join("Boss", 4);
    // A developer plays its second character; the change names its first.
    MakeAccount("accDev", 3);
    TestClient dev(server.Port(), NextAddress());
    ASSERT_EQ(NameOf(Ask(dev, {"login", "accDev", "pw", "3", "0", "3"})), "allchars");
    ASSERT_EQ(NameOf(Ask(dev, {"addchar", "DevA", "0", "0", "1"})), "allchars");
    ASSERT_EQ(NameOf(Ask(dev, {"addchar", "DevB", "0", "0", "2"})), "allchars");
    dev.Send({"usechar", "2"});
    ASSERT_TRUE(dev.Until("checkformap"));
    dev.Send({"needmap", "yes"});
    ASSERT_TRUE(dev.Until("ingame"));
    Drain(dev);
    EXPECT_EQ(NameOf(Ask(dev, {"REQUESTEDITITEM"})), "itemeditor");
    // Another developer waits on the character screens.
    MakeAccount("accWait", 3);
    TestClient waiting(server.Port(), NextAddress());
    ASSERT_EQ(NameOf(Ask(waiting, {"login", "accWait", "pw", "3", "0", "3"})), "allchars");
    ASSERT_EQ(NameOf(Ask(waiting, {"addchar", "Waiter", "0", "0", "1"})), "allchars");
    Drain(*boss);

    boss->Send({"SETACCESS", "DevA", "0"});
    EXPECT_EQ(Readable(boss->Until("playermsg").value_or("")), "playermsg|Access of DevA set to 0.|10");
    EXPECT_EQ(Readable(dev.Until("playermsg").value_or("")), "playermsg|Your access level is now 0.|10");
    dev.Send({"REQUESTEDITITEM"});
    EXPECT_TRUE(Refused(dev));
    boss->Send({"SETACCESS", "Waiter", "0"});
    EXPECT_EQ(Readable(boss->Until("playermsg").value_or("")), "playermsg|Access of Waiter set to 0.|10");
    waiting.Send({"usechar", "1"});
    ASSERT_TRUE(waiting.Until("checkformap"));
    waiting.Send({"needmap", "yes"});
    ASSERT_TRUE(waiting.Until("ingame"));
    waiting.Send({"REQUESTEDITITEM"});
    EXPECT_TRUE(Refused(waiting));

    // A change made on the database by --grant-access counts at the next privileged request.
    auto third = Join("Third", 3);
    Drain(*third);
    EXPECT_EQ(NameOf(Ask(*third, {"REQUESTEDITITEM"})), "itemeditor");
    ASSERT_EQ(server.RunOnce({"--grant-access", "accThird", "0"}), 0);
    third->Send({"REQUESTEDITITEM"});
    EXPECT_TRUE(Refused(*third));
    // ... and upwards as well.
    ASSERT_EQ(server.RunOnce({"--grant-access", "accThird", "3"}), 0);
    third->Send({"REQUESTEDITITEM"});
    EXPECT_TRUE(third->Until("itemeditor"));
}

TEST_F(Admin, NegativeAmountsInDefinitionsAreRefused)
{
    auto dev = Join("Dev", 3);
    auto other = Join("Other", 0);
    Drain(*dev);
    Drain(*other);
    // Fields after the name and number: item Name Pic Type Data1 Data2 Data3; NPC Name AttackSay
    // Sprite SpawnSecs Behavior Range DropChance DropItem DropItemValue ...; spell Name ClassReq
    // LevelReq Type Data1 Data2 Data3. Item 2 is a sword: Data1 its durability, Data2 its strength.
    const struct {
        const char *edit, *save, *what;
        std::size_t field;
    } rows[] = {
        {"EDITITEM", "SAVEITEM", "durability", 5},
        {"EDITITEM", "SAVEITEM", "strength", 6},
        {"EDITITEM", "SAVEITEM", "Data3", 7},
        {"EDITNPC", "SAVENPC", "drop chance", 8},
        {"EDITNPC", "SAVENPC", "drop amount", 10},
        {"EDITSPELL", "SAVESPELL", "power", 6},
        {"EDITSPELL", "SAVESPELL", "Data2", 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.save) + " " + row.what);
        auto fields = Split(Ask(*dev, {row.edit, "2"}));
        ASSERT_GT(fields.size(), row.field);
        fields[0] = row.save;
        fields[row.field] = "-5";
        const std::string before = Db();
        const std::string answer = Ask(*dev, fields);
        EXPECT_NE(answer.find("was not saved: it does not fit."), std::string::npos) << answer;
        EXPECT_TRUE(other->Quiet(50));
        EXPECT_EQ(Db(), before);
    }
}

TEST_F(Admin, AMalformedMapIsRefusedAndAGoodOneReachesThePlayersOnTheMap)
{
    auto mapper = Join("Maker", 2);
    auto other = Join("Walker", 0);
    Drain(*mapper);
    Drain(*other);
    mapper->Send({"WARPTO", "1"});
    auto good = Split(TakeMap(*mapper).value_or(""));
    ASSERT_EQ(good.size(), 1555u);
    good[0] = "MAPDATA";
    Drain(*mapper);
    Drain(*other);
    const int revision = std::stoi(good[3]);
    // Fields: 1 map number, 2 name, 3 revision, 4 moral, 5..8 neighbours, 9 music, 10 boot map,
    // 11 boot x, 12 boot y, 13 shop, then 8 per tile (type at +4, data1 at +5), then the NPCs.
    const std::size_t tile0 = 14;
    const struct {
        const char* what;
        std::size_t field;
        std::string value;  // empty with cut: the message ends before this field
        bool cut = false;
    } bad[] = {
        {"another map's number", 1, "2"},
        {"a name too long", 2, std::string(21, 'x')},
        {"a blank name (a world folder cannot hold it)", 2, "   "},
        {"an empty name", 2, ""},
        {"text for a number", 4, "safe"},
        {"a Byte over 255", 4, "256"},
        {"a moral not known", 4, "2"},
        {"an Integer over 32767", 5, "40000"},
        {"a neighbour beyond the maps", 6, "1001"},
        {"a neighbour with no map", 7, "999"},
        {"a boot point on no map", 10, "999"},
        {"a boot x off the map", 11, "16"},
        {"a negative ground", tile0, "-1"},
        {"a tile type not known", tile0 + 4, "7"},
        {"a warp to no map", tile0 + 4, "2"},
        {"a fraction", tile0 + 1, "1.5"},
        {"the last NPC missing", 1553, "", true},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.what);
        auto request = good;
        if (b.cut) request.resize(b.field + 1);
        else request[b.field + 0] = b.value;
        if (std::string(b.what) == "a warp to no map") request[tile0 + 5] = "999";
        const std::string before = Db();
        EXPECT_EQ(Ask(*mapper, request), "playermsg|The map was not saved: it does not fit.|12");
        EXPECT_TRUE(other->Quiet(50));
        EXPECT_EQ(Db(), before);
    }

    // A painted tile: stored with the revision raised, and offered to the other player again.
    good[tile0] = "42";
    mapper->Send(good);
    const auto check = other->Until("checkformap");
    ASSERT_TRUE(check);
    EXPECT_EQ(Readable(*check), "checkformap|1|" + std::to_string(revision + 1));
    other->Send({"needmap", "yes"});
    std::vector<std::string> seen;
    other->Until("mapdone", &seen);
    bool painted = false;
    for (const auto& m : seen)
        if (NameOf(m) == "mapdata") painted = Split(Readable(m))[tile0] == "42";
    EXPECT_TRUE(painted);

    // It survives a restart.
    mapper->Close();
    other->Close();
    server.Stop();
    ASSERT_TRUE(server.Start());
    TestClient again(server.Port());
    EXPECT_EQ(NameOf(Ask(again, {"login", "accWalker", "pw", "3", "0", "3"})), "allchars");
    again.Send({"usechar", "1"});
    EXPECT_EQ(Readable(*again.Until("checkformap")), "checkformap|1|" + std::to_string(revision + 1));
}

TEST_F(Admin, EachDefinitionSavedBackUnchangedStoresTheSameRecord)
{
    auto dev = Join("Dev", 3);
    auto other = Join("Other", 0);
    Drain(*dev);
    Drain(*other);
    const struct {
        const char *edit, *save, *update, *table;
    } kinds[] = {
        {"EDITITEM", "SAVEITEM", "updateitem", "items"},
        {"EDITNPC", "SAVENPC", "updatenpc", "npcs"},
        {"EDITSHOP", "SAVESHOP", "updateshop", "shops"},
        {"EDITSPELL", "SAVESPELL", "updatespell", "spells"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.save);
        const std::string beforeTable = Dump(server.DatabasePath(), k.table) + Dump(server.DatabasePath(), "shop_offers");
        auto fields = Split(Ask(*dev, {k.edit, "1"}));
        ASSERT_GT(fields.size(), 3u);
        fields[0] = k.save;
        dev->Send(fields);
        const auto update = other->Until(k.update);
        ASSERT_TRUE(update);
        EXPECT_EQ(Split(Readable(*update))[1], "1");
        EXPECT_EQ(Dump(server.DatabasePath(), k.table) + Dump(server.DatabasePath(), "shop_offers"), beforeTable);
        // And a bad one stores nothing.
        fields.back() = "x";
        const std::string before = Db();
        dev->Send(fields);
        EXPECT_TRUE(NameOf(*dev->Until("playermsg")) == "playermsg");
        EXPECT_EQ(Db(), before);
        Drain(*dev);
    }
}

TEST_F(Admin, AMapperWarpingToANumberWithoutAMapCreatesItAndOthersCanBeLedThere)
{
    auto mapper = Join("Maker", 2);
    auto walker = Join("Walker", 0);
    Drain(*mapper);
    Drain(*walker);
    // Below the mapper's level nothing is made; numbers outside 1..1000 are no map.
    walker->Send({"WARPTO", "20"});
    EXPECT_TRUE(Refused(*walker));
    for (const char* number : {"0", "1001", "-3", "x", ""})
        EXPECT_EQ(Ask(*mapper, {"WARPTO", number}), "playermsg|There is no such map.|12") << number;
    // Map 20: made empty, stored with its own revision, and the mapper stands on it.
    mapper->Send({"WARPTO", "20"});
    auto made = Split(TakeMap(*mapper).value_or(""));
    ASSERT_EQ(made.size(), 1555u);
    EXPECT_EQ(made[1], "20");
    EXPECT_EQ(made[2], "Map 20");
    Drain(*mapper);
    // Named in the editor and saved as any map.
    made[0] = "MAPDATA";
    made[2] = "Meadow";
    mapper->Send(made);
    const auto offered = mapper->Until("checkformap");
    ASSERT_TRUE(offered);
    const std::string meadow = Readable(*offered);
    EXPECT_EQ(meadow, "checkformap|20|" + std::to_string(std::stoll(made[3]) + 1));
    mapper->Send({"needmap", "no"});
    mapper->Until("mapdone");
    Drain(*mapper);
    mapper->Send({"mapreport"});
    std::vector<std::string> report;
    mapper->Until("none", &report, 300);
    EXPECT_TRUE(std::any_of(report.begin(), report.end(), [](const std::string& m) {
        return Readable(m) == ChatLineOf("20: Meadow");
    }));

    // Back on Brindle, warps to map 20 painted around the walker (on the boot point, 7 7).
    mapper->Send({"WARPTO", "1"});
    auto brindle = Split(TakeMap(*mapper).value_or(""));
    ASSERT_EQ(brindle.size(), 1555u);
    brindle[0] = "MAPDATA";
    const std::size_t tile0 = 14;
    for (const auto& [x, y] : {std::pair{7, 6}, std::pair{7, 8}, std::pair{6, 7}, std::pair{8, 7}}) {
        const std::size_t at = tile0 + 8 * static_cast<std::size_t>(y * 16 + x);
        ASSERT_EQ(brindle[at + 4], "0");
        brindle[at + 4] = "2";  // a warp to map 20, tile (3, 4)
        brindle[at + 5] = "20";
        brindle[at + 6] = "3";
        brindle[at + 7] = "4";
    }
    Drain(*walker);
    mapper->Send(brindle);
    ASSERT_TRUE(walker->Until("checkformap"));
    walker->Send({"needmap", "yes"});
    ASSERT_TRUE(walker->Until("mapdone"));
    // The walker steps onto one of them (an NPC may stand on another) and arrives on map 20.
    bool arrived = false;
    for (const int dir : {0, 1, 2, 3}) {
        Drain(*walker);
        walker->Send({"playermove", std::to_string(dir), "1"});
        const auto check = walker->Until("checkformap");
        ASSERT_TRUE(check);
        if (Readable(*check) == meadow) {
            walker->Send({"needmap", "yes"});
            std::vector<std::string> seen;
            ASSERT_TRUE(walker->Until("mapdone", &seen));
            arrived = std::any_of(seen.begin(), seen.end(), [](const std::string& m) {
                return Split(Readable(m)).size() > 2 && Split(Readable(m))[0] == "mapdata" && Split(Readable(m))[2] == "Meadow";
            });
            break;
        }
        walker->Send({"needmap", "no"});
        walker->Until("mapdone");
        QThread::msleep(450);
    }
    EXPECT_TRUE(arrived);

    // It lasts, and the audit trail has it.
    mapper->Close();
    walker->Close();
    server.Stop();
    std::string out;
    EXPECT_EQ(server.RunOnce({"--audit"}, &out), 0);
    EXPECT_NE(out.find("WARPTO 20: created map 20"), std::string::npos) << out;
    ASSERT_TRUE(server.Start());
    TestClient again(server.Port());
    EXPECT_EQ(NameOf(Ask(again, {"login", "accWalker", "pw", "3", "0", "3"})), "allchars");
    again.Send({"usechar", "1"});
    const auto back = again.Until("checkformap");
    ASSERT_TRUE(back);
    EXPECT_EQ(Readable(*back), meadow);

    // The world as edited in the game, exported: map 20 and the warps to it. The check finds
    // what the painting did: the start is walled in by warps to map 20, which has no way back.
    QTemporaryDir folder;
    const QString exported = folder.filePath("world");
    ASSERT_EQ(server.RunOnce({"--export-world", exported}, &out), 0) << out;
    QFile brindleFile(exported + "/maps/001-brindle.txt");
    ASSERT_TRUE(brindleFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(brindleFile.readAll().contains("warp=20,3,4"));
    EXPECT_TRUE(QFile::exists(exported + "/maps/020-meadow.txt"));
    EXPECT_EQ(server.RunOnce({"--check-world", exported}, &out), 1);
    EXPECT_NE(out.find("maps/002-martas-store.txt:2: map 2 cannot be reached on foot from the start on map 1"),
        std::string::npos) << out;
    EXPECT_EQ(out.find("map 20 cannot be reached"), std::string::npos) << out;
}

TEST_F(Admin, TheWorldTravelsAsTextFilesBothWays)
{
    QTemporaryDir folder;
    const QString first = folder.filePath("first"), second = folder.filePath("second");
    std::string out;
    // A new database's world, exported, passes the check.
    ASSERT_EQ(server.RunOnce({"--export-world", first}, &out), 0) << out;
    EXPECT_EQ(server.RunOnce({"--check-world", first}, &out), 0) << out;
    // A database made from the export exports the same files, byte for byte.
    ASSERT_EQ(server.RunOnce({"--db", folder.filePath("other.db"), "--world", first, "--export-world", second}, &out), 0) << out;
    const auto files = [](const QString& root) {
        std::map<std::string, QByteArray> all;
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) all[QDir(root).relativeFilePath(path).toStdString()] = file.readAll();
        }
        return all;
    };
    const auto written = files(first);
    EXPECT_EQ(written.size(), 15u);  // five record files, the message of the day and nine maps
    EXPECT_TRUE(written == files(second));
    // --world fills a new database only.
    EXPECT_NE(server.RunOnce({"--world", first}, &out), 0);
    EXPECT_NE(out.find("already holds a world"), std::string::npos) << out;
    // A broken folder: each error as FILE:LINE: text, and a failing status.
    QFile items(first + "/items.txt");
    ASSERT_TRUE(items.open(QIODevice::Append));
    items.write("item 40\n  name Lost Ring\n  type none\n");
    items.close();
    EXPECT_EQ(server.RunOnce({"--check-world", first}, &out), 1);
    EXPECT_NE(out.find("items.txt:"), std::string::npos);
    EXPECT_NE(out.find(": item 40 (Lost Ring) cannot be obtained in play"), std::string::npos) << out;
    EXPECT_EQ(server.RunOnce({"--check-world", folder.filePath("nowhere")}, &out), 1);
    EXPECT_NE(out.find("classes.txt: file is missing"), std::string::npos) << out;
}

TEST_F(Admin, ANewcomerIsGreetedWithTheWorldsMessageOfTheDayWhichMotdChanges)
{
    // Enters with a new character; the chat lines of the entry, readable.
    const auto enter = [&](TestClient& c, const std::string& name) {
        EXPECT_EQ(Ask(c, {"newaccount", "acc" + name, "pw"}), Alert("Your account has been created!"));
        EXPECT_EQ(NameOf(Ask(c, {"login", "acc" + name, "pw", "3", "0", "3"})), "allchars");
        EXPECT_EQ(NameOf(Ask(c, {"addchar", name, "0", "0", "1"})), "allchars");
    };
    const auto lines = [](TestClient& c) {
        std::vector<std::string> seen, chat;
        c.Send({"usechar", "1"});
        EXPECT_TRUE(c.Until("checkformap", &seen));
        c.Send({"needmap", "yes"});
        EXPECT_TRUE(c.Until("ingame", &seen));
        for (const auto& m : seen)
            if (NameOf(m) == "playermsg") chat.push_back(Readable(m));
        return chat;
    };
    TestClient newcomer(server.Port());
    enter(newcomer, "Newbie");
    const auto greeting = lines(newcomer);
    ASSERT_EQ(greeting.size(), 3u) << ::testing::PrintToString(greeting);
    EXPECT_EQ(greeting[0].rfind("playermsg|MOTD: Welcome to Orvane Online! Arrow keys walk", 0), 0u);
    EXPECT_EQ(greeting[1].rfind("playermsg|You start armed, a Mage with Firebolt.", 0), 0u);
    EXPECT_EQ(greeting[2].rfind("playermsg|North, Whisperwood's wolves suit level 3", 0), 0u);
    // A step away from the start, and the next entry is no first one: the first line only.
    bool stepped = false;
    for (const int dir : {1, 0, 2, 3}) {
        newcomer.Send({"playermove", std::to_string(dir), "1"});
        // A refused step is answered with the place kept (and costs no pace); a step taken is not.
        const auto seen = Before(newcomer);
        if (std::none_of(seen.begin(), seen.end(), [](const std::string& m) { return NameOf(m) == "playerxy"; })) {
            stepped = true;
            break;
        }
    }
    ASSERT_TRUE(stepped);
    newcomer.Close();
    TestClient back(server.Port());
    EXPECT_EQ(NameOf(Ask(back, {"login", "accNewbie", "pw", "3", "0", "3"})), "allchars");
    EXPECT_EQ(lines(back), std::vector<std::string>{greeting[0]});
    // "/motd" replaces it, greeting included.
    auto mapper = Join("Motder", 2);
    Drain(*mapper);
    mapper->Send({"SETMOTD", "Brindle holds a fair today."});
    EXPECT_TRUE(mapper->Until("playermsg"));
    TestClient later(server.Port());
    enter(later, "Latecomer");
    EXPECT_EQ(lines(later), std::vector<std::string>{"playermsg|MOTD: Brindle holds a fair today.|10"});
}

}  // namespace
}  // namespace orv::test
