// The server's plain rules: names, new characters, vitals, the limits, the command line and the
// composition of its messages.
#include <gtest/gtest.h>

#include "protocol/layouts.h"
#include "server/limits.h"
#include "server/options.h"
#include "server/replies.h"
#include "server/rules.h"
#include "server/world_loader.h"

namespace orv::server {
namespace {

const World& Default()
{
    // The function-local static loads the default world once per test program, and every test
    // shares it through the returned reference.
    static const World world = LoadWorld(DefaultWorld()).world;
    return world;
}

TEST(Rules, NamesAndPasswords)
{
    struct Case {
        std::string name;
        bool account, character;
    };
    const Case cases[] = {
        {"Ann", true, true},
        {"  Ann  ", true, true},
        {"Ann Lee", true, false},          // a character's name is one word
        {"abcdefghijklmnopqrst", true, true},
        {"abcdefghijklmnopqrstu", false, false},
        {"", false, false},
        {"   ", false, false},
        {"Jos\xe9", false, false},
        {std::string("a\tb"), false, false},
        {"x'); DROP TABLE--", true, false},
        {"~!@#$%^&*()_+", true, true},
    };
    for (const Case& c : cases) {
        // The checks return an error when they refuse a name and nothing when they accept it, so
        // the negation means accepted. In these cases, 20 characters pass, 21 fail, surrounding
        // spaces are trimmed, and only character names refuse an inner space.
        EXPECT_EQ(!CheckAccountName(c.name), c.account) << c.name;
        EXPECT_EQ(!CheckCharacterName(c.name), c.character) << c.name;
    }
    EXPECT_EQ(*CheckAccountName("Jos\xe9"), "You cannot use high ascii chars in your name, please reenter.");
    // For passwords, a high byte is accepted, while all spaces or 21 characters are refused.
    EXPECT_FALSE(CheckPassword("s3cret \xe9 any bytes"));
    EXPECT_TRUE(CheckPassword("   "));
    EXPECT_TRUE(CheckPassword(std::string(21, 'x')));
}

TEST(Rules, ANewCharacterStartsFromItsClassOnMapOnesBootPoint)
{
    // The name is trimmed; class 0 and slot 3 are kept as given.
    const Character warrior = NewCharacter(Default(), " Zed ", 0, SexMale, 3);
    EXPECT_EQ(warrior.name, "Zed");
    EXPECT_EQ(warrior.slot, 3);
    EXPECT_EQ(warrior.sprite, 0);
    EXPECT_EQ(warrior.level, 1);
    EXPECT_EQ(warrior.exp, 0);
    EXPECT_EQ(warrior.str, 8);
    EXPECT_EQ(warrior.magi, 1);
    EXPECT_EQ(warrior.hp, 40);
    EXPECT_EQ(warrior.mp, 5);
    EXPECT_EQ(warrior.sp, 30);
    EXPECT_EQ(warrior.map, 1);
    EXPECT_EQ(warrior.x, 7);
    EXPECT_EQ(warrior.y, 7);
    EXPECT_EQ(warrior.inv[1], (InvSlotRec{1, 50, 0}));  // 50 Gold
    EXPECT_EQ(warrior.inv[2], InvSlotRec{});
    // Class 1 with SexFemale gives sprite 3.
    EXPECT_EQ(NewCharacter(Default(), "Ivy", 1, SexFemale, 1).sprite, 3);
}

TEST(Rules, MaximaGrowWithLevelAndTrainedStats)
{
    const ClassDef& warrior = Default().classes[0];  // HP 40, MP 5, SP 30; DEF 7, MAGI 1, SPEED 4
    Character c = NewCharacter(Default(), "Zed", 0, SexMale, 1);
    struct Case {
        Long level;
        Byte def, magi, speed;
        Long hp, mp, sp;
    };
    // The cases fit this arithmetic: each level above 1 adds 10 HP, 5 MP and 5 SP. Each DEF point
    // above the class's 7 adds 5 HP, each MAGI point above 1 adds 5 MP, and each SPEED point above
    // 4 adds 5 SP. For level 10 with DEF 10: 40 + 9×10 + 3×5 = 145.
    const Case cases[] = {
        {1, 7, 1, 4, 40, 5, 30},
        {2, 7, 1, 4, 50, 10, 35},
        {1, 9, 2, 5, 50, 10, 35},
        {1, 0, 0, 0, 40, 5, 30},  // below the class's stats counts as no gain
        {10, 10, 1, 4, 145, 50, 75},
    };
    for (const Case& k : cases) {
        c.level = k.level;
        c.def = k.def;
        c.magi = k.magi;
        c.speed = k.speed;
        const Vitals v = MaxVitals(warrior, c);
        EXPECT_EQ(v.hp, k.hp) << k.level;
        EXPECT_EQ(v.mp, k.mp) << k.level;
        EXPECT_EQ(v.sp, k.sp) << k.level;
    }
}

TEST(Limits, TheRateBucketAllowsABurstThenTheSteadyRate)
{
    // Ten tokens per second means one token comes back every 100 ms.
    RateBucket bucket(3, 10);  // 3 at once, then one per 100 ms
    EXPECT_TRUE(bucket.Take(0));
    EXPECT_TRUE(bucket.Take(0));
    EXPECT_TRUE(bucket.Take(0));
    EXPECT_FALSE(bucket.Take(0));
    EXPECT_EQ(bucket.WaitFor(0), 100);
    // At 50 ms only half a token has come back, so the take is refused; at 100 ms a whole token is
    // back.
    EXPECT_FALSE(bucket.Take(50));
    EXPECT_TRUE(bucket.Take(100));
    // After a long pause the refill stops at 3, so the fourth take at the same moment is refused.
    EXPECT_TRUE(bucket.Take(10'000));
    EXPECT_TRUE(bucket.Take(10'000));
    EXPECT_TRUE(bucket.Take(10'000));
    EXPECT_FALSE(bucket.Take(10'000));  // the burst never grows beyond its capacity
}

TEST(Limits, FailedLoginsSlowDownAfterTheFreeOnes)
{
    LoginThrottle throttle(3);
    struct Step {
        Millis at;
        bool fail;
        Millis wait;  // before the next attempt
    };
    // The first two failures cost nothing. From the third failure the wait is 1000 ms and doubles
    // with each further failure: 2000, 4000, 8000. Each failure here is made just as the previous
    // wait ends.
    const Step steps[] = {
        {0, true, 0},      {10, true, 0},        {20, true, 1000},  // the third failure: 1 s
        {1020, true, 2000}, {3020, true, 4000},  {7020, true, 8000},
    };
    for (const Step& s : steps) {
        if (s.fail) throttle.Failure("ann", s.at);
        EXPECT_EQ(throttle.WaitFor("ann", s.at), s.wait) << s.at;
    }
    // Failures are counted per name, so another name has no wait.
    EXPECT_EQ(throttle.WaitFor("bob", 7020), 0);
    for (int k = 0; k < 20; ++k) throttle.Failure("ann", 8000);
    // Twenty more failures stop at MaxDelay. After Memory milliseconds without a failure the name
    // is forgotten, and Success clears it at once.
    EXPECT_EQ(throttle.WaitFor("ann", 8000), LoginThrottle::MaxDelay);
    EXPECT_EQ(throttle.WaitFor("ann", 8000 + LoginThrottle::Memory), 0);
    throttle.Success("ann");
    EXPECT_EQ(throttle.WaitFor("ann", 8001), 0);
}

TEST(Options, TheCommandLine)
{
    std::string error;
    const auto defaults = ParseOptions({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->port, 4000);
    EXPECT_TRUE(defaults->listen.empty());
    const auto all = ParseOptions({"--port", "0", "--listen", "127.0.0.1", "--db", "x.db", "--grant-access", "Ann Lee", "4"}, error);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->port, 0);
    EXPECT_EQ(all->db, "x.db");
    EXPECT_EQ(all->grantAccess, std::make_pair(std::string("Ann Lee"), 4));
    EXPECT_EQ(defaults->timeouts, 0);
    EXPECT_FALSE(defaults->readOnlyDb);
    const auto testing = ParseOptions({"--test-timeouts", "1500", "--test-read-only-db"}, error);
    ASSERT_TRUE(testing);
    EXPECT_EQ(testing->timeouts, 1500);
    EXPECT_TRUE(testing->readOnlyDb);
    // The test options stay out of the help text.
    EXPECT_EQ(Usage().find("--test-"), std::string::npos);
    // Each of these argument lists must fail and leave a non-empty error.
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--port"}, {"--port", "65536"}, {"--port", "12x"}, {"--grant-access", "ann"}, {"--grant-access", "ann", "5"},
             {"--test-timeouts"}, {"--test-timeouts", "0"}, {"--test-timeouts", "soon"}, {"--frobnicate"}}) {
        EXPECT_FALSE(ParseOptions(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

// A composed message as the client's field reader sees it.
std::string Received(const std::string& message) { return message.substr(0, message.size() - 1); }

TEST(Replies, CharacterRowsAndClassesAreWhatTheClientReads)
{
    std::vector<Character> chars{NewCharacter(Default(), "Zed", 1, SexMale, 2)};
    chars[0].level = 12;
    // Received drops the final character, the terminator, so Fields reads the message the way the
    // client does.
    const Fields rows(Received(AllChars(chars, Default())));
    ASSERT_EQ(rows.Count(), 10u);
    EXPECT_EQ(rows.Text(1), "");
    EXPECT_EQ(rows.Num<int>(3), 0);
    EXPECT_EQ(rows.Text(4), "Zed");
    EXPECT_EQ(rows.Text(5), "Mage");
    EXPECT_EQ(rows.Num<int>(6), 12);

    const Fields classes(Received(ClassList("newcharclasses", Default())));
    // After the first field come the count and then three class records of FieldCount fields each.
    EXPECT_EQ(classes.Count(), (2u + 3 * FieldCount<ClassLayout, ClassRec>()));
    EXPECT_EQ(classes.Num<int>(1), 2);
    ClassRec rogue;
    // The record at offset 2 + 2×FieldCount is the third class, so it must equal classes[2].
    ReadFields<ClassLayout>(classes, 2 + 2 * FieldCount<ClassLayout, ClassRec>(), rogue);
    EXPECT_EQ(rogue, Default().classes[2].rec);
}

TEST(Replies, TheMapTravelsWhole)
{
    const MapRec& brindle = Default().maps.at(1);
    const Fields f(Received(MapData(1, brindle)));
    // The map record starts at field 2 and must come back equal to the one sent.
    ASSERT_EQ(f.Count(), 1555u);
    MapRec back;
    ReadFields<MapLayout>(f, 2, back);
    EXPECT_EQ(back, brindle);
    // The field counts grow by 5 for each map item slot and by 4 for each map NPC slot, with one
    // leading field in each case.
    EXPECT_EQ(Fields(Received(MapItemData({}))).Count(), 1u + 5 * MaxMapItems);
    EXPECT_EQ(Fields(Received(MapNpcData({}))).Count(), 1u + 4 * MaxMapNpcs);
    EXPECT_EQ(Fields(Received(PlayerInv(Character{}))).Count(), 151u);
    EXPECT_EQ(Fields(Received(PlayerSpells(Character{}))).Count(), 21u);
}

}  // namespace
}  // namespace orv::server
