// The login over TLS against the scripted server: the key asked about and pinned, a changed key
// and a downgrade refused, the plain-text warning and its remembered Yes, and the boxes' keys.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "core/state.h"
#include "menus/menu_actions.h"
#include "menus/menu_windows.h"
#include "menus/server_trust.h"
#include "net/servers.h"
#include "net/socket.h"
#include "platform/program_end.h"
#include "support/modal.h"
#include "support/script_server.h"
#include "support/window_views.h"
#include "widgets/msgbox.h"

using namespace orv;
using namespace orv::test;

namespace {

// Drives the login action against a ScriptServer that can offer TLS, refuse it with an alert, or
// not answer the handshake. Each test starts with an empty server book, TLS switched on for every
// server, the socket pointed at the scripted server and the login boxes filled with ann and pw.
// LogIn runs MenuState(MenuLogin) directly and returns when the action is over, so a
// MessageBoxAnswerer must answer any box while it runs. The checks cover what the server book pins
// or remembers, which box text is shown, and that nothing reaches the server before the player
// agrees.
class SecureLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallWindowViews();
        ResetAllState();
        Servers() = ServerBook{};
        SetExitForTests([] {});
        SetTlsForEveryServer(true);  // the scripted server is on loopback
        Point(*server);
        for (QWidget* w : {(QWidget*)m.mainMenu, (QWidget*)m.login, (QWidget*)m.status}) w->hide();
        m.login->txtName->setText("ann");
        m.login->txtPassword->setText("pw");
    }
    void TearDown() override
    {
        Socket().Close();
        SetTlsForEveryServer(false);
        SetExitForTests(nullptr);
        Servers() = ServerBook{};
        for (QWidget* w : {(QWidget*)m.mainMenu, (QWidget*)m.login, (QWidget*)m.status}) w->hide();
    }
    void Point(ScriptServer& to)
    {
        Socket().Close();  // as the server window does when the choice changes
        TcpInit("127.0.0.1", to.Port());
    }
    ServerAddress Address() const { return ServerAddress{"127.0.0.1", server->Port()}; }
    // The login window's Connect, as the player presses it; returns once the action is over.
    void LogIn()
    {
        m.login->ShowCentred();
        MenuState(MenuLogin);
    }
    std::string Pin() const
    {
        const ServerTrust* trust = Servers().FindTrust(Address());
        // An address with no trust entry has no pin.
        return trust ? trust->pinnedKey : std::string();
    }

    MenuWindows& m = Menus();
    // Tests that need a server behaving differently replace this one.
    std::unique_ptr<ScriptServer> server = std::make_unique<ScriptServer>(ScriptServer::Tls::Optional);
};

}  // namespace

TEST_F(SecureLogin, FirstContactAsksWithTheFingerprintAndYesPinsTheKey)
{
    {
        MessageBoxAnswerer boxes("&Yes");
        bool sentBeforeAnswer = true;
        // whileOpen runs while the question is on screen, so it records whether the login had
        // already reached the server by then.
        boxes.whileOpen = [&] { sentBeforeAnswer = !server->Received().empty(); };
        LogIn();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, "Orvane Online");
        EXPECT_EQ(boxes.boxes[0].text, TrustQuestionText(Address(), server->Identity().fingerprint));
        // The question names both the address and the port.
        EXPECT_NE(boxes.boxes[0].text.find("127.0.0.1 (port " + std::to_string(server->Port()) + ")"), std::string::npos);
        EXPECT_FALSE(sentBeforeAnswer);
    }
    ASSERT_TRUE(server->WaitForMessages(1));
    EXPECT_EQ(server->Received()[0], "login|ann|pw|3|0|3");
    EXPECT_TRUE(server->ClientEncrypted());
    EXPECT_TRUE(m.status->isVisible());
    // Yes pins the server's fingerprint and puts the address at the front of the recent list.
    EXPECT_EQ(Pin(), server->Identity().fingerprint);
    ASSERT_FALSE(Servers().recent.empty());
    EXPECT_EQ(Servers().recent.front(), Address());

    // The pinned key is checked silently from now on.
    Socket().Close();
    server->TakeReceived();
    MessageBoxAnswerer none;
    LogIn();
    ASSERT_TRUE(server->WaitForMessages(1));
    EXPECT_TRUE(none.boxes.empty());
    // The second login used a new connection and showed no box.
    EXPECT_EQ(server->Connections(), 2);
}

TEST_F(SecureLogin, NoSendsNothingPinsNothingAndReturnsToTheMenuWithoutTheServerDownBox)
{
    MessageBoxAnswerer boxes("&No");
    LogIn();
    ASSERT_EQ(boxes.boxes.size(), 1u);  // the question only
    EXPECT_TRUE(m.mainMenu->isVisible());
    EXPECT_FALSE(IsConnected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server->HasClient(); }));  // every byte sent has arrived
    EXPECT_TRUE(server->Received().empty());
    // No leaves no pin and no recent entry.
    EXPECT_EQ(Pin(), "");
    EXPECT_TRUE(Servers().recent.empty());
}

TEST_F(SecureLogin, AChangedKeyOrAPlainAnswerFromAPinnedServerIsRefusedWithBothFingerprints)
{
    struct Case {
        const char* name;
        std::function<void(ScriptServer&)> change;
        std::function<std::string(const std::string&, const std::string&)> expected;
    };
    const Case cases[] = {
        {"a new key", [](ScriptServer& s) { s.UseNewKey(); },
            [this](const std::string& pinned, const std::string& now) { return ChangedKeyText(Address(), pinned, now); }},
        {"plain text (tls = off)", [](ScriptServer& s) { s.SetTls(ScriptServer::Tls::PlainAlert); },
            [this](const std::string& pinned, const std::string&) { return PlainRefusedText(Address(), pinned); }},
        {"no answer (an older server)", [](ScriptServer& s) { s.SetTls(ScriptServer::Tls::Off); },
            [this](const std::string& pinned, const std::string&) { return PlainRefusedText(Address(), pinned); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh server, pinned with its current key before the change, so every
        // case starts from a trusted server.
        server = std::make_unique<ScriptServer>(ScriptServer::Tls::Optional);
        Point(*server);
        const std::string pinned = server->Identity().fingerprint;
        Servers().TrustOf(Address()).pinnedKey = pinned;
        c.change(*server);

        MessageBoxAnswerer boxes("OK");
        LogIn();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        // The refusal quotes the pinned fingerprint, and for a new key it also quotes the new one.
        EXPECT_EQ(boxes.boxes[0].text, c.expected(pinned, server->Identity().fingerprint));
        EXPECT_NE(boxes.boxes[0].text.find(pinned), std::string::npos);
        EXPECT_TRUE(m.mainMenu->isVisible());
        EXPECT_FALSE(IsConnected());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !server->HasClient(); }));  // every byte sent has arrived
        EXPECT_TRUE(server->Received().empty());  // nothing was sent, in plain text or otherwise
        // The pin is kept and is not replaced by what the server now shows.
        EXPECT_EQ(Pin(), pinned);
    }
}

TEST_F(SecureLogin, APlainTextServerIsConnectedOnlyAfterTheWarningAndItsYesIsRemembered)
{
    struct Case {
        const char* name;
        ScriptServer::Tls tls;
    };
    // Both ways a server can turn down TLS lead to the same plain-text question.
    for (const Case& c : {Case{"answers the handshake with an alert", ScriptServer::Tls::PlainAlert},
             Case{"does not answer the handshake", ScriptServer::Tls::Off}}) {
        SCOPED_TRACE(c.name);
        server = std::make_unique<ScriptServer>(c.tls);
        Point(*server);
        // The book is emptied for each case, so the remembered Yes from the first case does not
        // carry over.
        Servers() = ServerBook{};

        {
            MessageBoxAnswerer no("&No");
            LogIn();
            ASSERT_EQ(no.boxes.size(), 1u);
            EXPECT_EQ(no.boxes[0].text, PlainQuestionText(Address()));
            // No leaves the client disconnected.
            EXPECT_FALSE(IsConnected());
        }
        {
            MessageBoxAnswerer yes("&Yes");
            LogIn();
            ASSERT_EQ(yes.boxes.size(), 1u);
            ASSERT_TRUE(server->WaitForMessages(1));
            EXPECT_EQ(server->Received().back(), "login|ann|pw|3|0|3");
            // The login goes out unencrypted only after Yes.
            EXPECT_FALSE(server->ClientEncrypted());
        }
        const ServerTrust* trust = Servers().FindTrust(Address());
        ASSERT_NE(trust, nullptr);
        // Agreeing to plain text is remembered, without any pinned key.
        EXPECT_TRUE(trust->plainAllowed);
        EXPECT_EQ(trust->pinnedKey, "");

        // Remembered: no question the next time.
        Socket().Close();
        server->TakeReceived();
        MessageBoxAnswerer none;
        LogIn();
        ASSERT_TRUE(server->WaitForMessages(1));
        EXPECT_TRUE(none.boxes.empty());
    }
}

TEST_F(SecureLogin, AStalledHandshakeEndsWithinTheConnectionsTimeOut)
{
    ScriptServer silent(ScriptServer::Tls::Off);
    Point(silent);
    MessageBoxAnswerer no("&No");
    QElapsedTimer clock;
    clock.start();
    LogIn();
    ASSERT_EQ(no.boxes.size(), 1u);
    EXPECT_EQ(no.boxes[0].text, PlainQuestionText(ServerAddress{"127.0.0.1", silent.Port()}));
    // A server that never answers the handshake is given up on within ConnectWaitMs, and the
    // plain-text question follows. The extra 1500 ms leaves room for the box itself.
    EXPECT_LT(clock.elapsed(), ConnectWaitMs + 1500);  // the box itself took a moment
}

TEST(TrustBoxes, AltYAndAltNPressTheButtonsEscapeAnswersNoAndEnterClosesARefusal)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool yes;
    };
    const Case cases[] = {
        {"Alt+Y", Qt::Key_Y, Qt::AltModifier, true},
        {"Alt+N", Qt::Key_N, Qt::AltModifier, false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> buttons;
        // The driver is called for each modal window. It records the box's button texts and
        // presses the case's key.
        ModalDriver driver([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box) return;
            for (QAbstractButton* b : box->buttons()) buttons.push_back(b->text().toStdString());
            QTest::keyClick(box, c.key, c.modifiers);
        });
        EXPECT_EQ(AskYesNo("Trust this server's key?"), c.yes);
        EXPECT_EQ(driver.Stuck(), 0);
        // The texts are sorted so the check does not depend on button order.
        std::sort(buttons.begin(), buttons.end());
        EXPECT_EQ(buttons, (std::vector<std::string>{"&No", "&Yes"}));
    }

    // A box with only an OK button closes on Return.
    ModalDriver enter([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    ShowMessage("The key has changed.");
    EXPECT_EQ(enter.Seen(), 1);
    EXPECT_EQ(enter.Stuck(), 0);
}

TEST(Fingerprint, IsTheSha256OfThePublicKeyAsOpenSslComputesIt)
{
    for (bool ec : {true, false}) {
        SCOPED_TRACE(ec ? "EC" : "RSA");
        const TestIdentity identity = MakeTestIdentity("127.0.0.1", ec);
        const std::string fingerprint = PublicKeyFingerprint(identity.certificate.toDer());
        EXPECT_EQ(fingerprint, identity.fingerprint);
        EXPECT_EQ(fingerprint.size(), 64u);
        // The fingerprint is 64 lowercase hex digits and matches the identity's own fingerprint
        // for both key types.
        EXPECT_EQ(fingerprint.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
    // Anything that is not a certificate gives no fingerprint, never a crash.
    const QByteArray der = MakeTestIdentity().certificate.toDer();
    // Empty input, a four-byte fragment, a truncated certificate and two runs of one repeated byte
    // must each give an empty string.
    for (const QByteArray& bad : {QByteArray(), QByteArray("\x30\x82\xff\xff", 4), der.left(der.size() / 3),
             QByteArray(64, '\x30'), QByteArray(200, '\xff')})
        EXPECT_EQ(PublicKeyFingerprint(bad), "");
}
