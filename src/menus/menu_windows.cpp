// The menu windows: layout, input checks and button actions.
#include "menus/menu_windows.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>

#include "core/state.h"
#include "menus/menu_pictures.h"
#include "menus/menu_actions.h"
#include "menus/server_window.h"
#include "platform/program_end.h"
#include "net/socket.h"
#include "widgets/msgbox.h"
#include "platform/text.h"

namespace orv {
namespace {

// The label style is for captions and the value style for figures; neither has a background, so
// the black window shows through.
const QString kLabelStyle = "QLabel { font: bold 12pt 'Arial'; background: transparent; color: rgb(0, 0, 255); }";
const QString kValueStyle = "QLabel { font: bold 12pt 'Arial'; background: transparent; color: rgb(192, 192, 255); }";
const QString kBoxStyle =
    "QLineEdit, QListWidget, QComboBox { font: bold 12pt 'Arial'; background: rgb(192, 192, 255); color: black;"
    " lineedit-password-character: 42; }";

const QSize kMenuSize(546, 304);
const QSize kMenuButton(320, 55);
const QSize kSmallButton(200, 34);

// Centres the window on the available area of the primary screen; with no screen, the window stays
// where it is. For a 1920 x 1080 area at the origin, QRect::center gives (959, 539), so a 546 x
// 304 window moves to (686, 387).
void Centre(QWidget* w)
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}

// The main menu's server line: words, not a picture, so its focus shows as their colour.
class ServerLine : public PictureButton {
public:
    explicit ServerLine(QWidget* parent) : PictureButton(parent) {}

protected:
    // Draws as a plain QLabel instead of as a PictureButton, so what shows is the text and the
    // style sheet's :focus colour.
    void paintEvent(QPaintEvent* event) override { QLabel::paintEvent(event); }
};

// The target is shown before the source is hidden, so at no moment is neither window on screen.
void Switch(QWidget* from, MenuWindow* to)
{
    to->ShowCentred();
    from->hide();
}

// The account and character names admit only the codes 32 to 126.
bool HasHighAscii(const QString& text)
{
    // Checks each UTF-16 unit, so tabs, accented letters and anything else outside printable ASCII
    // fail: "Zoë" is refused.
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126) return true;
    return false;
}

// Names and passwords lose only their surrounding spaces, as the requests send them:
// QString::trimmed() would also take tabs and non-breaking spaces, and the checks would
// then pass a text that is not the one sent.
QString TrimSpaces(const QString& text)
{
    // Only U+0020 counts here: "  ab c " becomes "ab c", and a text of only spaces becomes empty.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    return text.mid(first, last - first);
}

// A control named by the caption beside it, for screen readers (and its caption's buddy).
void NameByCaption(QWidget* control, QLabel* caption)
{
    // The accessible name is the caption's text at this moment; a later change to the caption is
    // not followed.
    caption->setBuddy(control);
    control->setAccessibleName(caption->text());
}

}  // namespace

// Every menu window is frameless, fixed at 546 x 304 and black, with the logo on the left. An
// empty header leaves the top right free, and the main menu fills that place with its first
// button.
MenuWindow::MenuWindow(const QString& caption, const QString& header)
{
    setWindowTitle(caption);
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(kMenuSize);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // Set on the window, the box style reaches every line edit, list and combo box inside it.
    setStyleSheet(kBoxStyle);
    auto* logo = new QLabel(this);
    logo->setGeometry(0, 0, 201, 309);
    logo->setPixmap(QPixmap::fromImage(LogoPicture()));
    NamePicture(logo, "Orvane Online");
    if (!header.isEmpty()) {
        auto* picture = new QLabel(this);
        picture->setGeometry(216, 8, 320, 55);
        picture->setPixmap(QPixmap::fromImage(HeaderPicture(header)));
        NamePicture(picture, header);
    }
}

void MenuWindow::ShowCentred()
{
    Centre(this);
    show();
    // raise and activateWindow bring a window shown from a server reply to the front, with the
    // keyboard.
    raise();
    activateWindow();
}

// value picks the lighter style used for the figures beside captions.
QLabel* MenuWindow::AddLabel(const QString& text, const QRect& where, bool value)
{
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);  // what a label shows is never taken for markup
    label->setText(text);
    label->setGeometry(where);
    label->setStyleSheet(value ? kValueStyle : kLabelStyle);
    return label;
}

QLineEdit* MenuWindow::AddTextBox(QLabel* caption, const QRect& where, bool password)
{
    auto* box = new QLineEdit(this);
    NameByCaption(box, caption);
    box->setGeometry(where);
    // Twenty characters at most; QLineEdit cuts longer typed or pasted text.
    box->setMaxLength(20);
    if (password) box->setEchoMode(QLineEdit::Password);
    return box;
}

PictureButton* MenuWindow::AddButton(const QString& words, const QRect& where)
{
    // The picture is drawn at the button's own size, so where sets both the placement and the
    // drawing.
    auto* button = new PictureButton(ButtonPicture(words, where.size()), words, this);
    button->setGeometry(where);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

frmMainMenu::frmMainMenu() : MenuWindow("Orvane Online", QString())
{
    picNewAccount = AddButton("New Account", {216, 8, 320, 55});
    picDeleteAccount = AddButton("Delete Account", {216, 64, 320, 55});
    picLogin = AddButton("Login", {216, 120, 320, 55});
    picCredits = AddButton("Credits", {216, 176, 320, 55});
    picQuit = AddButton("Quit", {216, 232, 320, 55});
    // The strip under the buttons, so that nothing of the menu moves.
    picServer = new ServerLine(this);
    // y 288 is just below the Quit button (232 + 55), inside the 304-high window.
    picServer->setGeometry(216, 288, 236, 16);
    picServer->setCursor(Qt::PointingHandCursor);
    picServer->setTextFormat(Qt::PlainText);
    picServer->setAccessibleName("Change the server");
    picServer->setToolTip("Change the server (Alt+S)");
    picServer->setStyleSheet("QLabel { font: 9pt 'Arial'; color: rgb(192, 192, 255); background: transparent; }"
                             "QLabel:focus { color: rgb(255, 216, 110); text-decoration: underline; }");
    auto* changeHint = AddLabel("Alt+S: change", {452, 288, 84, 16});
    changeHint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    changeHint->setStyleSheet("QLabel { font: 8pt 'Arial'; color: rgb(110, 110, 170); background: transparent; }");
    auto* serverKey = new QShortcut(QKeySequence("Alt+S"), this);
    // The shortcut fires the same clicked signal as the mouse, so both reach ChooseServer through
    // the connection made in Menus.
    connect(serverKey, &QShortcut::activated, picServer, &PictureButton::clicked);
    // Quitting is never one stray Escape away: the main menu has no cancel key.
    new WindowKeys(this, picLogin, nullptr);
    picLogin->setFocus();
}

AccountWindow::AccountWindow(const QString& caption, const QString& header, const QString& prompt)
    : MenuWindow(caption, header)
{
    Label2 = AddLabel(prompt, {224, 72, 305, 81});
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1 = AddLabel("Name", {224, 160, 57, 25});
    txtName = AddTextBox(Label1, {312, 160, 225, 26});
    Label3 = AddLabel("Password", {224, 200, 81, 25});
    txtPassword = AddTextBox(Label3, {312, 200, 225, 26}, true);
    picConnect = AddButton("Connect", {272, 232, 200, 34});
    picCancel = AddButton("Cancel", {272, 264, 200, 34});
    new WindowKeys(this, picConnect, picCancel);
    txtName->setFocus();
}

bool AccountWindow::HasNameAndPassword() const
{
    // Both fields must hold something besides spaces; otherwise the Connect click does nothing and
    // shows no message.
    return !TrimSpaces(txtName->text()).isEmpty() && !TrimSpaces(txtPassword->text()).isEmpty();
}

frmNewAccount::frmNewAccount()
    : AccountWindow("Orvane Online (New Account)", "New Account",
          "Enter a account name and password.  You can name yourself whatever you want, we have no "
          "restrictions on names.")
{
}

frmDeleteAccount::frmDeleteAccount()
    : AccountWindow("Orvane Online (Delete Account)", "Delete Account",
          "Enter a account name and password of the account you wish to delete.")
{
}

frmLogin::frmLogin() : AccountWindow("Orvane Online (Login)", "Login", "Enter a account name and password.  ") {}

frmCredits::frmCredits() : MenuWindow("Orvane Online (Credits)", "Credits")
{
    const QString lines[] = {"Programming", "The Orvane Team", "Tile/Sprite Art", "Drawn in code by the Orvane Team",
        "GUI Art", "The Orvane Team"};
    // Headings sit at even indices and names at odd ones, in the value style. Each heading is 24
    // pixels above its name, and each pair is 32 below the last.
    const int ys[] = {72, 96, 128, 152, 184, 208};
    for (int i = 0; i < 6; ++i) {
        QLabel* label = AddLabel(lines[i], {224, ys[i], 297, 25}, i % 2 == 1);
        label->setAlignment(Qt::AlignCenter);
    }
    picCancel = AddButton("Cancel", {272, 264, 200, 34});
    new WindowKeys(this, picCancel, picCancel);
    picCancel->setFocus();
}

frmChars::frmChars() : MenuWindow("Orvane Online (Characters)", "Characters")
{
    lstChars = new QListWidget(this);
    lstChars->setGeometry(208, 72, 305, 78);
    lstChars->setAccessibleName("Characters");
    picUseChar = AddButton("Use Char", {272, 168, 200, 34});
    picNewChar = AddButton("New Char", {272, 200, 200, 34});
    picDelChar = AddButton("Delete Char", {272, 232, 200, 34});
    picCancel = AddButton("Cancel", {272, 264, 200, 34});
    new WindowKeys(this, picUseChar, picCancel);
    lstChars->setFocus();
}

// Rows count from 0 and slots from 1: row 2 is slot 3, and no current row (-1) gives 0.
int frmChars::SelectedSlot() const { return lstChars->currentRow() + 1; }

frmNewChar::frmNewChar() : MenuWindow("Orvane (New Character)", "Character")
{
    QLabel* name = AddLabel("Name", {224, 80, 73, 25});
    txtName = AddTextBox(name, {304, 80, 225, 26});
    QLabel* classCaption = AddLabel("Class", {224, 112, 73, 25});
    cmbClass = new QComboBox(this);
    cmbClass->setGeometry(304, 112, 225, 27);
    NameByCaption(cmbClass, classCaption);
    AddLabel("Sex", {224, 144, 73, 25});
    optMale = new QRadioButton("Male", this);
    optMale->setGeometry(312, 144, 73, 25);
    optFemale = new QRadioButton("Female", this);
    optFemale->setGeometry(392, 144, 97, 25);
    for (QRadioButton* option : {optMale, optFemale})
        option->setStyleSheet(
            "QRadioButton { font: bold 12pt 'Arial'; color: rgb(0, 0, 255); background: transparent; }"
            "QRadioButton::indicator { width: 10px; height: 10px; border: 2px solid rgb(192, 192, 255);"
            " border-radius: 7px; background: black; }"
            "QRadioButton::indicator:checked { background: rgb(0, 0, 255); }");
    optMale->setChecked(true);

    // Every pair starts at x 224 and 256 whatever its column; FitStatRows then places the pairs
    // side by side.
    const auto pair = [this](const char* caption, int y) {
        QLabel* c = AddLabel(caption, {224, y, 32, 25});
        return std::pair{c, AddLabel("0", {256, y, 40, 25}, true)};
    };
    statRows[0] = {pair("HP", 176), pair("MP", 176), pair("SP", 176)};
    statRows[1] = {pair("STR", 200), pair("DEF", 200), pair("SPEED", 200), pair("MAGI", 200)};
    // The named labels are the same objects as the row entries, so ShowClass can set each one by
    // its stat.
    lblHP = statRows[0][0].second, lblMP = statRows[0][1].second, lblSP = statRows[0][2].second;
    lblSTR = statRows[1][0].second, lblDEF = statRows[1][1].second;
    lblSPEED = statRows[1][2].second, lblMAGI = statRows[1][3].second;
    FitStatRows();
    picAddChar = AddButton("Add Char", {272, 232, 200, 34});
    picCancel = AddButton("Cancel", {272, 264, 200, 34});
    new WindowKeys(this, picAddChar, picCancel);
    txtName->setFocus();

    // FillClasses blocks this signal while it refills the list, and calls ShowClass itself.
    connect(cmbClass, &QComboBox::currentIndexChanged, this, [this](int k) { ShowClass(k); });
}

// Lays each row out left to right from x 224, each caption followed by its value. If the row ends
// past width() - 4 (542), every label of that row loses a point and the layout is tried again.
// This repeats up to 24 times and never goes below 6 points. After the last try the layout stays
// as it is, even if it is still too wide.
void frmNewChar::FitStatRows()
{
    // Room for the widest value each can show: vitals up to four digits, stats up to 255.
    const QString widest[2] = {"9999", "255"};
    const int left = 224, right = width() - 4, gap = 4;
    for (int r = 0; r < 2; ++r) {
        for (int shrink = 0; shrink < 24; ++shrink) {
            int x = left;
            for (auto& [caption, value] : statRows[r]) {
                caption->ensurePolished();
                value->ensurePolished();
                const int cw = caption->fontMetrics().horizontalAdvance(caption->text()) + gap;
                // A value is as wide as the row's widest sample or its own text, whichever is
                // more, so "99999" widens it beyond "9999".
                const int vw = std::max(value->fontMetrics().horizontalAdvance(widest[r]),
                                   value->fontMetrics().horizontalAdvance(value->text())) + 2 * gap;
                caption->setGeometry(x, caption->y(), cw, caption->height());
                value->setGeometry(x + cw, value->y(), vw, value->height());
                x += cw + vw;
            }
            if (x <= right) break;
            // A point smaller, for this row only (the style sheet sets the font, so it says so too).
            for (auto& [caption, value] : statRows[r])
                for (QLabel* label : {caption, value}) {
                    QFont f = label->font();
                    f.setPointSizeF(std::max(6.0, f.pointSizeF() - 1));
                    // The style sheet's font overrides setFont, so the size is rewritten in the
                    // style sheet's text: "bold 12pt" becomes "bold 11pt".
                    label->setStyleSheet(label->styleSheet().replace(QRegularExpression("\\d+(\\.\\d+)?pt"),
                        QString::number(f.pointSizeF()) + "pt"));
                }
        }
    }
}

void frmNewChar::ShowClass(int k)
{
    const ClassRec* c = session.Classes.At(k);
    // When At gives no class, the labels keep what they showed before.
    if (!c) return;
    lblHP->setText(QString::number(c->HP));
    lblMP->setText(QString::number(c->MP));
    lblSP->setText(QString::number(c->SP));
    lblSTR->setText(QString::number(c->STR));
    lblDEF->setText(QString::number(c->DEF));
    lblSPEED->setText(QString::number(c->SPEED));
    lblMAGI->setText(QString::number(c->MAGI));
    // New figures can be wider than the row's sample, so the row is fitted again.
    FitStatRows();
}

void frmNewChar::FillClasses()
{
    // Without the blocker, clear and addItem would call ShowClass partway through the refill.
    // While the signal is blocked, setCurrentIndex emits nothing, hence the explicit ShowClass(0).
    const QSignalBlocker quiet(cmbClass);
    cmbClass->clear();
    for (int k = 0; k < session.Classes.Count(); ++k)
        cmbClass->addItem(ToQString(session.Classes.At(k)->Name.Trimmed()));
    // With no classes the list stays empty, and index 0 selects nothing.
    cmbClass->setCurrentIndex(0);
    ShowClass(0);
}

frmSendGetData::frmSendGetData()
{
    setWindowTitle("Orvane Online");
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(319, 55);
    // Strong focus lets the status window hold the keyboard, so keyPressEvent sees Escape.
    setFocusPolicy(Qt::StrongFocus);
    auto* background = new QLabel(this);
    background->setGeometry(0, 0, 319, 55);
    background->setPixmap(QPixmap::fromImage(StatusBackground()));
    lblStatus = new QLabel(this);
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setGeometry(0, 16, 321, 25);
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setStyleSheet("QLabel { font: bold 10pt 'Arial'; color: rgb(230, 214, 170); background: transparent; }");
}

void frmSendGetData::ShowCentred()
{
    Centre(this);
    show();
    raise();
    activateWindow();
    // Unlike MenuWindow's version, this one also takes the focus, so Escape works at once.
    setFocus();
}

void frmSendGetData::keyPressEvent(QKeyEvent* event)
{
    // Escape in the status window does what the main menu's Quit does; the key still goes on to
    // QWidget.
    if (event->key() == Qt::Key_Escape) GameDestroy();
    QWidget::keyPressEvent(event);
}

MenuWindows& Menus()
{
    // Built on the first call and wired once. The windows are never deleted, so the pointer m
    // captured by every lambda stays valid for the whole run.
    static MenuWindows* menus = [] {
        auto* m = new MenuWindows{new frmMainMenu, new frmNewAccount, new frmDeleteAccount, new frmLogin,
            new frmCredits, new frmChars, new frmNewChar, new frmSendGetData};

        // Main menu.
        QObject::connect(m->mainMenu->picNewAccount, &PictureButton::clicked, [m] { Switch(m->mainMenu, m->newAccount); });
        QObject::connect(m->mainMenu->picDeleteAccount, &PictureButton::clicked, [m] {
            // The warning comes before the delete window opens; No leaves the main menu as it is.
            if (AskYesNo("You are on the path for a character deletion, are you sure you want to go through with this?"))
                Switch(m->mainMenu, m->deleteAccount);
        });
        QObject::connect(m->mainMenu->picLogin, &PictureButton::clicked, [m] { Switch(m->mainMenu, m->login); });
        QObject::connect(m->mainMenu->picCredits, &PictureButton::clicked, [m] { Switch(m->mainMenu, m->credits); });
        QObject::connect(m->mainMenu->picQuit, &PictureButton::clicked, [] { GameDestroy(); });
        QObject::connect(m->mainMenu->picServer, &PictureButton::clicked, [] { ChooseServer(); });

        // Account windows.
        QObject::connect(m->newAccount->picConnect, &PictureButton::clicked, [m] {
            AccountWindow* w = m->newAccount;
            if (!w->HasNameAndPassword()) return;
            // The name is checked as it will be sent, without its surrounding spaces. On failure
            // only the name box is cleared; the password stays.
            if (HasHighAscii(TrimSpaces(w->txtName->text()))) {
                ShowMessage("You cannot use high ascii chars in your name, please reenter.");
                w->txtName->clear();
                return;
            }
            MenuState(MenuNewAccount);
        });
        QObject::connect(m->deleteAccount->picConnect, &PictureButton::clicked, [m] {
            if (m->deleteAccount->HasNameAndPassword()) MenuState(MenuDelAccount);
        });
        QObject::connect(m->login->picConnect, &PictureButton::clicked, [m] {
            if (m->login->HasNameAndPassword()) MenuState(MenuLogin);
        });
        for (MenuWindow* w : std::initializer_list<MenuWindow*>{m->newAccount, m->deleteAccount, m->login}) {
            // The cast holds because all three windows in the list are account windows; each
            // lambda keeps its own w.
            QObject::connect(static_cast<AccountWindow*>(w)->picCancel, &PictureButton::clicked,
                [m, w] { Switch(w, m->mainMenu); });
        }
        QObject::connect(m->credits->picCancel, &PictureButton::clicked, [m] { Switch(m->credits, m->mainMenu); });

        // Character list.
        QObject::connect(m->chars->picNewChar, &PictureButton::clicked, [] { MenuState(MenuGetClasses); });
        QObject::connect(m->chars->picUseChar, &PictureButton::clicked, [] { MenuState(MenuUseChar); });
        QObject::connect(m->chars->picDelChar, &PictureButton::clicked, [] {
            if (AskYesNo("Are you sure you wish to delete this character?")) MenuState(MenuDelChar);
        });
        QObject::connect(m->chars->picCancel, &PictureButton::clicked, [m] {
            // Leaving the character list closes the connection and goes back to the login window,
            // not the main menu.
            TcpDestroy();
            m->login->ShowCentred();
            m->chars->hide();
        });

        // New character.
        QObject::connect(m->newChar->picAddChar, &PictureButton::clicked, [m] {
            // Unlike the account windows, only the name is required here.
            const QString name = TrimSpaces(m->newChar->txtName->text());
            if (name.isEmpty()) return;
            if (HasHighAscii(name)) {
                ShowMessage("You cannot use high ascii chars in your name, please reenter.");
                m->newChar->txtName->clear();
                return;
            }
            MenuState(MenuAddChar);
        });
        // Going back to the list keeps the connection open.
        QObject::connect(m->newChar->picCancel, &PictureButton::clicked, [m] { Switch(m->newChar, m->chars); });
        return m;
    }();
    return *menus;
}

}  // namespace orv
