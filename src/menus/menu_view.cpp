// The menu replies as the windows show them.
#include "menus/menu_windows.h"
#include "menus/startup.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "ui/windows_view.h"

namespace orv {

void WindowsView::AlertMessage(const std::optional<std::string>& text)
{
    // Back to the main menu from whichever menu window is shown, so that one window stays.
    MenuWindows& m = Menus();
    m.mainMenu->ShowCentred();
    for (QWidget* w : std::initializer_list<QWidget*>{m.status, m.newAccount, m.deleteAccount, m.login, m.credits,
             m.chars, m.newChar})
        w->hide();
    if (text) ShowMessage(*text);
}

void WindowsView::ShowCharacters(const std::vector<std::string>& rows)
{
    MenuWindows& m = Menus();
    m.chars->ShowCentred();
    m.status->hide();
    m.chars->lstChars->clear();
    for (const std::string& row : rows) m.chars->lstChars->addItem(ToQString(row));
    m.chars->lstChars->setCurrentRow(0);
}

void WindowsView::LoginAccepted()
{
    MenuWindows& m = Menus();
    m.status->ShowCentred();
    m.chars->hide();
    SetStatus("Receiving game data...");
}

void WindowsView::ShowNewCharacter()
{
    MenuWindows& m = Menus();
    m.newChar->ShowCentred();
    m.status->hide();
    m.newChar->FillClasses();
}

}  // namespace orv
