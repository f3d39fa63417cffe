// The menu actions: connect, send the request, and say what is happening.
#include "menus/menu_actions.h"

#include <QByteArray>

#include "menus/menu_windows.h"
#include "net/requests.h"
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
    m.status->ShowCentred();
    SetStatus("Connecting to server...");

    switch (action) {
    case MenuNewAccount:
        m.newAccount->hide();
        if (ConnectToServer()) {
            SetStatus("Connected, sending new account information...");
            SendNewAccount(ToGameText(m.newAccount->txtName->text()), ToGameText(m.newAccount->txtPassword->text()));
        }
        break;
    case MenuDelAccount:
        m.deleteAccount->hide();
        if (ConnectToServer()) {
            SetStatus("Connected, sending account deletion request ...");
            SendDelAccount(
                ToGameText(m.deleteAccount->txtName->text()), ToGameText(m.deleteAccount->txtPassword->text()));
        }
        break;
    case MenuLogin:
        m.login->hide();
        if (ConnectToServer()) {
            SetStatus("Connected, sending login information...");
            SendLogin(ToGameText(m.login->txtName->text()), ToGameText(m.login->txtPassword->text()));
        }
        break;
    case MenuGetClasses:
        // Offered only on the character list, which the login's connection reached.
        m.chars->hide();
        SetStatus("Connected, getting available classes...");
        SendGetClasses();
        break;
    case MenuAddChar:
        m.newChar->hide();
        if (ConnectToServer()) {
            SetStatus("Connected, sending character addition data...");
            SendAddChar(ToGameText(m.newChar->txtName->text()), m.newChar->optMale->isChecked() ? SexMale : SexFemale,
                m.newChar->cmbClass->currentIndex(), m.chars->SelectedSlot());
        }
        break;
    case MenuDelChar:
        m.chars->hide();
        if (ConnectToServer()) {
            SetStatus("Connected, sending character deletion request...");
            SendDelChar(m.chars->SelectedSlot());
        }
        break;
    case MenuUseChar:
        m.chars->hide();
        if (ConnectToServer()) {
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
    ShowMessage("Sorry, the server seems to be down.  Please try to reconnect in a few minutes or visit " + WebSite());
}

void TcpDestroy()
{
    Socket().Close();
    MenuWindows& m = Menus();
    for (QWidget* w : std::initializer_list<QWidget*>{m.chars, m.credits, m.deleteAccount, m.login, m.newAccount, m.newChar})
        if (w->isVisible()) w->hide();
}

}  // namespace orv
