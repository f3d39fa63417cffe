// Choosing the server: addresses and join links, the choice kept across starts and overridden by
// the command line, the server window by keyboard, and a lost connection on the menus.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "core/state.h"
#include "menus/command_line.h"
#include "menus/menu_actions.h"
#include "menus/menu_windows.h"
#include "menus/server_window.h"
#include "menus/startup.h"
#include "net/servers.h"
#include "net/socket.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "support/modal.h"
#include "support/script_server.h"
#include "support/window_views.h"

using namespace orv;
using namespace orv::test;

namespace {

// Wraps a host and port in the optional form that ParseServerAddress and ParseJoinLink return, so
// the tables below compare expected values with EXPECT_EQ, including rows that expect
// std::nullopt.
std::optional<ServerAddress> Addr(const std::string& host, std::uint16_t port) { return ServerAddress{host, port}; }

// Hands ParseCommandLine an argv in the usual shape, with a program name at index 0 followed by
// the test's arguments.
CommandLine Parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "orvane");
    // The count is taken after the name is added, so Parse({"--tls"}) passes argc 2.
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(ServerAddresses, TypedAndLinkedAddressesAreReadOrRefusedWhole)
{
    // Each row pairs typed text with the address read from it, or nullopt where the whole text is
    // refused rather than partly used. A missing port gives 4000, and the host is trimmed and
    // lower-cased. A bracketed IPv6 host takes a port, while a bare "::1" is read whole as a host
    // on 4000. The port must be all digits in 1..65535, so 0, 65536, an empty port and "4x" are
    // all refused.
    const std::pair<const char*, std::optional<ServerAddress>> typed[] = {
        {"game.example.org", Addr("game.example.org", 4000)},
        {"  Game.Example.ORG:4100 ", Addr("game.example.org", 4100)},
        {"10.0.0.5:1", Addr("10.0.0.5", 1)},
        {"[::1]:4001", Addr("::1", 4001)},
        {"::1", Addr("::1", 4000)},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:", std::nullopt},
        {"host:4x", std::nullopt},
        {"two words", std::nullopt},
        {"", std::nullopt},
        {"host/path", std::nullopt},
        {"user@host", std::nullopt},
        {"-rf", std::nullopt},
        {"[notv6]:4000", std::nullopt},
        {"[::1", std::nullopt},
    };
    // Streaming the text into the failure message makes a failing row name itself.
    for (const auto& [text, expected] : typed) EXPECT_EQ(ParseServerAddress(text), expected) << text;

    const std::pair<const char*, std::optional<ServerAddress>> links[] = {
        {"orvane://game.example.org", Addr("game.example.org", 4000)},
        {"orvane://game.example.org:4100/", Addr("game.example.org", 4100)},
        {"ORVANE://127.0.0.2:4000", Addr("127.0.0.2", 4000)},
        {"orvane://[::1]:4001", Addr("::1", 4001)},
        {"orvane://", std::nullopt},
        {"orvane://host/world", std::nullopt},
        {"orvane://host:4000/x", std::nullopt},
        {"orvane://host name", std::nullopt},
        {"orvane://host?x=1", std::nullopt},
        {"orvane://user@host", std::nullopt},
        {"orvane://host:99999", std::nullopt},
        {"orvane:host", std::nullopt},
        {"orvane://::1", std::nullopt},
        {"http://host", std::nullopt},
    };
    for (const auto& [text, expected] : links) EXPECT_EQ(ParseJoinLink(text), expected) << text;

    for (const char* host : {"127.0.0.1", "127.9.9.9", "::1", "localhost", "LocalHost"})
        EXPECT_TRUE(IsLoopbackHost(host)) << host;
    for (const char* host : {"128.0.0.1", "10.0.0.1", "::2", "localhost.example.org", "game.example.org"})
        EXPECT_FALSE(IsLoopbackHost(host)) << host;
}

TEST(ServerAddresses, CommandLineLinksTlsAndTheServerOfTheRun)
{
    const ServerAddress remembered{"friend.example.org", 4200};
    // One row: the arguments, the server this run should use, whether TLS was asked for, and the
    // link text reported as bad (empty when none).
    struct Case {
        std::vector<const char*> args;
        ServerAddress run;
        bool tls;
        std::string badLink;
    };
    // Worked rows. "--port 4300" keeps the remembered host friend.example.org on port 4300, while
    // a bare host gets the default 4000 rather than the remembered 4200. A malformed link leaves
    // the remembered server in place and is returned word for word in badLink.
    const Case cases[] = {
        {{}, remembered, false, ""},
        {{"--tls"}, remembered, true, ""},
        {{"other.example.org"}, {"other.example.org", 4000}, false, ""},
        {{"--port", "4300"}, {"friend.example.org", 4300}, false, ""},
        {{"orvane://join.example.org:4500"}, {"join.example.org", 4500}, false, ""},
        {{"orvane://join.example.org"}, {"join.example.org", 4000}, false, ""},
        {{"--tls", "orvane://127.0.0.2"}, {"127.0.0.2", 4000}, true, ""},
        {{"orvane://bad host/path"}, remembered, false, "orvane://bad host/path"},
        {{"orvane:///etc/passwd"}, remembered, false, "orvane:///etc/passwd"},
    };
    for (const Case& c : cases) {
        const CommandLine line = Parse(c.args);
        // Failures are labelled with the last argument, or "(empty)" when there is none.
        SCOPED_TRACE(c.args.empty() ? "(empty)" : c.args.back());
        // A bad link is not a parse error. The error stays empty and the link is carried in
        // badLink, which start-up reports in a box.
        EXPECT_EQ(line.error, "");
        EXPECT_EQ(ServerForThisRun(line, remembered), c.run);
        EXPECT_EQ(line.tls, c.tls);
        EXPECT_EQ(line.badLink, c.badLink);
    }
    // A link followed by another word makes the whole command line an error, unlike a lone
    // malformed link.
    EXPECT_NE(Parse({"orvane://a", "b"}).error, "");
}

TEST(ServerBookTest, KeptAcrossStartsMostRecentFirstAtMostTen)
{
    // The temporary directory and the settings file written into it are removed when the test
    // ends.
    QTemporaryDir dir;
    const QString file = dir.filePath("orvane.conf");
    ServerBook book;
    book.current = {"friend.example.org", 4200};
    // Twelve hosts, host0 to host11, are remembered in order, so host11 is the newest. The
    // ten-entry limit drops host0 and host1.
    for (int i = 0; i < 12; ++i) book.Remember({"host" + std::to_string(i) + ".example.org", 4000});
    book.Remember({"host5.example.org", 4000});  // used again: first, once
    // After forgetting host11, nine remain: host5 first, then host10 down to host2, with host5 not
    // listed twice.
    book.Forget({"host11.example.org", 4000});
    // TrustOf gives a writable entry even for an address that had none, as the FindTrust checks
    // after the read show.
    book.TrustOf({"host5.example.org", 4000}).pinnedKey = std::string(64, 'a');
    book.TrustOf({"127.0.0.1", 4000}).tls = true;
    book.TrustOf({"old.example.org", 4000}).plainAllowed = true;
    {
        QSettings store(file, QSettings::IniFormat);
        WriteServerBook(store, book);
    }
    QSettings store(file, QSettings::IniFormat);
    const ServerBook read = ReadServerBook(store);
    EXPECT_EQ(read.current, book.current);
    ASSERT_EQ(read.recent.size(), 9u);  // ten at most, one forgotten
    EXPECT_EQ(read.recent.front(), (ServerAddress{"host5.example.org", 4000}));
    // Second place is host10, the newest host left untouched, because host11 was forgotten and
    // host5 moved to the front.
    EXPECT_EQ(read.recent[1], (ServerAddress{"host10.example.org", 4000}));
    // The oldest kept entry is host2, since host0 and host1 fell past the limit of ten.
    EXPECT_EQ(read.recent.back(), (ServerAddress{"host2.example.org", 4000}));
    ASSERT_NE(read.FindTrust({"host5.example.org", 4000}), nullptr);
    EXPECT_EQ(read.FindTrust({"host5.example.org", 4000})->pinnedKey, std::string(64, 'a'));
    EXPECT_TRUE(read.FindTrust({"127.0.0.1", 4000})->tls);
    EXPECT_TRUE(read.FindTrust({"old.example.org", 4000})->plainAllowed);
    EXPECT_EQ(read.FindTrust({"host5.example.org", 4001}), nullptr);  // per host and port

    // A damaged file loses the damaged entries only; a damaged pin is no pin.
    store.setValue("server/port", "many");
    // Damages one saved value of each kind: the current port, one trust key and one recent host.
    store.setValue("trust/1/key", "not a fingerprint");
    store.setValue("recent/1/host", "bad host/");
    // An unreadable port makes current an empty ServerAddress rather than half an address. The bad
    // recent entry is dropped, leaving eight of nine.
    const ServerBook damaged = ReadServerBook(store);
    EXPECT_EQ(damaged.current, ServerAddress{});
    EXPECT_EQ(damaged.recent.size(), 8u);
    // Every pin left is either empty or a full 64 characters, so the damaged key survives in no
    // entry.
    for (const ServerTrust& t : damaged.trust) EXPECT_TRUE(t.pinnedKey.empty() || t.pinnedKey.size() == 64);
}

namespace {

// Fixture for tests that drive Main and the menu windows. Each test starts from reset state, an
// empty server book, a temporary app folder and hidden windows, and TearDown closes the socket and
// empties the book again so no later test inherits a connection or a remembered server.
class ServerChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallWindowViews();
        ResetAllState();
        Servers() = ServerBook{};
        // An empty exit hook is installed for each test and removed in TearDown.
        SetExitForTests([] {});
        // Files that start-up creates land in the temporary directory.
        SetAppDirForTests(dir.path().toStdString());
        // Hiding every menu window first means visibility checks can't see a window an earlier
        // test left shown.
        for (QWidget* w : All()) w->hide();
    }
    void TearDown() override
    {
        Socket().Close();
        SetExitForTests(nullptr);
        SetAppDirForTests("");
        Servers() = ServerBook{};
        for (QWidget* w : All()) w->hide();
    }
    // The five menu windows that SetUp and TearDown hide.
    std::vector<QWidget*> All() { return {m.mainMenu, m.login, m.chars, m.status, m.newChar}; }

    QTemporaryDir dir;
    // A reference, so the fixture checks the same windows that Main shows.
    MenuWindows& m = Menus();
};

}  // namespace

TEST_F(ServerChoice, TheRememberedChoiceIsUsedAtStartAndTheCommandLineWinsForItsRun)
{
    Servers().current = {"friend.example.org", 4200};
    // With no arguments Main uses the remembered server: the socket points at it, and the server
    // line reads "Server: host:port".
    Main(Parse({}));
    EXPECT_EQ(Socket().Host(), "friend.example.org");
    EXPECT_EQ(Socket().Port(), 4200);
    EXPECT_EQ(m.mainMenu->picServer->text(), "Server: friend.example.org:4200");
    EXPECT_TRUE(m.mainMenu->isVisible());

    // A host given on the command line is shown with the default port 4000, not the remembered
    // 4200.
    Main(Parse({"other.example.org"}));
    EXPECT_EQ(m.mainMenu->picServer->text(), "Server: other.example.org:4000");
    EXPECT_EQ(Servers().current, (ServerAddress{"friend.example.org", 4200}));  // for that run only

    Servers() = ServerBook{};
    Main(Parse({}));
    EXPECT_EQ(m.mainMenu->picServer->text(), "Server: 127.0.0.1:4000");
}

TEST_F(ServerChoice, AMalformedLinkGetsABoxNamingItAndNoConnection)
{
    // A live scripted server, so Connections() would count any attempt to connect.
    ScriptServer server;
    // The link names port 4000 and the remembered server has its own port, so Socket().Port()
    // shows which one was taken.
    Servers().current = {"127.0.0.1", server.Port()};
    MessageBoxAnswerer boxes;
    // The link carries a path, so it is refused.
    Main(Parse({"orvane://127.0.0.1:4000/../../etc"}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Orvane Online");
    // The box quotes the link in double quotes.
    EXPECT_NE(boxes.boxes[0].text.find("\"orvane://127.0.0.1:4000/../../etc\""), std::string::npos);
    EXPECT_EQ(Socket().Port(), server.Port());  // the remembered server, not a part of the link
    EXPECT_FALSE(IsConnected());
    QCoreApplication::processEvents();  // a connection made would be accepted here
    // Zero connections: the refused link leads to no connection at all, not even to the remembered
    // server.
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(ServerChoice, TheServerWindowByKeyboardChoosesRemembersAndRemoves)
{
    // Remembered in this order, so b is the newest and listed first.
    Servers().Remember({"a.example.org", 4000});
    Servers().Remember({"b.example.org", 4100});
    Main(Parse({}));
    std::vector<std::string> recentShown;
    std::string refusal;
    bool unreadable = false;
    // The callback gets a widget and acts only on a message box, which it records and accepts, or
    // on the server window, which it drives by keyboard before the window closes.
    ModalDriver driver([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            refusal = box->text().toStdString();
            box->accept();
            return;
        }
        auto* window = qobject_cast<frmServer*>(w);
        if (!window) return;
        // Collects the recent entries as displayed, to check both their order and their
        // "host:port" form.
        for (int i = 0; i < window->lstRecent->count(); ++i)
            recentShown.push_back(window->lstRecent->item(i)->text().toStdString());
        // The oldest recent server is removed with Delete.
        window->lstRecent->setFocus();
        // Row 1 is a.example.org, the older of the two.
        window->lstRecent->setCurrentRow(1);
        QTest::keyClick(window->lstRecent, Qt::Key_Delete);
        // A port that cannot be read is no address (OK then refuses it with a box).
        window->txtHost->setFocus();
        // Selecting everything first makes the typed keys replace the field's text instead of
        // adding to it.
        window->txtHost->selectAll();
        QTest::keyClicks(window->txtHost, "game.example.org");
        window->txtPort->selectAll();
        QTest::keyClicks(window->txtPort, "x1");
        // Typed() is read while the port is "x1". The port is then replaced with 4300 before
        // Return is pressed.
        unreadable = !window->Typed().has_value();
        window->txtPort->selectAll();
        QTest::keyClicks(window->txtPort, "4300");
        // Return in the port field accepts the window with game.example.org:4300.
        QTest::keyClick(window->txtPort, Qt::Key_Return);
    });
    // The main menu must be the active window for Alt+S to reach it.
    m.mainMenu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.mainMenu));
    QTest::keyClick(m.mainMenu, Qt::Key_S, Qt::AltModifier);
    // Waits until the window has been seen and no modal is open any more.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recentShown.empty() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(driver.Stuck(), 0);

    EXPECT_EQ(recentShown, (std::vector<std::string>{"b.example.org:4100", "a.example.org:4000"}));
    EXPECT_TRUE(unreadable);
    // Accepting makes the typed address the remembered choice, and Delete has taken a.example.org
    // out of the recent list.
    EXPECT_EQ(Servers().current, (ServerAddress{"game.example.org", 4300}));
    EXPECT_EQ(Servers().recent, (std::vector<ServerAddress>{{"b.example.org", 4100}}));
    // The socket and the server line follow the new choice at once.
    EXPECT_EQ(Socket().Host(), "game.example.org");
    EXPECT_EQ(m.mainMenu->picServer->text(), "Server: game.example.org:4300");
}

TEST_F(ServerChoice, TheServerLineOpensTheWindowByMouseAndForgetsAPinnedKey)
{
    // A pin on the default loopback server, which Main uses when the book has no current choice.
    Servers().TrustOf({"127.0.0.1", 4000}).pinnedKey = std::string(64, 'b');
    Main(Parse({}));
    bool tlsOffered = false;
    ModalDriver driver([&](QWidget* w) {
        auto* window = qobject_cast<frmServer*>(w);
        if (!window) return;
        tlsOffered = window->chkTls->isEnabled();
        // Forgetting the key is offered because the server has a pin.
        EXPECT_TRUE(window->cmdForgetKey->isEnabled());
        QTest::mouseClick(window->cmdForgetKey, Qt::LeftButton);
        // Ticking TLS here is kept in the server's trust entry once OK is clicked.
        QTest::mouseClick(window->chkTls, Qt::LeftButton);
        QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    });
    // A click on the server line opens the same window that Alt+S opens.
    QTest::mouseClick(m.mainMenu->picServer, Qt::LeftButton);
    EXPECT_EQ(driver.Seen(), 1);
    EXPECT_TRUE(tlsOffered);  // loopback: encryption is the player's choice
    const ServerTrust* trust = Servers().FindTrust({"127.0.0.1", 4000});
    ASSERT_NE(trust, nullptr);
    // The pin is emptied but the trust entry stays, now with tls set.
    EXPECT_EQ(trust->pinnedKey, "");
    EXPECT_TRUE(trust->tls);
}

TEST_F(ServerChoice, ALostConnectionOnTheCharacterListReturnsToTheMenuKeepingTheName)
{
    ScriptServer server;
    // Main will point the socket at the scripted server.
    Servers().current = {"127.0.0.1", server.Port()};
    Main(Parse({}));
    m.login->txtName->setText("ann");
    m.login->txtPassword->setText("pw");
    m.login->ShowCentred();
    m.mainMenu->hide();
    // Entering the login state sends the login, which is the server's first message.
    MenuState(MenuLogin);
    ASSERT_TRUE(server.WaitForMessages(1));
    // An allchars reply with one character brings up the character list.
    server.Send({"allchars", "Ann", "Warrior", "5", "", "", "0", "", "", "0"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.chars->isVisible(); }));

    MessageBoxAnswerer boxes;
    bool menuShownWithBox = false;
    // Records, while the box is open, whether the main menu has already replaced the character
    // list.
    boxes.whileOpen = [&] { menuShownWithBox = m.mainMenu->isVisible() && !m.chars->isVisible(); };
    // The alert gives the one box. The drop right after it arrives while the main menu is already
    // showing.
    server.Send({"alertmsg", "The server is shutting down. Please try again later."});
    server.Drop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.boxes.size() >= 1 && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(QTest::qWaitFor([] { return !IsConnected(); }));  // the close has arrived
    QCoreApplication::processEvents();  // and what it sets off has run
    // The alert returns to the main menu, where the close that follows needs no second box.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(menuShownWithBox);

    // Without a reason: the lost-connection box.
    m.mainMenu->hide();
    MenuState(MenuLogin);
    // The second login is the server's second message.
    ASSERT_TRUE(server.WaitForMessages(2));
    server.Send({"allchars", "Ann", "Warrior", "5", "", "", "0", "", "", "0"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.chars->isVisible(); }));
    server.Drop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.boxes.size() >= 2; }));
    EXPECT_EQ(boxes.boxes[1].title, "Orvane Online");
    // With no reason given, the box carries the fixed lost-connection text.
    EXPECT_EQ(boxes.boxes[1].text, "The connection to the server was lost.");
    EXPECT_TRUE(m.mainMenu->isVisible());
    EXPECT_FALSE(m.chars->isVisible());

    // The login window keeps the name and opens on the password.
    QTest::mouseClick(m.mainMenu->picLogin, Qt::LeftButton);
    ASSERT_TRUE(m.login->isVisible());
    EXPECT_EQ(m.login->txtName->text(), "ann");
    EXPECT_EQ(m.login->txtPassword->text(), "");
    // Focus goes to the password, because the name is already filled in.
    EXPECT_EQ(m.login->focusWidget(), m.login->txtPassword);
}
