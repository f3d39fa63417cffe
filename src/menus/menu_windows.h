// The windows of the menu flow: created once, afterwards only shown and hidden.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QWidget>

#include <utility>
#include <vector>

#include "widgets/picture_button.h"

namespace orv {

// Borderless 546 x 304 window, centred, with the logo on the left and a header picture.
// Enter presses the focused picture button or the window's main action, Escape its Cancel
// (WindowKeys); Tab follows the controls from top to bottom.
class MenuWindow : public QWidget {
    Q_OBJECT
public:
    MenuWindow(const QString& caption, const QString& header);
    // Shows the window centred on the screen and gives it the keyboard.
    void ShowCentred();

protected:
    QLabel* AddLabel(const QString& text, const QRect& where, bool value = false);
    // A text box named by its caption for screen readers.
    QLineEdit* AddTextBox(QLabel* caption, const QRect& where, bool password = false);
    PictureButton* AddButton(const QString& words, const QRect& where);
};

class frmMainMenu : public MenuWindow {
    Q_OBJECT
public:
    frmMainMenu();
    PictureButton* picNewAccount;
    PictureButton* picDeleteAccount;
    PictureButton* picLogin;
    PictureButton* picCredits;
    PictureButton* picQuit;
    // Under the buttons: which server the next action reaches; a click, Space on it, or
    // Alt+S opens the server window.
    PictureButton* picServer;
};

// The new-account, delete-account and login windows share one layout.
class AccountWindow : public MenuWindow {
    Q_OBJECT
public:
    AccountWindow(const QString& caption, const QString& header, const QString& prompt);
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* txtName;
    QLineEdit* txtPassword;
    PictureButton* picConnect;
    PictureButton* picCancel;
    // Both boxes hold more than spaces.
    bool HasNameAndPassword() const;
};

class frmNewAccount : public AccountWindow {
    Q_OBJECT
public:
    frmNewAccount();
};

class frmDeleteAccount : public AccountWindow {
    Q_OBJECT
public:
    frmDeleteAccount();
};

class frmLogin : public AccountWindow {
    Q_OBJECT
public:
    frmLogin();
};

class frmCredits : public MenuWindow {
    Q_OBJECT
public:
    frmCredits();
    PictureButton* picCancel;
};

class frmChars : public MenuWindow {
    Q_OBJECT
public:
    frmChars();
    QListWidget* lstChars;
    PictureButton* picUseChar;
    PictureButton* picNewChar;
    PictureButton* picDelChar;
    PictureButton* picCancel;
    // The selected row plus 1: the character slot the buttons send.
    int SelectedSlot() const;
};

class frmNewChar : public MenuWindow {
    Q_OBJECT
public:
    frmNewChar();
    QLineEdit* txtName;
    QComboBox* cmbClass;
    QRadioButton* optMale;
    QRadioButton* optFemale;
    QLabel* lblHP;
    QLabel* lblMP;
    QLabel* lblSP;
    QLabel* lblSTR;
    QLabel* lblDEF;
    QLabel* lblSPEED;
    QLabel* lblMAGI;
    PictureButton* picAddChar;
    PictureButton* picCancel;
    // Shows the values of class k (nothing for a class that does not exist).
    void ShowClass(int k);
    // Refills the class list from session.Classes and shows class 0.
    void FillClasses();
    // Places the vitals' and stats' captions and values by the widths their texts take in the
    // fonts they are drawn in (at any scale), each caption before its value, a row that would not
    // fit drawn a point smaller. Done on construction; again after a change of their fonts.
    void FitStatRows();
    // The rows: each caption with its value, left to right.
    std::vector<std::pair<QLabel*, QLabel*>> statRows[2];
};

// The status window: one line of text on an empty frame; Escape ends the program.
class frmSendGetData : public QWidget {
    Q_OBJECT
public:
    frmSendGetData();
    QLabel* lblStatus;
    void ShowCentred();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

struct MenuWindows {
    frmMainMenu* mainMenu;
    frmNewAccount* newAccount;
    frmDeleteAccount* deleteAccount;
    frmLogin* login;
    frmCredits* credits;
    frmChars* chars;
    frmNewChar* newChar;
    frmSendGetData* status;
};

// The menu windows, created together on first use and wired to their actions.
MenuWindows& Menus();

}  // namespace orv
