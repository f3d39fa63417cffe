// The menu replies as the windows show them.
#include "menus/menu_view.h"

#include <QListWidget>
#include <QTimer>
#include <vector>

#include "core/state.h"
#include "menus/debug_window.h"
#include "net/link.h"
#include "menus/menu_actions.h"
#include "menus/menu_windows.h"
#include "platform/text.h"
#include "widgets/msgbox.h"

namespace orv {

void MenuWindowsView::DebugEcho(std::string_view name) { EchoReceivedMessage(name); }

void MenuWindowsView::AlertMessage(const std::optional<std::string>& text)
{
    if (program.InGame && text) {
        // A server that says why and then closes (a stop notice) is quoted in the lost-connection
        // message; one box, not two. Shown as before when the connection outlives the moment.
        ++heldAlerts_;
        QTimer::singleShot(AlertDuringPlayDelayMs, [text] {
            --heldAlerts_;
            if (program.InGame && IsConnected()) ShowAlert(*text);
        });
        return;
    }
    ShowAlert(text);
}

void MenuWindowsView::ShowAlert(const std::optional<std::string>& text)
{
    // Back to the main menu from whichever menu window is shown, so that one window stays.
    MenuWindows& m = Menus();
    m.mainMenu->ShowCentred();
    for (QWidget* w : std::initializer_list<QWidget*>{m.status, m.newAccount, m.deleteAccount, m.login, m.credits,
             m.chars, m.newChar})
        w->hide();
    if (text) ShowMessage(*text);
}

void MenuWindowsView::ShowCharacters(const std::vector<std::string>& rows)
{
    MenuWindows& m = Menus();
    m.chars->ShowCentred();
    m.status->hide();
    // A slot that was free in the list shown before and holds a character now is the one just
    // created: it is selected, and the list has the focus, so Enter uses it.
    QListWidget* list = m.chars->lstChars;
    std::vector<QString> before;
    for (int i = 0; i < list->count(); ++i) before.push_back(list->item(i)->text());
    int selected = 0;
    list->clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString row = ToQString(rows[i]);
        list->addItem(row);
        if (i < before.size() && before[i] == "Free Character Slot" && row != before[i]) selected = static_cast<int>(i);
    }
    list->setCurrentRow(selected);
    list->setFocus();
}

void MenuWindowsView::LoginAccepted()
{
    MenuWindows& m = Menus();
    m.status->ShowCentred();
    m.chars->hide();
    SetStatus("Receiving game data...");
}

void MenuWindowsView::ConnectionLost(const std::string& notice) { ShowConnectionLost(notice); }

void MenuWindowsView::ShowNewCharacter()
{
    MenuWindows& m = Menus();
    m.newChar->ShowCentred();
    m.status->hide();
    m.newChar->FillClasses();
}

}  // namespace orv
