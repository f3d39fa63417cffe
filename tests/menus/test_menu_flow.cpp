// The menu windows driven like a player would, against the scripted server.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QTest>

#include "core/state.h"
#include "menus/menu_windows.h"
#include "platform/program_end.h"
#include "net/socket.h"
#include "support/modal.h"
#include "support/script_server.h"
#include "support/window_views.h"

using namespace orv;
using namespace orv::test;

namespace {

// Drives the menu windows through real mouse and key events against a ScriptServer, which records
// what the client sends and plays back server messages. SetUp resets all state and counts calls to
// the exit hook instead of ending the program. It also points the socket at the server's port and
// starts with only the main menu shown. TearDown closes the socket and hides every window, so the
// shared MenuWindows start clean for the next test. Each test follows a path a player would take
// and checks the one visible window, status texts, message boxes and the exact requests the server
// receives.
class MenuFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::InstallWindowViews();
        ResetAllState();
        // Counting exits lets Escape and Quit be tested without the process ending.
        SetExitForTests([this] { ++exits; });
        TcpInit("127.0.0.1", server.Port());
        for (QWidget* w : AllWindows()) w->hide();
        m.mainMenu->ShowCentred();
    }
    void TearDown() override
    {
        Socket().Close();
        SetExitForTests(nullptr);
        for (QWidget* w : AllWindows()) w->hide();
    }
    std::vector<QWidget*> AllWindows()
    {
        return {m.mainMenu, m.newAccount, m.deleteAccount, m.login, m.credits, m.chars, m.newChar, m.status};
    }
    // The one visible menu window.
    QWidget* Visible()
    {
        // Fails the test if two menu windows are shown at once, and returns null when none is.
        QWidget* shown = nullptr;
        for (QWidget* w : AllWindows()) {
            if (!w->isVisible()) continue;
            EXPECT_EQ(shown, nullptr) << "two windows shown";
            shown = w;
        }
        return shown;
    }
    void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void Type(QLineEdit* box, const QString& text)
    {
        // Clearing first makes the box hold exactly the given text, and the keys are then clicked
        // one by one as a player would type them.
        box->clear();
        QTest::keyClicks(box, text);
    }
    // Logs in as ann and answers with three character rows.
    void LogIn()
    {
        Click(m.mainMenu->picLogin);
        Type(m.login->txtName, "ann");
        Type(m.login->txtPassword, "pw");
        Click(m.login->picConnect);
        ASSERT_TRUE(server.WaitForMessages(1));
        server.TakeReceived();
        // Three slots of name, class and level. The middle slot has no name, so it shows as a free
        // slot.
        server.Send({"allchars", "Ann", "Warrior", "5", "", "", "0", "Bob", "Mage", "12"});
        // qWaitFor keeps the event loop running until the character list window shows.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m.chars->isVisible(); }));
    }

    MenuWindows& m = Menus();
    ScriptServer server;
    int exits = 0;
};

}  // namespace

TEST_F(MenuFlow, NewAccountSendsTheTrimmedNameAndAlertReturnsToTheMenu)
{
    Click(m.mainMenu->picNewAccount);
    EXPECT_EQ(Visible(), m.newAccount);
    Type(m.newAccount->txtName, "  zed  ");
    Type(m.newAccount->txtPassword, "");
    Click(m.newAccount->picConnect);  // empty password: nothing happens
    EXPECT_EQ(Visible(), m.newAccount);
    Type(m.newAccount->txtPassword, "secret");
    Click(m.newAccount->picConnect);
    EXPECT_EQ(Visible(), m.status);
    EXPECT_EQ(m.status->lblStatus->text(), "Connected, sending new account information...");
    ASSERT_TRUE(server.WaitForMessages(1));
    // The spaces around the name are gone in the request, while the password goes out as typed.
    EXPECT_EQ(server.Received()[0], "newaccount|zed|secret");

    // Boxes opened while the answerer exists are recorded in its boxes; the alert sends the player
    // back to the main menu.
    MessageBoxAnswerer answerer;
    server.Send({"alertmsg", "Your account has been created!"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.boxes.empty(); }));
    EXPECT_EQ(answerer.boxes[0].title, "Orvane Online");
    EXPECT_EQ(answerer.boxes[0].text, "Your account has been created!");
    EXPECT_EQ(Visible(), m.mainMenu);
}

TEST_F(MenuFlow, ANameWithAHighCharacterIsRefusedAndEmptied)
{
    Click(m.mainMenu->picNewAccount);
    m.newAccount->txtName->setText(QString::fromUtf8("Jos\u00e9"));
    Type(m.newAccount->txtPassword, "pw");
    MessageBoxAnswerer answerer;
    Click(m.newAccount->picConnect);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].text, "You cannot use high ascii chars in your name, please reenter.");
    EXPECT_EQ(m.newAccount->txtName->text(), "");
    EXPECT_EQ(m.newAccount->txtPassword->text(), "pw");
    EXPECT_EQ(Visible(), m.newAccount);
    // No connection was made, because the name is checked before connecting, and only the name box
    // was emptied.
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(MenuFlow, OnlySpacesAreTrimmedBeforeTheChecksAndTheRequest)
{
    // A tab or a non-breaking space (AltGr+Space) is a character like any other: in a new
    // name it is refused, and a password made of them is not blank and goes out as typed.
    const QString nbsp(QChar(0xA0));
    struct Case {
        const char* name;
        AccountWindow* window;
        QString account;
        QString password;
        std::string sent;  // empty: refused with the high-character message
    };
    const Case cases[] = {
        {"a new name ending in a non-breaking space", m.newAccount, "Bob" + nbsp, "pw", ""},
        {"a new name starting with a tab", m.newAccount, "\tBob", "pw", ""},
        {"a new account's password of non-breaking spaces", m.newAccount, " Bob ", nbsp + nbsp,
            "newaccount|Bob|\xa0\xa0"},
        {"a login password of one non-breaking space", m.login, "ann", nbsp, "login|ann|\xa0|3|0|3"},
        {"a login name of one non-breaking space", m.login, nbsp, " pw ", "login|\xa0|pw|3|0|3"},
        {"a deletion password of one tab", m.deleteAccount, "ann", "\t", "delaccount|ann|\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with its own window alone, shown directly instead of through the main
        // menu.
        for (QWidget* w : AllWindows()) w->hide();
        c.window->ShowCentred();
        c.window->txtName->setText(c.account);
        c.window->txtPassword->setText(c.password);
        MessageBoxAnswerer answerer;
        Click(c.window->picConnect);
        if (c.sent.empty()) {
            ASSERT_EQ(answerer.boxes.size(), 1u);
            EXPECT_EQ(answerer.boxes[0].text, "You cannot use high ascii chars in your name, please reenter.");
            EXPECT_EQ(c.window->txtName->text(), "");
            EXPECT_TRUE(server.Received().empty());
            continue;
        }
        EXPECT_TRUE(answerer.boxes.empty());
        ASSERT_TRUE(server.WaitForMessages(1));
        // TakeReceived also empties the list, so the next case starts with no messages.
        EXPECT_EQ(server.TakeReceived(), std::vector<std::string>{c.sent});
    }

    // A new character's name is checked the same way.
    for (QWidget* w : AllWindows()) w->hide();
    m.mainMenu->ShowCentred();
    LogIn();
    Click(m.chars->picNewChar);
    ASSERT_TRUE(server.WaitForMessages(1));
    server.TakeReceived();
    // A single class comes with a leading 0, as three classes come with 2 in the login test.
    server.Send({"newcharclasses", "0", "Warrior", "20", "5", "10", "8", "6", "4", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.newChar->isVisible(); }));
    m.newChar->txtName->setText("Zed" + nbsp);
    MessageBoxAnswerer answerer;
    Click(m.newChar->picAddChar);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(m.newChar->txtName->text(), "");
    // The short wait gives a request time to arrive if one had been sent.
    QTest::qWait(50);
    EXPECT_TRUE(server.Received().empty());
}

TEST_F(MenuFlow, BlankFieldsDoNothingAndBoxesKeepTheirLimits)
{
    Click(m.mainMenu->picLogin);
    Type(m.login->txtName, "ann");
    // Three spaces trim to nothing, so this password counts as blank.
    Type(m.login->txtPassword, "   ");
    Click(m.login->picConnect);
    EXPECT_EQ(Visible(), m.login);
    // Twenty-six letters are typed and twenty are kept.
    Type(m.login->txtName, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(m.login->txtName->text(), "abcdefghijklmnopqrst");
    EXPECT_EQ(m.login->txtPassword->echoMode(), QLineEdit::Password);
    Click(m.login->picCancel);
    EXPECT_EQ(Visible(), m.mainMenu);
    // Neither the blank password nor Cancel opened a connection.
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(MenuFlow, DeleteAccountAsksFirst)
{
    {
        MessageBoxAnswerer no("No");
        Click(m.mainMenu->picDeleteAccount);
        ASSERT_EQ(no.boxes.size(), 1u);
        EXPECT_EQ(no.boxes[0].text,
            "You are on the path for a character deletion, are you sure you want to go through with this?");
    }
    EXPECT_EQ(Visible(), m.mainMenu);
    {
        MessageBoxAnswerer yes("Yes");
        Click(m.mainMenu->picDeleteAccount);
    }
    EXPECT_EQ(Visible(), m.deleteAccount);
    Type(m.deleteAccount->txtName, "ann");
    Type(m.deleteAccount->txtPassword, "pw");
    Click(m.deleteAccount->picConnect);
    EXPECT_EQ(m.status->lblStatus->text(), "Connected, sending account deletion request ...");
    ASSERT_TRUE(server.WaitForMessages(1));
    EXPECT_EQ(server.Received()[0], "delaccount|ann|pw");
}

TEST_F(MenuFlow, LoginListsCharactersAndCreatesOneOfTheSecondClass)
{
    Click(m.mainMenu->picLogin);
    Type(m.login->txtName, "  ann ");
    Type(m.login->txtPassword, "pw");
    Click(m.login->picConnect);
    EXPECT_EQ(m.status->lblStatus->text(), "Connected, sending login information...");
    ASSERT_TRUE(server.WaitForMessages(1));
    // The login request carries the name with its spaces trimmed.
    EXPECT_EQ(server.TakeReceived()[0], "login|ann|pw|3|0|3");

    server.Send({"allchars", "Ann", "Warrior", "5", "", "", "0", "Bob", "Mage", "12"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.chars->isVisible(); }));
    EXPECT_EQ(Visible(), m.chars);
    // Each slot's three fields become one row. The empty slot reads Free Character Slot, and the
    // first row is selected.
    ASSERT_EQ(m.chars->lstChars->count(), 3);
    EXPECT_EQ(m.chars->lstChars->item(0)->text(), "Ann a level 5 Warrior");
    EXPECT_EQ(m.chars->lstChars->item(1)->text(), "Free Character Slot");
    EXPECT_EQ(m.chars->lstChars->item(2)->text(), "Bob a level 12 Mage");
    EXPECT_EQ(m.chars->lstChars->currentRow(), 0);

    m.chars->lstChars->setCurrentRow(1);
    Click(m.chars->picNewChar);
    EXPECT_EQ(m.status->lblStatus->text(), "Connected, getting available classes...");
    ASSERT_TRUE(server.WaitForMessages(1));
    EXPECT_EQ(server.TakeReceived()[0], "getclasses");

    // The leading 2 comes with three classes, each a name followed by seven numbers. Warrior's
    // first number, 20, shows as HP.
    server.Send({"newcharclasses", "2", "Warrior", "20", "5", "10", "8", "6", "4", "1", "Mage", "10", "30", "5", "2",
        "3", "5", "9", "Rogue", "15", "10", "20", "5", "4", "9", "3"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.newChar->isVisible(); }));
    EXPECT_EQ(m.newChar->cmbClass->count(), 3);
    EXPECT_EQ(m.newChar->lblHP->text(), "20");
    m.newChar->cmbClass->setCurrentIndex(2);
    // Rogue's seventh number, 3, shows as MAGI.
    EXPECT_EQ(m.newChar->lblMAGI->text(), "3");
    m.newChar->cmbClass->setCurrentIndex(1);
    EXPECT_EQ(m.newChar->lblHP->text(), "10");
    EXPECT_EQ(m.newChar->lblMP->text(), "30");
    m.newChar->optFemale->setChecked(true);
    Type(m.newChar->txtName, " Zed ");
    Click(m.newChar->picAddChar);
    EXPECT_EQ(m.status->lblStatus->text(), "Connected, sending character addition data...");
    ASSERT_TRUE(server.WaitForMessages(1));
    // Zed is trimmed. The two 1s stand for the Mage at class index 1 and the female choice, and 2
    // is row 1 counted from one.
    EXPECT_EQ(server.TakeReceived()[0], "addchar|Zed|1|1|2");
    // The whole flow, from login to the new character, used a single connection.
    EXPECT_EQ(server.Connections(), 1);

    // The list comes back with her: she is selected and Enter uses her (not New Char again).
    server.Send({"allchars", "Ann", "Warrior", "5", "Zed", "Mage", "1", "Bob", "Mage", "12"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.chars->isVisible() && m.chars->lstChars->count() == 3; }));
    EXPECT_EQ(m.chars->lstChars->currentRow(), 1);
    EXPECT_TRUE(m.chars->lstChars->hasFocus());
    QTest::keyClick(m.chars->lstChars, Qt::Key_Return);
    ASSERT_TRUE(server.WaitForMessages(1));
    EXPECT_EQ(server.TakeReceived()[0], "usechar|2");
}

TEST_F(MenuFlow, NewCharacterCaptionsFitBeforeTheirValuesAtAnyFontSize)
{
    // The fonts grow with the scale; each size stands for one. Every caption ends before its
    // value, every value before the next caption, the last within the window.
    frmNewChar& w = *m.newChar;
    // For each size, every caption and value has its point size replaced and every value gets its
    // widest text. FitStatRows then lays the rows out again before the edges are measured.
    for (const char* size : {"12pt", "15pt", "18pt", "24pt"}) {
        SCOPED_TRACE(size);
        for (auto& row : w.statRows)
            for (auto& [caption, value] : row)
                for (QLabel* label : {caption, value})
                    label->setStyleSheet(label->styleSheet().replace(QRegularExpression("\\d+(\\.\\d+)?pt"), size));
        for (QLabel* value : {w.lblHP, w.lblMP, w.lblSP}) value->setText("9999");
        for (QLabel* value : {w.lblSTR, w.lblDEF, w.lblSPEED, w.lblMAGI}) value->setText("255");
        w.FitStatRows();
        for (auto& row : w.statRows) {
            // edge is the right end of the previous value and starts at the window's left.
            int edge = 0;
            for (auto& [caption, value] : row) {
                EXPECT_GE(caption->x(), edge) << caption->text().toStdString();
                EXPECT_LE(caption->x() + caption->fontMetrics().horizontalAdvance(caption->text()), value->x())
                    << caption->text().toStdString();
                // Each value's label must also be wide enough for its own text.
                EXPECT_LE(value->fontMetrics().horizontalAdvance(value->text()), value->width())
                    << caption->text().toStdString();
                edge = value->x() + value->width();
            }
            EXPECT_LE(edge, w.width());
        }
    }
}

TEST_F(MenuFlow, UseAndDeleteTheSelectedCharacter)
{
    LogIn();
    // Row 2 is the third slot, Bob, so the request is delchar|3.
    m.chars->lstChars->setCurrentRow(2);
    {
        MessageBoxAnswerer no("No");
        Click(m.chars->picDelChar);
        EXPECT_EQ(no.boxes.at(0).text, "Are you sure you wish to delete this character?");
    }
    EXPECT_EQ(Visible(), m.chars);
    {
        MessageBoxAnswerer yes("Yes");
        Click(m.chars->picDelChar);
    }
    EXPECT_EQ(m.status->lblStatus->text(), "Connected, sending character deletion request...");
    ASSERT_TRUE(server.WaitForMessages(1));
    EXPECT_EQ(server.TakeReceived()[0], "delchar|3");

    // Only Ann remains and row 0 is current, so Use sends usechar|1.
    server.Send({"allchars", "Ann", "Warrior", "5", "", "", "0", "", "", "0"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.chars->isVisible(); }));
    Click(m.chars->picUseChar);
    EXPECT_EQ(m.status->lblStatus->text(), "Connected, sending char data...");
    ASSERT_TRUE(server.WaitForMessages(1));
    EXPECT_EQ(server.TakeReceived()[0], "usechar|1");
    server.Send({"loginok", "7"});
    // loginok carries the local player's index; the status window then waits for game data.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.LocalIndex == 7; }));
    EXPECT_EQ(Visible(), m.status);
    EXPECT_EQ(m.status->lblStatus->text(), "Receiving game data...");
}

TEST_F(MenuFlow, CancelOnTheCharacterListClosesTheConnection)
{
    LogIn();
    Click(m.chars->picCancel);
    EXPECT_EQ(Visible(), m.login);
    // Cancel closes the connection at once; the server sees the client leave a moment later.
    EXPECT_FALSE(IsConnected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !server.HasClient(); }));
    // The next login connects afresh.
    Click(m.login->picConnect);
    ASSERT_TRUE(server.WaitForMessages(1));
    EXPECT_EQ(server.Connections(), 2);
}

TEST_F(MenuFlow, NewCharacterCancelSendsNothingAndAlertReturnsFromAnyWindow)
{
    LogIn();
    Click(m.chars->picNewChar);
    ASSERT_TRUE(server.WaitForMessages(1));
    server.TakeReceived();
    server.Send({"newcharclasses", "0", "Warrior", "20", "5", "10", "8", "6", "4", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.newChar->isVisible(); }));
    Click(m.newChar->picCancel);
    EXPECT_EQ(Visible(), m.chars);
    QTest::qWait(50);
    // Cancelling the new character window sends no request.
    EXPECT_TRUE(server.Received().empty());

    MessageBoxAnswerer answerer;
    // An alert that arrives while the character list is shown still returns to the main menu.
    server.Send({"alertmsg", "You have been kicked."});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.boxes.empty(); }));
    EXPECT_EQ(Visible(), m.mainMenu);
}

TEST_F(MenuFlow, EscapeOnTheStatusWindowAndQuitEndTheProgram)
{
    LogIn();
    Click(m.chars->picUseChar);  // the server never answers: the status window stays
    EXPECT_EQ(Visible(), m.status);
    // Escape on the status window calls the exit hook once.
    QTest::keyClick(m.status, Qt::Key_Escape);
    EXPECT_EQ(exits, 1);

    m.status->hide();
    m.mainMenu->ShowCentred();
    const int connections = server.Connections();
    Click(m.mainMenu->picQuit);
    EXPECT_EQ(exits, 2);
    // Quit ends the program without opening a connection.
    EXPECT_EQ(server.Connections(), connections);
}

TEST_F(MenuFlow, AServerTextThatLooksLikeMarkupShowsAsItCame)
{
    LogIn();
    MessageBoxAnswerer answerer;
    server.Send({"alertmsg", "<b>Banned</b> until &lt;noon&gt;"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.boxes.empty(); }));
    // shown is what the box displays: the server's text appears literally, tags and entities
    // included.
    EXPECT_EQ(answerer.boxes[0].shown, "<b>Banned</b> until &lt;noon&gt;");
}
