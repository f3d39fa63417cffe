// The menu actions: connect, send the request, and say what is happening.
#include "menus/menu_actions.h"

#include <QByteArray>

#include "menus/menu_windows.h"
#include "menus/server_trust.h"
#include "net/requests.h"
#include "core/state.h"
#include "protocol/constants.h"
#include "net/socket.h"
#include "platform/text.h"
#include "widgets/msgbox.h"

namespace orv {

std::string WebSite()
{
    const QByteArray site = qgetenv("ORVANE_WEBSITE");
    return site.isEmpty() ? "https://orvane.example.org" : site.toStdString();
}

void SetStatus(std::string_view text) { Menus().status->lblStatus->setText(ToQString(text)); }

void MenuState(int action)
{
    MenuWindows& m = Menus();
    // Every action's connection goes through the trust checks; a No or a refusal returns to the
    // main menu without the server-down message.
    ConnectResult result = ConnectResult::Down;
    const auto Reach = [&result] {
        result = ConnectTrusted();
        return result == ConnectResult::Connected;
    };
    m.status->ShowCentred();
    SetStatus("Connecting to server...");

    switch (action) {
    case MenuNewAccount:
        m.newAccount->hide();
        if (Reach()) {
            SetStatus("Connected, sending new account information...");
            SendNewAccount(ToGameText(m.newAccount->txtName->text()), ToGameText(m.newAccount->txtPassword->text()));
        }
        break;
    case MenuDelAccount:
        m.deleteAccount->hide();
        if (Reach()) {
            SetStatus("Connected, sending account deletion request ...");
            SendDelAccount(
                ToGameText(m.deleteAccount->txtName->text()), ToGameText(m.deleteAccount->txtPassword->text()));
        }
        break;
    case MenuLogin:
        m.login->hide();
        if (Reach()) {
            SetStatus("Connected, sending login information...");
            SendLogin(ToGameText(m.login->txtName->text()), ToGameText(m.login->txtPassword->text()));
        }
        break;
    case MenuGetClasses:
        // Offered only on the character list, which the login's connection reached.
        m.chars->hide();
        result = IsConnected() ? ConnectResult::Connected : ConnectResult::Down;
        SetStatus("Connected, getting available classes...");
        SendGetClasses();
        break;
    case MenuAddChar:
        m.newChar->hide();
        if (Reach()) {
            SetStatus("Connected, sending character addition data...");
            SendAddChar(ToGameText(m.newChar->txtName->text()), m.newChar->optMale->isChecked() ? SexMale : SexFemale,
                m.newChar->cmbClass->currentIndex(), m.chars->SelectedSlot());
        }
        break;
    case MenuDelChar:
        m.chars->hide();
        if (Reach()) {
            SetStatus("Connected, sending character deletion request...");
            SendDelChar(m.chars->SelectedSlot());
        }
        break;
    case MenuUseChar:
        m.chars->hide();
        if (Reach()) {
            SetStatus("Connected, sending char data...");
            SendUseChar(m.chars->SelectedSlot());
        }
        break;
    default:
        break;
    }

    if (IsConnected()) return;  // the server's reply replaces the status window
    m.mainMenu->ShowCentred();
    m.status->hide();
    if (result == ConnectResult::Declined) return;
    ShowMessage("Sorry, the server seems to be down.  Please try to reconnect in a few minutes or visit " + WebSite());
}

void ShowConnectionLost(const std::string& notice)
{
    MenuWindows& m = Menus();
    m.mainMenu->ShowCentred();
    for (QWidget* w : std::initializer_list<QWidget*>{m.status, m.newAccount, m.deleteAccount, m.login, m.credits,
             m.chars, m.newChar})
        w->hide();
    // The account name stays for the next login; the password is typed again.
    m.login->txtPassword->clear();
    if (!m.login->txtName->text().isEmpty()) m.login->txtPassword->setFocus();
    std::string text = "The connection to the server was lost.";
    if (!notice.empty()) text += "\n\nThe server said: \"" + notice + "\"";
    ShowMessage(text);
}

void ConnectionLostOnMenus()
{
    // In the game the loop notices at its next pass and leaves the game first.
    if (program.InGame) return;
    // Only where the player waits on the connection; elsewhere the next action reconnects.
    MenuWindows& m = Menus();
    if (!m.status->isVisible() && !m.chars->isVisible() && !m.newChar->isVisible()) return;
    ShowConnectionLost(ServerNotice());
}

void TcpDestroy()
{
    Socket().Close();
    MenuWindows& m = Menus();
    for (QWidget* w : std::initializer_list<QWidget*>{m.chars, m.credits, m.deleteAccount, m.login, m.newAccount, m.newChar})
        if (w->isVisible()) w->hide();
}

}  // namespace orv
