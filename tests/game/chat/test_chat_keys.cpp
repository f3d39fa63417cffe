// Typing into the chat line and what Enter carries out through the view and the link.
#include <gtest/gtest.h>

#include <string>

#include "core/chat_palette.h"
#include "core/state.h"
#include "game/chat_input.h"
#include "support/recording.h"

namespace orv {
namespace {

// Also records the two panels a chat line can open.
class PanelView : public test::RecordingView {
public:
    // Records the input line as it is when the training panel opens, so the test can see whether
    // it was already emptied.
    void ShowInventory() override { calls.push_back("showinventory"); }
    void OpenTraining() override { calls.push_back("training:" + input.ChatInput); }
};

// The state is reset around each test. LocalIndex 1 makes the access level come from Players[1].
class ChatKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        session.LocalIndex = 1;
    }
    void TearDown() override { ResetAllState(); }

    void Type(const std::string& text)
    {
        // Casting to unsigned char keeps bytes of 128 and above from becoming negative codes.
        for (char c : text) HandleChatKey(static_cast<unsigned char>(c));
    }
    // Code 13 is the Enter key.
    void Enter() { HandleChatKey(13); }

    test::RecordingLink link;
    PanelView view;
};

TEST_F(ChatKeys, CollectsPrintableCharactersOnly)
{
    Type("Hi!");
    // Codes outside printable ASCII, 32 to 126, are ignored: control codes, 127, high bytes,
    // values past a byte and -1.
    for (int code : {0, 7, 9, 10, 27, 127, 128, 200, 255, 256, 65535, -1}) HandleChatKey(code);
    Type(" ~");
    EXPECT_EQ(input.ChatInput, "Hi! ~");
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(ChatKeys, BackspaceRemovesTheLastCharacterAndIgnoresAnEmptyLine)
{
    // Backspace (8) on an empty line leaves it empty.
    HandleChatKey(8);
    EXPECT_EQ(input.ChatInput, "");
    Type("abc");
    HandleChatKey(8);
    EXPECT_EQ(input.ChatInput, "ab");
}

TEST_F(ChatKeys, EnterSendsTheLineAndEmptiesIt)
{
    Type("hello");
    Enter();
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"saymsg|hello"}));
    EXPECT_EQ(input.ChatInput, "");

    // A whitespace-only line sends nothing but is still emptied. Enter on an empty line sends
    // nothing either.
    Type("   ");
    Enter();
    Enter();
    EXPECT_EQ(link.Sent().size(), 1u);
    EXPECT_EQ(input.ChatInput, "");
}

TEST_F(ChatKeys, AccessLevelIsTheLocalPlayers)
{
    session.Players[1].Access = 2;
    Type("/loc");
    Enter();
    // With no local player the level is 0, so the second /loc goes out as speech.
    session.LocalIndex = 0;  // no local player: level 0
    Type("/loc");
    Enter();
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"REQUESTLOCATION", "saymsg|/loc"}));
}

TEST_F(ChatKeys, ShortBanKeepsTheLineSoTheNameCanFollow)
{
    session.Players[1].Access = 2;
    Type("/ban");
    Enter();
    // The keepLine outcome leaves "/ban" in place until a name follows it.
    EXPECT_EQ(input.ChatInput, "/ban");
    Type(" ");
    Enter();
    EXPECT_EQ(input.ChatInput, "/ban ");
    Type("bob");
    Enter();
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"BANPLAYER|bob"}));
    EXPECT_EQ(input.ChatInput, "");
}

TEST_F(ChatKeys, LinesAndPanelsGoToTheView)
{
    loop.GameFps = 20;
    Type("/fps");
    Enter();
    Type("!bob");
    Enter();
    Type("/inv");
    Enter();
    Type("/train");
    Enter();
    // The view records each log line as its text, then @, then its colour number.
    EXPECT_EQ(view.chat, (std::vector<std::string>{"FPS: 20@13", "Usage: !playername msghere@4"}));
    // The line is already empty while the training dialog waits.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"showinventory", "training:"}));
    EXPECT_TRUE(link.sent.empty());
}

}  // namespace
}  // namespace orv
