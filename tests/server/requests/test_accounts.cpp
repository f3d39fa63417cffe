// Accounts and characters through the real server: every refusal is an alert a player reads, and
// nothing changes before a login.
#include <QThread>

#include "server_fixture.h"

namespace orv::test {
namespace {

using ServerAccounts = ServerTest;

// Each refusal is an alert with the exact text a player reads, so these checks compare whole
// replies, not just their kind.
TEST_F(ServerAccounts, AnAccountIsCreatedLoggedIntoAndDeleted)
{
    TestClient c(server.Port());
    EXPECT_EQ(Ask(c, {"newaccount", "Ann", "pw1"}), Alert("Your account has been created!"));
    // "aNN" collides with "Ann", so account names are compared without regard to letter case.
    EXPECT_EQ(Ask(c, {"newaccount", "aNN", "pw2"}), Alert("Sorry, that account name is already taken."));
    // The byte 0xE9 lies above 127, so the name is refused as high ASCII before any other check.
    EXPECT_EQ(Ask(c, {"newaccount", "Jos\xe9", "pw"}), Alert("You cannot use high ascii chars in your name, please reenter."));
    // Twenty-one characters is one past the 20 allowed for a password.
    EXPECT_EQ(Ask(c, {"newaccount", "Bob", std::string(21, 'p')}), Alert("A password may have at most 20 characters."));
    EXPECT_EQ(Ask(c, {"newaccount"}), Alert("Please enter an account name and a password."));
    EXPECT_EQ(Ask(c, {"login", "ann", "pw2", "3", "0", "3"}), Alert("Wrong account name or password."));
    // A wrong password and an unknown account get the same alert, so the reply does not show which
    // names exist.
    EXPECT_EQ(Ask(c, {"login", "nobody", "pw1", "3", "0", "3"}), Alert("Wrong account name or password."));
    // The login succeeds in any letter case, and the reply lists three empty slots, each as empty
    // name and class with level 0.
    EXPECT_EQ(Ask(c, {"login", "ANN", "pw1", "3", "0", "3"}), "allchars|||0|||0|||0");
    EXPECT_EQ(Ask(c, {"delaccount", "Ann", "pw2"}), Alert("Wrong account name or password."));
    EXPECT_EQ(Ask(c, {"delaccount", "Ann", "pw1"}), Alert("Your account has been deleted."));
    EXPECT_EQ(Ask(c, {"login", "Ann", "pw1", "3", "0", "3"}), Alert("Wrong account name or password."));
    // Once the account is deleted its name is free again, in any case.
    EXPECT_EQ(Ask(c, {"newaccount", "ann", "pw3"}), Alert("Your account has been created!"));
}

// Past an address's allowance of new accounts, a taken name and a free one get the same answer,
// and trying taken names spends the allowance as making accounts does.
TEST_F(ServerAccounts, TakenNamesCannotBeToldPastTheAllowanceOfNewAccounts)
{
    // Owner and prober connect from different loopback addresses, so the owner's new account does
    // not spend the prober's allowance.
    TestClient owner(server.Port(), "127.0.0.5");
    ASSERT_EQ(Ask(owner, {"newaccount", "Ann", "pw"}), Alert("Your account has been created!"));
    const std::string tooMany = Alert("Too many new accounts from your address. Please try again later.");
    TestClient prober(server.Port(), "127.0.0.6");
    int taken = 0;
    // The bound of 10 ends the loop if no limit is ever reached; taken counts the tries answered
    // with anything other than tooMany.
    for (int k = 0; k < 10 && Ask(prober, {"newaccount", "Ann", "pw"}) != tooMany; ++k) ++taken;
    // Five tries of a taken name use up the allowance, just as five new accounts would.
    EXPECT_EQ(taken, 5) << "taken names are tried without limit";
    EXPECT_EQ(Ask(prober, {"newaccount", "Ann", "pw"}), tooMany);
    EXPECT_EQ(Ask(prober, {"newaccount", "FreeName", "pw"}), tooMany);
}

TEST_F(ServerAccounts, AnotherVersionOfTheGameIsRefused)
{
    TestClient c(server.Port());
    Register(c, "Ann");
    EXPECT_EQ(Ask(c, {"login", "Ann", "pw", "3", "0", "2"}),
        Alert("Your game is version 3.0.2, but this server needs version 3.0.3. Please get the new version of the game."));
    // With no version fields sent, the alert shows ?.?.? in their place.
    EXPECT_EQ(Ask(c, {"login", "Ann", "pw"}),
        Alert("Your game is version ?.?.?, but this server needs version 3.0.3. Please get the new version of the game."));
}

TEST_F(ServerAccounts, AnAccountHasOneSessionAtATime)
{
    TestClient first(server.Port());
    Register(first, "Ann");
    TestClient second(server.Port());
    // The first client is still logged in, so both logging in and deleting are refused on the
    // second.
    EXPECT_EQ(Ask(second, {"login", "Ann", "pw", "3", "0", "3"}), Alert("This account is already logged in."));
    EXPECT_EQ(Ask(second, {"delaccount", "Ann", "pw"}), Alert("That account is in use. Log out of it first."));
    first.Close();
    // The server notices the closed connection a moment later.
    std::string reply;
    // Polls up to 50 times, 50 ms apart (about 2.5 s), until the server has dropped the first
    // session.
    for (int k = 0; k < 50 && NameOf(reply) != "allchars"; ++k) {
        reply = Ask(second, {"login", "Ann", "pw", "3", "0", "3"});
        // Sleeps only after a refusal, so a successful login leaves the loop at once.
        if (NameOf(reply) != "allchars") QThread::msleep(50);
    }
    EXPECT_EQ(reply, "allchars|||0|||0|||0");
}

TEST_F(ServerAccounts, RepeatedFailedLoginsSlowDown)
{
    TestClient c(server.Port());
    ASSERT_EQ(Ask(c, {"newaccount", "Ann", "pw"}), Alert("Your account has been created!"));
    // Three wrong passwords in a row bring on the wait.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Ask(c, {"login", "Ann", "bad", "3", "0", "3"}), Alert("Wrong account name or password."));
    // Even the right password waits now; a mistyped pair of tries never came this far.
    EXPECT_EQ(Ask(c, {"login", "Ann", "pw", "3", "0", "3"}), Alert("Too many failed attempts. Please wait 1 second and try again."));
    // 1100 ms is just past the one second the alert names.
    QThread::msleep(1100);
    EXPECT_EQ(Ask(c, {"login", "Ann", "pw", "3", "0", "3"}), "allchars|||0|||0|||0");
}

TEST_F(ServerAccounts, CharacterRulesAndTheThreeSlots)
{
    TestClient c(server.Port());
    Register(c, "Ann");
    struct Refusal {
        std::vector<std::string> request;
        std::string text;
    };
    // Each row is a request that must be refused with that text; the rows include names with
    // spaces, over-long, high-ASCII and blank names, bad sex, class and slot numbers, and empty
    // slots.
    const Refusal refusals[] = {
        {{"addchar", "Zed Lee", "0", "0", "1"}, "A character name cannot contain spaces."},
        {{"addchar", std::string(21, 'z'), "0", "0", "1"}, "A name may have at most 20 characters."},
        {{"addchar", "Jos\xe9", "0", "0", "1"}, "You cannot use high ascii chars in your name, please reenter."},
        {{"addchar", "  ", "0", "0", "1"}, "Please enter a name."},
        {{"addchar", "Zed", "2", "0", "1"}, "Please choose male or female."},
        {{"addchar", "Zed", "0", "3", "1"}, "Please choose one of the classes offered."},
        {{"addchar", "Zed", "0", "-1", "1"}, "Please choose one of the classes offered."},
        {{"addchar", "Zed", "0", "0", "0"}, "Please choose one of the three character slots."},
        {{"addchar", "Zed", "0", "0", "4"}, "Please choose one of the three character slots."},
        {{"addchar", "Zed", "0", "0"}, "Please choose one of the three character slots."},
        {{"addchar"}, "Please enter a name for your character."},
        {{"delchar", "2"}, "There is no character in this slot."},
        {{"usechar", "1"}, "There is no character in this slot. Create one first."},
        {{"usechar", "abc"}, "Please choose one of the three character slots."},
    };
    // The request name is printed on failure, so a failing row can be found.
    for (const Refusal& r : refusals) EXPECT_EQ(Ask(c, r.request), Alert(r.text)) << r.request[0];

    EXPECT_EQ(Ask(c, {"getclasses"}), "newcharclasses|2|Warrior|40|5|30|8|7|4|1|Mage|25|40|20|3|3|5|9|Rogue|34|10|40|6|5|9|2");
    // Slots 1 to 3 are listed in order as name, class and level; class 1 is a Mage, 0 a Warrior
    // and 2 a Rogue.
    EXPECT_EQ(Ask(c, {"addchar", "Zed", "1", "1", "1"}), "allchars|Zed|Mage|1|||0|||0");
    EXPECT_EQ(Ask(c, {"addchar", "Ivy", "0", "0", "2"}), "allchars|Zed|Mage|1|Ivy|Warrior|1|||0");
    // Character names collide regardless of case, even in a free slot.
    EXPECT_EQ(Ask(c, {"addchar", "zED", "0", "0", "3"}), Alert("Sorry, that name is already taken by another character."));
    EXPECT_EQ(Ask(c, {"addchar", "Kai", "0", "2", "2"}),
        Alert("That character slot is taken. Delete its character first, or choose a free slot."));
    EXPECT_EQ(Ask(c, {"addchar", "Kai", "0", "2", "3"}), "allchars|Zed|Mage|1|Ivy|Warrior|1|Kai|Rogue|1");
    // Deleting slot 2 empties only that slot; the characters in slots 1 and 3 keep their places.
    EXPECT_EQ(Ask(c, {"delchar", "2"}), "allchars|Zed|Mage|1|||0|Kai|Rogue|1");

    TestClient other(server.Port());
    Register(other, "Bob");
    // Character names are unique across all accounts, not only within one.
    EXPECT_EQ(Ask(other, {"addchar", "KAI", "0", "0", "1"}), Alert("Sorry, that name is already taken by another character."));
    // The name of the deleted character is free for another account.
    EXPECT_EQ(Ask(other, {"addchar", "Ivy", "0", "0", "1"}), "allchars|Ivy|Warrior|1|||0|||0");
}

TEST_F(ServerAccounts, RequestsBeforeTheLoginChangeNothing)
{
    TestClient c(server.Port());
    // The character screens' requests are answered, so the client does not wait on.
    for (const auto& request : std::vector<std::vector<std::string>>{
             {"getclasses"}, {"addchar", "Zed", "0", "0", "1"}, {"delchar", "1"}, {"usechar", "1"}})
        EXPECT_EQ(Ask(c, request), Alert("You are not logged in. Please log in again.")) << request[0];
    // The game's requests are not: the next answer is the one to the account request after them.
    for (const auto& request : std::vector<std::vector<std::string>>{{"needmap", "yes"}, {"playermove", "1", "1"},
             {"requestnewmap", "0"}, {"spells"}, {"saymsg", "hi"}, {"SETACCESS", "Ann", "4"}, {"MAPDATA", "1"},
             {"SAVEITEM", "1", "Sword"}, {"LOGIN", "Ann", "pw", "3", "0", "3"}, {"nosuchrequest"}})
        c.Send(request);
    // The account request's alert comes first, which shows that none of the requests sent before
    // it (even "LOGIN" in capitals) was answered.
    EXPECT_EQ(Ask(c, {"newaccount", "Ann", "pw"}), Alert("Your account has been created!"));
    EXPECT_EQ(Ask(c, {"login", "Ann", "pw", "3", "0", "3"}), "allchars|||0|||0|||0");
    // Logged in, but not in the game: still no game request is answered.
    c.Send({"needmap", "yes"});
    c.Send({"playermove", "1", "1"});
    // The class list arrives as the next reply, so neither game request sent before it was
    // answered.
    EXPECT_EQ(NameOf(Ask(c, {"getclasses"})), "newcharclasses");
}

TEST_F(ServerAccounts, GrantAccessChangesTheLevelInTheDatabase)
{
    TestClient c(server.Port());
    ASSERT_EQ(Ask(c, {"newaccount", "Ann", "pw"}), Alert("Your account has been created!"));
    std::string output;
    // RunOnce runs the server's command line against the same database while the server is
    // running, and returns its exit status.
    EXPECT_EQ(server.RunOnce({"--grant-access", "ann", "4"}, &output), 0) << output;
    EXPECT_NE(output.find("access level 4"), std::string::npos) << output;
    // Status 1 means no such account; status 2 means the level 7 is refused.
    EXPECT_EQ(server.RunOnce({"--grant-access", "nobody", "1"}, &output), 1) << output;
    EXPECT_EQ(server.RunOnce({"--grant-access", "ann", "7"}, &output), 2) << output;

    ASSERT_EQ(NameOf(Ask(c, {"login", "Ann", "pw", "3", "0", "3"})), "allchars");
    ASSERT_EQ(NameOf(Ask(c, {"addchar", "Zed", "0", "0", "1"})), "allchars");
    // The request is sent without Ask because other messages come before playerdata; Until reads
    // past them.
    c.Send({"usechar", "1"});
    const auto data = c.Until("playerdata");
    ASSERT_TRUE(data);
    EXPECT_EQ(Readable(*data), "playerdata|1|Zed|0|1|7|7|1|4|0");  // access 4
}

}  // namespace
}  // namespace orv::test
