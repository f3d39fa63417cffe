// The dispatch table and the menu replies.
#include <gtest/gtest.h>

#include <set>

#include "core/state.h"
#include "dispatch/dispatch.h"
#include "protocol/wire.h"
#include "support/feed.h"
#include "support/recording.h"

using namespace orv;
using orv::test::RecordingView;

namespace {
// Joins the pieces with the shared test helper, so each test writes a message as its name followed
// by its fields.
std::string Msg(const std::vector<std::string>& pieces) { return orv::test::Compose(pieces); }
}  // namespace

TEST(Dispatch, TableListsEveryNameOnceInLowerCaseWithAHandler)
{
    // A repeated name makes insert return false in its second member, so a duplicate fails with
    // that name shown.
    std::set<std::string_view> names;
    for (const MessageEntry& e : MessageTable()) {
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
        EXPECT_NE(e.handler, nullptr) << e.name;
        // Upper-case ASCII letters are refused because lookup ignores case, as the next test
        // shows: "LOGINOK" still reaches the loginok handler.
        for (char c : e.name) EXPECT_FALSE(c >= 'A' && c <= 'Z') << e.name;
    }
    // Pinning the count makes an added or dropped entry fail here; the first and last names are
    // pinned as well.
    EXPECT_EQ(names.size(), 53u);
    EXPECT_EQ(MessageTable().front().name, "alertmsg");
    EXPECT_EQ(MessageTable().back().name, "time");
}

TEST(Dispatch, NamesMatchWithoutRegardToCaseAndOnlyWhole)
{
    // Session state is shared by all tests, so it is reset before the values below are checked.
    ResetAllState();
    RecordingView view;
    // The upper-case name dispatches to loginok, which stores its field 7 as the local index and
    // records one view call.
    HandleData(Msg({"LOGINOK", "7"}));
    EXPECT_EQ(session.LocalIndex, 7);
    // "loginokay" begins with "loginok" but is not the whole name, so nothing runs; an unknown
    // name and empty input are dropped too, and the index stays 7.
    HandleData(Msg({"loginokay", "9"}));
    HandleData(Msg({"nosuchmessage", "1"}));
    HandleData("");
    EXPECT_EQ(session.LocalIndex, 7);
    EXPECT_EQ(view.calls, std::vector<std::string>{"loginok"});
}

TEST(MenuReplies, LoginOkWithoutAFieldStillSwitchesWindows)
{
    ResetAllState();
    session.LocalIndex = 4;
    RecordingView view;
    // With no field the index keeps its 4, and 99999999999 does not fit 32 bits so it is no value
    // either; both messages still switch the window.
    HandleData(Msg({"loginok"}));
    HandleData(Msg({"loginok", "99999999999"}));
    EXPECT_EQ(session.LocalIndex, 4);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"loginok", "loginok"}));
}

TEST(MenuReplies, AllCharsMakesOneRowPerSlot)
{
    struct Case {
        std::string message;
        std::string expected;
    };
    // Each slot takes three fields: name, class, level. A blank name, even "  " with a class and
    // level after it, gives a free slot, and a level that is not a number reads as 0, so "2.5"
    // gives 2.
    const Case cases[] = {
        {Msg({"allchars", "Ann", "Warrior", "5", "", "", "0", "Bob", "Mage", "12"}),
            "chars|Ann a level 5 Warrior|Free Character Slot|Bob a level 12 Mage"},
        {Msg({"allchars", "Ann", "Warrior", "high", "  ", "x", "y", "Cy", "Rogue", "2.5"}),
            "chars|Ann a level 0 Warrior|Free Character Slot|Cy a level 2 Rogue"},
        // A level beyond 32 bits reads as none, in its own row: the rows after it keep their slots.
        {Msg({"allchars", "Ann", "Warrior", "99999999999", "", "", "0", "Bob", "Mage", "12"}),
            "chars|Ann a level 0 Warrior|Free Character Slot|Bob a level 12 Mage"},
        {Msg({"allchars", "Ann", "Warrior", "5", "Cy", "Rogue", "-2147483649", "Bob", "Mage", "12"}),
            "chars|Ann a level 5 Warrior|Cy a level 0 Rogue|Bob a level 12 Mage"},
        // Too few fields: what is missing reads as empty or 0, and every slot still has its row.
        {Msg({"allchars", "Ann", "Warrior", "5", "Bob"}), "chars|Ann a level 5 Warrior|Bob a level 0 |Free Character Slot"},
        {std::string("allchars"), "chars|Free Character Slot|Free Character Slot|Free Character Slot"},
    };
    // A fresh view for each case keeps the calls from adding up; each message must show exactly
    // one row list.
    for (const Case& c : cases) {
        RecordingView view;
        HandleData(c.message);
        ASSERT_EQ(view.calls.size(), 1u);
        EXPECT_EQ(view.calls[0], c.expected);
    }
}

TEST(MenuReplies, AlertShowsItsTextOrOnlySwitchesWithoutOne)
{
    RecordingView view;
    // Text after the name shows as "alert:" plus the text; the bare name with no separator still
    // dispatches and records "alert" alone.
    HandleData(Msg({"alertmsg", "Your account was created."}));
    HandleData("alertmsg");
    EXPECT_EQ(view.calls, (std::vector<std::string>{"alert:Your account was created.", "alert"}));
}

TEST(MenuReplies, ClassListsFillTheTableGroupByGroup)
{
    ResetAllState();
    RecordingView view;
    // Field 1 is the highest class number, 2, then one group of eight fields per class: name, HP,
    // MP, SP, STR, DEF, SPEED, MAGI.
    HandleData(Msg({"newcharclasses", "2", "Warrior", "20", "5", "10", "8", "6", "4", "1", "Mage", "10", "30", "5",
        "2", "3", "5", "9", "Rogue", "15", "10", "20", "5", "4", "9", "3"}));
    EXPECT_EQ(session.MaxClasses, 2);
    // The table holds slots 0 to MaxClasses, so announcing 2 gives three entries.
    ASSERT_EQ(session.Classes.Count(), 3);
    EXPECT_EQ(session.Classes.At(0)->Name.Trimmed(), "Warrior");
    EXPECT_EQ(session.Classes.At(0)->HP, 20);
    EXPECT_EQ(session.Classes.At(0)->MAGI, 1);
    const ClassRec& rogue = *session.Classes.At(2);
    EXPECT_EQ(rogue.Name.Trimmed(), "Rogue");
    EXPECT_EQ(rogue.HP, 15);
    EXPECT_EQ(rogue.MP, 10);
    EXPECT_EQ(rogue.SP, 20);
    EXPECT_EQ(rogue.STR, 5);
    EXPECT_EQ(rogue.DEF, 4);
    EXPECT_EQ(rogue.SPEED, 9);
    EXPECT_EQ(rogue.MAGI, 3);
    EXPECT_EQ(view.calls, std::vector<std::string>{"newchar"});

    // More classes announced than sent: the missing ones stay empty; a bad value is skipped.
    HandleData(Msg({"classesdata", "3", "Knight", "300", "1", "1", "1", "1", "1", "1"}));
    ASSERT_EQ(session.Classes.Count(), 4);
    // The new message refills the table from slot 0, so Knight replaces Warrior.
    EXPECT_EQ(session.Classes.At(0)->Name.Trimmed(), "Knight");
    EXPECT_EQ(session.Classes.At(0)->HP, 300);
    // Slot 3 was announced but never sent, so it equals a default record.
    EXPECT_TRUE(*session.Classes.At(3) == ClassRec{});
    EXPECT_EQ(view.calls.size(), 1u);  // the class data shows nothing
}

TEST(MenuReplies, InGameSetsTheFlagAndHandsOver)
{
    ResetAllState();
    RecordingView view;
    // The mixed-case bare name still matches; the handler both sets the program flag and records
    // the switch.
    HandleData("InGame");
    EXPECT_TRUE(program.InGame);
    EXPECT_EQ(view.calls, std::vector<std::string>{"ingame"});
}
