// The socket layer against a scripted server: connecting, the receive path, modal dialogs.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "core/state.h"
#include "menus/debug_window.h"
#include "dispatch/dispatch.h"
#include "net/requests.h"
#include "net/socket.h"
#include "widgets/msgbox.h"
#include "support/modal.h"
#include "support/recording.h"
#include "support/script_server.h"

using namespace orv;
using namespace orv::test;

namespace {

// Records chat lines; a line "box" opens a real modal message box, a line "send" sends.
class ChatView : public RecordingView {
public:
    // Records the line first, then reacts to it: "box" opens a modal from inside a message
    // handler, and "send" sends a reply from inside one.
    void AddText(std::string_view text, int colour) override
    {
        RecordingView::AddText(text, colour);
        if (text == "box") ShowMessage("modal");
        if (text == "send") SendSayMsg("reply");
    }
};

// Each test resets state and points the socket at its own scripted server. TearDown closes the
// socket so no connection outlives the test.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        TcpInit("127.0.0.1", server.Port());
    }
    void TearDown() override { Socket().Close(); }

    ScriptServer server;
};

}  // namespace

TEST_F(ConnectionTest, ConnectReusesAnOpenConnection)
{
    ASSERT_TRUE(ConnectToServer());
    ASSERT_TRUE(server.WaitForConnection());
    // Connecting again while connected succeeds without opening a second connection.
    EXPECT_TRUE(ConnectToServer());
    // Gives a second connection time to arrive, if one were made.
    QTest::qWait(50);
    EXPECT_EQ(server.Connections(), 1);
    SendGetClasses();
    ASSERT_TRUE(server.WaitForMessages(1));
    EXPECT_EQ(server.Received()[0], "getclasses");
}

TEST_F(ConnectionTest, NoServerAnswersFalseAfterTheWholeWait)
{
    server.Close();
    QElapsedTimer timer;
    timer.start();
    // With nothing listening, the connect returns false only after waiting at least 3 s and less
    // than 4.5 s.
    EXPECT_FALSE(ConnectToServer());
    EXPECT_GE(timer.elapsed(), 3000);
    EXPECT_LT(timer.elapsed(), 4500);
    SendGetClasses();  // dropped silently while not connected
    EXPECT_FALSE(IsConnected());
}

TEST_F(ConnectionTest, HostIsTrimmedAndDefaultsToLoopback)
{
    // With no port given, DefaultPort is used.
    TcpInit("   game.example.org  ");
    EXPECT_EQ(Socket().Host(), "game.example.org");
    EXPECT_EQ(Socket().Port(), DefaultPort);
    // A host of only spaces falls back to 127.0.0.1.
    TcpInit("   ");
    EXPECT_EQ(Socket().Host(), "127.0.0.1");
}

TEST_F(ConnectionTest, MessagesAreHandledInOrderAcrossReadsAndEmptyOnesSkipped)
{
    ChatView view;
    ASSERT_TRUE(ConnectToServer());
    ASSERT_TRUE(server.WaitForConnection());
    // Messages end with MessageTerminator, and their fields are separated by '\0'.
    const std::string T(1, MessageTerminator);
    // One read carries two whole messages, an empty one (a lone terminator) and the start of a
    // third, cut in the middle of its name. The cut part must wait for the rest.
    server.SendRaw(ServerMessage({"saymsg", "one", "1"}) + ServerMessage({"saymsg", "two", "2"}) + T +
                   std::string("saymsg") + '\0' + "thr");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.chat.size() >= 2; }, 2000));
    // Gives any message handled by mistake time to show up before the check.
    QTest::qWait(50);
    EXPECT_EQ(view.chat, (std::vector<std::string>{"one@1", "two@2"}));
    // The rest completes "saymsg", "three", "3" across the two reads.
    server.SendRaw(std::string("ee") + '\0' + "3" + '\0' + T);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.chat.size() >= 3; }, 2000));
    EXPECT_EQ(view.chat.back(), "three@3");
}

TEST_F(ConnectionTest, MessagesKeepBeingHandledWhileAModalBoxIsOpen)
{
    ChatView view;
    ASSERT_TRUE(ConnectToServer());
    ASSERT_TRUE(server.WaitForConnection());
    std::vector<std::string> seenWhileOpen;
    MessageBoxAnswerer answerer;
    // While the box is open, one more message is sent and awaited. The chat copied then holds what
    // was handled inside the modal box.
    answerer.whileOpen = [&] {
        server.Send({"saymsg", "during", "5"});
        if (QTest::qWaitFor([&] { return view.chat.size() >= 3; }, 2000)) seenWhileOpen = view.chat;
    };
    // The box opens from inside a handler; the next message of the same read waits for nothing.
    server.SendRaw(ServerMessage({"saymsg", "box", "1"}) + ServerMessage({"saymsg", "after", "2"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.chat.size() >= 3; }, 4000));
    EXPECT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].title, "Orvane Online");
    // "after" came in the same read as "box", "during" while the box was open: both were
    // handled inside the modal box.
    EXPECT_EQ(seenWhileOpen, (std::vector<std::string>{"box@1", "after@2", "during@5"}));
}

TEST_F(ConnectionTest, AHandlerThatSendsLetsLaterMessagesInWithoutLosingOrder)
{
    ChatView view;
    ASSERT_TRUE(ConnectToServer());
    ASSERT_TRUE(server.WaitForConnection());
    // Each "send" line makes its handler send mid-read. The messages after it must still be
    // handled, and in order.
    server.SendRaw(ServerMessage({"saymsg", "send", "1"}) + ServerMessage({"saymsg", "b", "1"}) +
                   ServerMessage({"saymsg", "send", "1"}) + ServerMessage({"saymsg", "c", "1"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.chat.size() >= 4; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(view.chat, (std::vector<std::string>{"send@1", "b@1", "send@1", "c@1"}));
    ASSERT_TRUE(server.WaitForMessages(2));
    // Each reply arrives as the message name and its field joined by '|'.
    EXPECT_EQ(server.Received(), (std::vector<std::string>{"saymsg|reply", "saymsg|reply"}));
}

TEST_F(ConnectionTest, APeerThatNeverEndsItsMessageIsDisconnected)
{
    RecordingView view;
    ASSERT_TRUE(ConnectToServer());
    ASSERT_TRUE(server.WaitForConnection());
    // Two megabytes with no terminator at all cause the client to disconnect.
    server.SendRaw(std::string(2 * 1024 * 1024, 'x'));
    EXPECT_TRUE(QTest::qWaitFor([] { return !IsConnected(); }, 5000));
    // The next connection starts clean.
    ASSERT_TRUE(ConnectToServer());
    ASSERT_TRUE(server.WaitForConnection());
    server.Send({"alertmsg", "fresh"});
    // The first call the view sees is the new alert, so nothing of the unended data carried over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.calls.empty(); }, 2000));
    EXPECT_EQ(view.calls[0], "alert:fresh");
}

TEST_F(ConnectionTest, DebugSwitchEchoesEveryNameAsReceived)
{
    // Turned off again at the end, since program is shared across tests.
    program.DebugEcho = true;
    struct EchoView : RecordingView {
        // Sends each received name on to the debug window.
        void DebugEcho(std::string_view name) override { EchoReceivedMessage(name); }
    } view;
    // Names are echoed as they were received: "SayMsg" keeps its case, and an unknown name is
    // echoed too.
    HandleData(std::string("SayMsg") + '\0' + "hi" + '\0' + "1");
    HandleData("unknownthing");
    // The first echo creates the debug window and shows it.
    ASSERT_NE(DebugWindow(), nullptr);
    EXPECT_TRUE(DebugWindow()->isVisible());
    EXPECT_EQ(DebugWindow()->txtDebug->toPlainText().toStdString(),
        "((( Processed Packet SayMsg )))\n((( Processed Packet unknownthing )))\n");
    program.DebugEcho = false;
}
