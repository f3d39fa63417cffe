// Chat lines typed at each access level and the requests, log lines and panels they produce.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/chat_palette.h"
#include "core/state.h"
#include "game/chat_commands.h"
#include "support/recording.h"

namespace orv {
namespace {

// One expectation: a line typed at an access level and what interpreting it must produce. sent is
// the request as the recording link stores it, lines are the log lines expected in the outcome,
// panel is the panel it asks to open, and keep is the outcome's keepLine flag, which leaves the
// typed line in the input box. Left out, lines, panel and keep mean no log lines, no panel and a
// cleared line.
struct Case {
    std::string line;
    int access;
    std::string sent;                // the readable request, "" for none
    std::vector<ChatLine> lines = {};  // added to the log
    ChatPanel panel = ChatPanel::None;
    bool keep = false;
};

// Hands the outcome to SendChatRequest while a RecordingLink lives in this scope, then returns its
// one recorded request, or "" when nothing went out. A second request fails the test through
// EXPECT_LE.
std::string Sent(const ChatOutcome& outcome)
{
    test::RecordingLink link;
    SendChatRequest(outcome);
    const auto sent = link.Sent();
    EXPECT_LE(sent.size(), 1u);
    return sent.empty() ? "" : sent.front();
}

// Interprets each line with an FPS value of 0 and compares all four parts of the outcome.
// SCOPED_TRACE names the line and level on any failure, since many cases share one test.
void Check(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE("line \"" + c.line + "\" at access " + std::to_string(c.access));
        const ChatOutcome outcome = InterpretChatLine(c.line, c.access, 0);
        EXPECT_EQ(Sent(outcome), c.sent);
        EXPECT_EQ(outcome.lines, c.lines);
        EXPECT_EQ(outcome.panel, c.panel);
        EXPECT_EQ(outcome.keepLine, c.keep);
    }
}

// Log lines shared by several cases below, all in Maroon.
const ChatLine kPlayerUsage{"Usage: !playername msghere", Maroon};
const ChatLine kPartyUsage{"Usage: /party playernamehere", Maroon};
const ChatLine kInvalidMap{"Invalid map number.", Maroon};

// Blank or whitespace-only lines send nothing. Other text goes out as typed, padding included.
// After ' or - the rest is kept unchanged, a leading space too, but whitespace alone sends
// nothing. ! needs a space and at least one character after it: "!bob  " gives name bob and
// message " ", and "! text" gives an empty name.
TEST(ChatLine, SpeechAndPrefixes)
{
    Check({
        {"", 0, ""},
        {"    ", 0, ""},
        {"hello there", 0, "saymsg|hello there"},
        {"  padded  ", 0, "saymsg|  padded  "},
        {"'", 0, ""},
        {"'   ", 0, ""},
        {"' hi", 0, "broadcastmsg| hi"},
        {"'hi", 0, "broadcastmsg|hi"},
        {"-waves", 0, "emotemsg|waves"},
        {"-  ", 0, ""},
        {"!bob", 0, "", {kPlayerUsage}},
        {"!bob ", 0, "", {kPlayerUsage}},
        {"!", 0, "", {kPlayerUsage}},
        {"!bob hello you", 0, "playermsg|bob|hello you"},
        {"! text", 0, "playermsg||text"},
        {"!bob  ", 0, "playermsg|bob| "},
    });
}

TEST(ChatLine, PlayerCommands)
{
    const std::vector<ChatLine> help = {
        {"Social Commands:", Purple},
        {"'msghere = Broadcast Message", Purple},
        {"-msghere = Emote Message", Purple},
        {"!namehere msghere = Player Message", Purple},
        {"Available Commands: /help, /info, /who, /fps, /inv, /stats, /train, /trade, /party, /join, /leave", Purple},
    };
    // Commands match on a case-insensitive prefix, so "/helpme" shows help. The argument is cut at
    // a fixed position, not at a space: "/info bob" sends " bob" and "/INFOx" sends "x". For
    // /party the argument starts at the eighth character, so "/partyb" is too short for one and
    // "/partybo" sends "o". Unmatched commands such as "/he" go out as speech.
    Check({
        {"/help", 0, "", help},
        {"/HELP", 0, "", help},
        {"/helpme", 0, "", help},
        {"/info bob", 0, "playerinforequest| bob"},
        {"/info", 0, "playerinforequest|"},
        {"/INFOx", 0, "playerinforequest|x"},
        {"/who", 0, "WHOSONLINE"},
        {"/whoisthere", 0, "WHOSONLINE"},
        {"/inv", 0, "", {}, ChatPanel::Inventory},
        {"/stats", 0, "getstats"},
        {"/train", 0, "", {}, ChatPanel::Training},
        {"/Trade", 0, "trade"},
        {"/party", 0, "", {kPartyUsage}},
        {"/party ", 0, "", {kPartyUsage}},
        {"/party b", 0, "PARTY|b"},
        {"/partyb", 0, "", {kPartyUsage}},
        {"/partybo", 0, "PARTY|o"},
        {"/join", 0, "JOINPARTY"},
        {"/leave", 0, "LEAVEPARTY"},
        {"/unknown", 0, "saymsg|/unknown"},
        {"/he", 0, "saymsg|/he"},
    });
}

TEST(ChatLine, FpsReportsTheGameLoopCount)
{
    // The third argument of InterpretChatLine is the value the /fps line reports; no request is
    // made.
    const ChatOutcome outcome = InterpretChatLine("/FPS", 0, 19);
    EXPECT_EQ(outcome.lines, (std::vector<ChatLine>{{"FPS: 19", Fuchsia}}));
    EXPECT_EQ(outcome.request, ChatRequest::None);
}

TEST(ChatLine, CommandsAboveTheLevelAreSpeech)
{
    // Each line here is one level short of its command, so it is said aloud as plain text rather
    // than refused.
    Check({
        {"=secret", 0, "saymsg|=secret"},
        {"\"all", 0, "saymsg|\"all"},
        {"/admin", 0, "saymsg|/admin"},
        {"/kick bob", 0, "saymsg|/kick bob"},
        {"/loc", 1, "saymsg|/loc"},
        {"/ban bob", 1, "saymsg|/ban bob"},
        {"/edititem", 2, "saymsg|/edititem"},
        {"/setaccess 3 bob", 3, "saymsg|/setaccess 3 bob"},
        {"/destroybanlist", 3, "saymsg|/destroybanlist"},
    });
}

TEST(ChatLine, LevelOneCommands)
{
    // A kick without a name, or a " or = message with nothing after it, sends nothing and adds no
    // line. At a higher level, such as 4, /help still gives the player help, not the admin help.
    Check({
        {"/admin",
         1,
         "",
         {{"Social Commands:", Purple},
          {"\"msghere = Global Admin Message", Purple},
          {"=msghere = Private Admin Message", Purple},
          {"Available Commands: /admin, /loc, /mapeditor, /warpmeto, /warptome, /warpto, /setsprite, /mapreport, "
           "/kick, /ban, /edititem, /respawn, /editnpc, /motd, /editshop, /ban, /editspell",
           Purple}}},
        {"/kick bob", 1, "KICKPLAYER|bob"},
        {"/kick ", 1, ""},
        {"/kick", 1, ""},
        {"\"hello all", 1, "globalmsg|hello all"},
        {"\"  ", 1, ""},
        {"=psst", 1, "adminmsg|psst"},
        {"=", 1, ""},
        // The player commands still come first.
        {"/help", 4, "", {{"Social Commands:", Purple},
                         {"'msghere = Broadcast Message", Purple},
                         {"-msghere = Emote Message", Purple},
                         {"!namehere msghere = Player Message", Purple},
                         {"Available Commands: /help, /info, /who, /fps, /inv, /stats, /train, /trade, /party, "
                          "/join, /leave",
                          Purple}}},
    });
}

TEST(ChatLine, LevelTwoCommands)
{
    // Case rules differ by command: "/MapEditor" is accepted, but "/Respawn" and "/MOTD hi" become
    // speech. /warpto takes the leading digits ("12abc" gives 12, "2.5" gives 2) and accepts 1 to
    // 1000. Text, negatives and values too large for the number type get the invalid-map line;
    // 4294967297 is rejected rather than wrapping to 1. /setsprite turns text into 0, and a value
    // past the int range sends nothing. A bare /ban keeps the line so a name can be added.
    Check({
        {"/loc", 2, "REQUESTLOCATION"},
        {"/MapEditor", 2, "REQUESTEDITMAP"},
        {"/warpmeto bob", 2, "WARPMETO|bob"},
        {"/warpmeto", 2, ""},
        {"/warptome bob", 2, "WARPTOME|bob"},
        {"/warpto 1000", 2, "WARPTO|1000"},
        {"/warpto 1", 2, "WARPTO|1"},
        {"/warpto 0", 2, "", {kInvalidMap}},
        {"/warpto 1001", 2, "", {kInvalidMap}},
        {"/warpto -5", 2, "", {kInvalidMap}},
        {"/warpto 12abc", 2, "WARPTO|12"},
        {"/warpto abc", 2, "", {kInvalidMap}},
        {"/warpto 2.5", 2, "WARPTO|2"},
        {"/warpto 99999999999999999999999", 2, "", {kInvalidMap}},
        {"/warpto 4294967297", 2, "", {kInvalidMap}},
        {"/warpto", 2, ""},
        {"/warpto ", 2, ""},
        {"/setsprite 7", 2, "SETSPRITE|7"},
        {"/setsprite -3", 2, "SETSPRITE|-3"},
        {"/setsprite x", 2, "SETSPRITE|0"},
        {"/setsprite ", 2, ""},
        {"/setsprite 2147483648", 2, ""},
        {"/setsprite 99999999999999999999999", 2, ""},
        {"/mapreport", 2, "mapreport"},
        {"/respawn", 2, "MAPRESPAWN"},
        {"/Respawn", 2, "saymsg|/Respawn"},
        {"/motd Welcome back", 2, "SETMOTD|Welcome back"},
        {"/motd    ", 2, ""},
        {"/motd ", 2, ""},
        {"/MOTD hi", 2, "saymsg|/MOTD hi"},
        {"/banlist", 2, "BANLIST"},
        // Not the exact word, so the shorter "/ban" takes it, with its argument from position 6.
        {"/BANLIST", 2, "BANPLAYER|IST"},
        {"/ban bob", 2, "BANPLAYER|bob"},
        {"/BAN bob", 2, "BANPLAYER|bob"},
        {"/ban", 2, "", {}, ChatPanel::None, true},
        {"/ban ", 2, "", {}, ChatPanel::None, true},
    });
}

TEST(ChatLine, LevelThreeAndFourCommands)
{
    // The edit commands match only in lower case. /setaccess reads its level from the twelfth
    // character and the name from the fourteenth, keeping spaces, as in "Ann Lee". A non-digit
    // level sends 0. Any level of 4 or more, 200 included, may use these commands.
    Check({
        {"/edititem", 3, "REQUESTEDITITEM"},
        {"/editnpc", 3, "REQUESTEDITNPC"},
        {"/editshop", 3, "REQUESTEDITSHOP"},
        {"/editspell", 3, "REQUESTEDITSPELL"},
        {"/EditItem", 3, "saymsg|/EditItem"},
        {"/setaccess 3 bob", 4, "SETACCESS|bob|3"},
        {"/SETACCESS 9 Ann Lee", 4, "SETACCESS|Ann Lee|9"},
        {"/setaccess x bob", 4, "SETACCESS|bob|0"},
        {"/setaccess 3 ", 4, "SETACCESS||3"},
        // Shorter than the name's position: no name, nothing sent.
        {"/setaccess 3", 4, ""},
        {"/setaccess", 4, ""},
        {"/destroybanlist", 4, "BANDESTROY"},
        {"/destroybanlist", 200, "BANDESTROY"},
    });
}

}  // namespace
}  // namespace orv
