// The main game window: layout, look, and the routing of its events.
#include "ui/frm_orvane.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "art/panel_art.h"
#include "game/chat_input.h"
#include "game/movement.h"
#include "gfx/screenshot.h"
#include "platform/game_keys.h"
#include "ui/comfort_keys.h"
#include "platform/program_end.h"
#include "net/requests.h"
#include "platform/keyboard.h"
#include "ui/chat_log.h"
#include "ui/panels.h"

namespace orv {
namespace {

frmOrvane* theWindow = nullptr;

// Fonts in pixels, as the design's point sizes come out at 96 dots per inch, so the texts
// fit their fixed 17-pixel labels whatever the screen's resolution.
QFont ArialPixels(int pixels, bool bold)
{
    QFont font("Arial");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
const int kLabelPixels = 13;  // 9.75 points
const int kListPixels = 11;   // 8.25 points
const int kChatPixels = 12;   // 9 points

const QColor kMagenta(255, 0, 255);
const QColor kPanelBack(8, 6, 14);
const QColor kPanelEdge(176, 124, 56);

QLabel* AddLabel(QWidget* parent, const QString& text, const QRect& where, const QColor& colour,
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(where);
    label->setIndent(3);
    label->setFont(ArialPixels(kLabelPixels, true));
    label->setAlignment(align);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

// A label that acts as a button: the pointer shows it, a release inside it clicks.
PictureButton* AddLabelButton(QWidget* parent, const QString& text, const QRect& where)
{
    auto* button = new PictureButton(parent);
    button->setFocusPolicy(Qt::NoFocus);  // the game view keeps the keyboard
    button->setAccessibleName(text);
    button->setText(text);
    button->setGeometry(where);
    button->setIndent(3);
    button->setFont(ArialPixels(kLabelPixels, true));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet("QLabel { color: rgb(255, 0, 255); background: transparent; }"
                          "QLabel:hover { color: rgb(255, 170, 255); }");
    return button;
}

PictureButton* AddPictureButton(QWidget* parent, art::IconKind which, const QString& tip, QPoint where)
{
    auto* button = new PictureButton(art::Icon(which), tip, parent);
    button->setFocusPolicy(Qt::NoFocus);  // the game view keeps the keyboard
    button->setGeometry(QRect(where, QSize(42, 42)));
    button->setAlignment(Qt::AlignCenter);
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet("QLabel { border: 1px solid rgb(96, 62, 28); background: black; }"
                          "QLabel:hover { border: 1px solid rgb(255, 216, 110); }");
    return button;
}

QListWidget* AddList(QWidget* parent, const QRect& where)
{
    auto* list = new QListWidget(parent);
    list->setGeometry(where);
    list->setFont(ArialPixels(kListPixels, true));
    list->setFocusPolicy(Qt::ClickFocus);
    list->setStyleSheet("QListWidget { color: rgb(0, 0, 255); background: black; border: 1px solid rgb(96, 62, 28); }"
                        "QListWidget::item:selected { color: white; background: rgb(0, 0, 160); }");
    return list;
}

// A panel over the side column: dark, with a bronze edge, hidden at start.
QWidget* AddPanel(QWidget* parent, const QRect& where)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName("panel");
    panel->setGeometry(where);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QString("QWidget#panel { background: rgb(%1, %2, %3); border: 1px solid rgb(%4, %5, %6); }")
                             .arg(kPanelBack.red()).arg(kPanelBack.green()).arg(kPanelBack.blue())
                             .arg(kPanelEdge.red()).arg(kPanelEdge.green()).arg(kPanelEdge.blue()));
    panel->hide();
    return panel;
}

int MouseButtonCode(Qt::MouseButtons buttons)
{
    int code = 0;
    if (buttons & Qt::LeftButton) code |= 1;
    if (buttons & Qt::RightButton) code |= 2;
    if (buttons & Qt::MiddleButton) code |= 4;
    return code;
}

int ShiftCode(Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    if (modifiers & Qt::ShiftModifier) code |= 1;
    if (modifiers & Qt::ControlModifier) code |= 2;
    if (modifiers & Qt::AltModifier) code |= 4;
    return code;
}

int Floor(double v) { return static_cast<int>(std::floor(v)); }

}  // namespace

GameScreen::GameScreen(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void GameScreen::ShowFrame(const QImage& frame) { ShowFrame(frame, frame.rect()); }

void GameScreen::ShowFrame(const QImage& frame, const QRect& area)
{
    const QRect changed = area & frame.rect();
    if (frame_.size() == frame.size() && frame_.format() == frame.format() && !frame.isNull() && changed != frame.rect()) {
        // Our own copy, never shared with the caller's frame: composing the next frame then
        // writes in place instead of copying the whole image first.
        const qsizetype bytes = static_cast<qsizetype>(changed.width()) * frame.depth() / 8;
        const qsizetype offset = static_cast<qsizetype>(changed.x()) * frame.depth() / 8;
        for (int y = changed.top(); y <= changed.bottom(); ++y)
            std::memcpy(frame_.scanLine(y) + offset, frame.constScanLine(y) + offset, static_cast<std::size_t>(bytes));
    } else {
        frame_ = frame.copy();
    }
    scaled_ = QImage();
    update(changed.isEmpty() ? rect() : changed);
}

void GameScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (frame_.isNull()) return;
    const qreal ratio = devicePixelRatioF();
    const int scale = static_cast<int>(std::lround(ratio));
    if (scale > 1 && std::abs(ratio - scale) < 1e-6) {
        // Repeated pixels made once per frame, then copied one to one: sharp at any scale.
        if (scaled_.isNull() || scaled_.devicePixelRatio() != scale) {
            scaled_ = ScaleFrame(frame_, scale);
            scaled_.setDevicePixelRatio(scale);
        }
        p.drawImage(0, 0, scaled_);
    } else {
        p.drawImage(0, 0, frame_);  // unsmoothed: nearest neighbour at a fractional ratio too
    }
}

void GameScreen::mousePressEvent(QMouseEvent* event)
{
    const int button = MouseButtonCode(event->button());
    const int shift = ShiftCode(event->modifiers());
    const int x = Floor(event->position().x());
    const int y = Floor(event->position().y());
    // The map editor first, then the search: both on every press.
    emit mouseDown(button, shift, x, y);
    PlayerSearch(button, shift, x, y);
    event->accept();
}

void GameScreen::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMove(MouseButtonCode(event->buttons()), ShiftCode(event->modifiers()), Floor(event->position().x()),
        Floor(event->position().y()));
    event->accept();
}

frmOrvane::frmOrvane()
{
    setWindowTitle("Orvane Online");
    resize(DesignWidth, DesignHeight);
    // Never smaller than what it holds: the side panels (inventory, spells, map editor) reach past
    // the designed width, and without a window manager nothing else keeps them inside.
    setMinimumSize(PanelsRight, DesignHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // Every scroll bar of the window (chat log, lists, the map editor's) in the column's colours.
    setStyleSheet("QScrollBar:vertical { background: rgb(22, 20, 32); width: 14px; margin: 0; }"
                  "QScrollBar:horizontal { background: rgb(22, 20, 32); height: 14px; margin: 0; }"
                  "QScrollBar::handle { background: rgb(96, 62, 28); border: 1px solid rgb(176, 124, 56); }"
                  "QScrollBar::handle:vertical { min-height: 20px; }"
                  "QScrollBar::handle:horizontal { min-width: 20px; }"
                  "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                  "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");

    picScreen = new GameScreen(this);
    picScreen->setGeometry(0, 0, 512, 384);

    txtChat = new QPlainTextEdit(this);
    txtChat->setGeometry(0, 384, 641, 121);
    txtChat->setFont(ArialPixels(kChatPixels, false));
    txtChat->setStyleSheet("QPlainTextEdit { background: rgb(10, 9, 16); border: 1px solid rgb(96, 62, 28); }");
    SetUpChatLog(*txtChat, picScreen);
    findBar = new ChatFindBar(*txtChat, picScreen);

    // The side column: its picture carries the words HP, MP and SP and the buttons' sockets.
    auto* gui = new QLabel(this);
    gui->setGeometry(512, 0, 130, 386);
    gui->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    gui->setPixmap(QPixmap::fromImage(art::SideColumn()));
    picGUI = gui;
    lblName = AddLabel(picGUI, "Orvane Online", {0, 8, 129, 17}, kMagenta, Qt::AlignCenter);
    lblHP = AddLabel(picGUI, "0%", {24, 120, 105, 17}, QColor(255, 0, 0));
    lblMP = AddLabel(picGUI, "0%", {24, 144, 105, 17}, QColor(0, 0, 255));
    lblSP = AddLabel(picGUI, "0%", {24, 168, 105, 17}, kMagenta);
    picInventory = AddPictureButton(picGUI, art::IconKind::Inventory, "Inventory", {16, 200});
    picSpells = AddPictureButton(picGUI, art::IconKind::Spells, "Spells", {72, 200});
    picStats = AddPictureButton(picGUI, art::IconKind::Stats, "Stats", {16, 256});
    picTrain = AddPictureButton(picGUI, art::IconKind::Train, "Train", {72, 256});
    picTrade = AddPictureButton(picGUI, art::IconKind::Trade, "Trade", {16, 312});
    picQuit = AddPictureButton(picGUI, art::IconKind::Quit, "Quit", {72, 312});

    // The two panels share one rectangle over the lower part of the column.
    picInv = AddPanel(this, {512, 168, 257, 219});
    Label1 = AddLabel(picInv, "Inventory", {0, 0, 129, 17}, kMagenta);
    lstInv = AddList(picInv, {0, 16, 257, 128});
    lblUseItem = AddLabelButton(picInv, "Use Item", {0, 144, 129, 17});
    lblDropItem = AddLabelButton(picInv, "Drop Item", {0, 168, 129, 17});
    lblCancel = AddLabelButton(picInv, "Cancel", {0, 192, 129, 17});

    picPlayerSpells = AddPanel(this, {512, 168, 257, 219});
    Label5 = AddLabel(picPlayerSpells, "Spells", {0, 0, 129, 17}, kMagenta);
    lstSpells = AddList(picPlayerSpells, {0, 16, 257, 128});
    lblCast = AddLabelButton(picPlayerSpells, "Cast", {0, 168, 129, 17});
    lblSpellsCancel = AddLabelButton(picPlayerSpells, "Cancel", {0, 192, 129, 17});

    picMapEditor = AddPanel(this, {512, 0, 257, 427});

    connect(picInventory, &PictureButton::clicked, this, [this] {
        FillInventoryList();
        picInv->show();
        picInv->raise();
    });
    connect(picSpells, &PictureButton::clicked, this, [] { SendSpells(); });
    connect(picStats, &PictureButton::clicked, this, [] { SendGetStats(); });
    connect(picTrain, &PictureButton::clicked, this, [] { OpenTraining(); });
    connect(picTrade, &PictureButton::clicked, this, [] { SendTrade(); });
    connect(picQuit, &PictureButton::clicked, this, [] { GameDestroy(); });
    connect(lblUseItem, &PictureButton::clicked, this, [] { UseItem(); });
    connect(lblDropItem, &PictureButton::clicked, this, [] { DropItem(); });
    connect(lblCancel, &PictureButton::clicked, this, [this] { picInv->hide(); });
    connect(lblCast, &PictureButton::clicked, this, [] { CastSpell(); });
    connect(lblSpellsCancel, &PictureButton::clicked, this, [this] { picPlayerSpells->hide(); });

    winId();
    WatchNativeWindow();
}

// The window sees every key before the control that has the focus: the filter sits on the
// native window, which receives each key event once, before any widget does.
void frmOrvane::WatchNativeWindow()
{
    if (QWindow* window = windowHandle()) window->installEventFilter(this);  // never twice
}

bool frmOrvane::event(QEvent* event)
{
    // A native window made anew must be watched too.
    if (event->type() == QEvent::WinIdChange) WatchNativeWindow();
    return QWidget::event(event);
}

void frmOrvane::Open()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        if (ShownScale() > 1) resize(std::max(width(), PanelsRight), height());
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    showMaximized();
    raise();
    activateWindow();
}

QSize ChatLogSize(int outerWidth, int outerHeight)
{
    const int top = 384;
    return {std::max(0, outerWidth - 8), std::max(0, outerHeight - top - 32)};
}

void frmOrvane::ResizeChatLog()
{
    if (isMinimized()) return;
    const QRect outer = frameGeometry();
    txtChat->resize(ChatLogSize(outer.width(), outer.height()));
}

bool frmOrvane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle()) {
        if (event->type() == QEvent::KeyPress) RouteKeyPress(static_cast<const QKeyEvent&>(*event));
        else if (event->type() == QEvent::KeyRelease) RouteKeyRelease(static_cast<const QKeyEvent&>(*event));
        else if (event->type() == QEvent::FocusOut) {
            // Keys let go in another window send us no key-up, and where the keyboard cannot
            // be asked (Wayland) the loop's stuck-key step never notices: nothing stays held.
            ReleaseHeldKeys();
            ForgetKeyEvents();
        }
    }
    // The focused control still gets the key, except a list the game's walking keys would move
    // behind the player's back ("Use Item" would then use another row).
    if (watched == windowHandle() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const int key = static_cast<const QKeyEvent*>(event)->key();
        const bool walking = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
        if (walking && qobject_cast<QAbstractItemView*>(QApplication::focusWidget())) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmOrvane::RouteKeyPress(const QKeyEvent& event)
{
    // The comforts' keys are none of the game's; the find bar's typing is not the chat line's.
    if (const auto comfort = ComfortKeyFor(event.key())) {
        const bool repeats = *comfort == ComfortKey::VolumeDown || *comfort == ComfortKey::VolumeUp;
        if (repeats || !event.isAutoRepeat()) HandleComfortKey(*comfort);
        return;
    }
    if (findBar->HasKeyboard()) return;
    const int key = VirtualKeyFromQt(event.key());
    if (key != 0) {
        // A repeat counts too: it may be the first event of a key held while the focus came back.
        NoteKeyEvent(key, true);
        CheckInput(1, key);
    }
    // The typed character after the key-down, as the chat line expects (Enter picks up first).
    for (QChar c : event.text())
        if (c.unicode() <= 255 && c.unicode() != 127) HandleChatKey(c.unicode());
}

void frmOrvane::RouteKeyRelease(const QKeyEvent& event)
{
    // A held key repeats as release and press pairs; only the real release ends a movement.
    if (event.isAutoRepeat()) return;
    const int key = VirtualKeyFromQt(event.key());
    if (key == 0) return;
    NoteKeyEvent(key, false);
    CheckInput(0, key);
}

// The filter has handled the key already; the window itself takes no further action.
void frmOrvane::keyPressEvent(QKeyEvent* event) { event->accept(); }
void frmOrvane::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

void frmOrvane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ResizeChatLog();
}

void frmOrvane::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Restoring from minimized brings no resize when the size is unchanged.
    if (event->type() == QEvent::WindowStateChange) ResizeChatLog();
}

void frmOrvane::closeEvent(QCloseEvent* event)
{
    event->ignore();
    GameDestroy();
}

frmOrvane& GameWindow()
{
    if (!theWindow) theWindow = new frmOrvane;  // lives until the program ends
    return *theWindow;
}

bool GameWindowExists() { return theWindow != nullptr; }

}  // namespace orv
