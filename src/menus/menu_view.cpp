// The menu replies as the windows show them.
#include "menus/menu_view.h"

#include "menus/debug_window.h"
#include "menus/menu_actions.h"
#include "menus/menu_windows.h"
#include "platform/text.h"
#include "widgets/msgbox.h"

namespace orv {

void MenuWindowsView::DebugEcho(std::string_view name) { EchoReceivedMessage(name); }

void MenuWindowsView::AlertMessage(const std::optional<std::string>& text)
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
    m.chars->lstChars->clear();
    for (const std::string& row : rows) m.chars->lstChars->addItem(ToQString(row));
    m.chars->lstChars->setCurrentRow(0);
}

void MenuWindowsView::LoginAccepted()
{
    MenuWindows& m = Menus();
    m.status->ShowCentred();
    m.chars->hide();
    SetStatus("Receiving game data...");
}

void MenuWindowsView::ShowNewCharacter()
{
    MenuWindows& m = Menus();
    m.newChar->ShowCentred();
    m.status->hide();
    m.newChar->FillClasses();
}

}  // namespace orv
