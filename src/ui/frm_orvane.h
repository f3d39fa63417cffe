// The main game window: game view, chat log, side column, panels and the map-editor panel.
#pragma once

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QWidget>

#include "ui/chat_find.h"
#include "widgets/picture_button.h"

namespace orv {

// The game view: paints the last frame handed to it and nothing else. Keys typed anywhere in
// the window reach the game through the window; mouse presses go to the map editor (through
// the signals) and then to the search request.
// On a screen (or at a scale) of integer device pixel ratio N, each pixel of the frame
// becomes N x N device pixels exactly, and the mouse's positions come in the frame's pixels.
class GameScreen : public QWidget {
    Q_OBJECT
public:
    explicit GameScreen(QWidget* parent);
    // Hands a finished frame to the view (copied; painted on the next repaint). Pixels outside
    // the view are clipped, a smaller frame leaves the rest black. With an area, only that part
    // of the frame changed since the last one: only it is copied and painted again.
    void ShowFrame(const QImage& frame);
    void ShowFrame(const QImage& frame, const QRect& area);
    const QImage& Frame() const { return frame_; }

signals:
    // A press on the view, before the search request: button 1 left, 2 right, 4 middle;
    // shift the modifier keys (1 Shift, 2 Control, 4 Alt); x, y in pixels of the view.
    void mouseDown(int button, int shift, int x, int y);
    // The pointer moved over the view with the buttons held (same codes, or-ed together).
    void mouseMove(int buttons, int shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage frame_;
    QImage scaled_;  // frame_ at the screen's scale, made on the first paint after ShowFrame
};

class frmOrvane : public QWidget {
    Q_OBJECT
public:
    frmOrvane();

    // Design size of the client area (the window opens maximized).
    static constexpr int DesignWidth = 641;
    static constexpr int DesignHeight = 505;

    GameScreen* picScreen;
    QPlainTextEdit* txtChat;
    QWidget* picGUI;
    QLabel* lblName;
    QLabel* lblHP;
    QLabel* lblMP;
    QLabel* lblSP;
    PictureButton* picInventory;
    PictureButton* picSpells;
    PictureButton* picStats;
    PictureButton* picTrain;
    PictureButton* picTrade;
    PictureButton* picQuit;

    // The inventory panel; its label buttons are clickable labels (PictureButton with text).
    QWidget* picInv;
    QLabel* Label1;
    QListWidget* lstInv;
    PictureButton* lblUseItem;
    PictureButton* lblDropItem;
    PictureButton* lblCancel;

    // The spells panel.
    QWidget* picPlayerSpells;
    QLabel* Label5;
    QListWidget* lstSpells;
    PictureButton* lblCast;
    PictureButton* lblSpellsCancel;

    // The map-editor panel, hidden; the map editor fills it with its controls.
    QWidget* picMapEditor;
    // The right edge of the widest panel (the map editor's), beyond the design width.
    static constexpr int PanelsRight = 512 + 257;

    // The find bar over the chat log (F3).
    ChatFindBar* findBar;

    // Shows the window maximized (restored, it stands centred on the screen) and gives it the
    // keyboard. Shown larger than 1x, its restored size also holds the map editor's panel.
    void Open();

    // The layout rule run on every resize and when the game starts: stretches the chat log
    // to the window's outer size less the allowance for title bar and borders. Nothing when
    // minimized; a window too small for a positive size gives the log no size at all.
    void ResizeChatLog();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void WatchNativeWindow();
    void RouteKeyPress(const QKeyEvent& event);
    void RouteKeyRelease(const QKeyEvent& event);
};

// The size of the chat log for a window of the given outer size; a size that would not be
// positive is 0.
QSize ChatLogSize(int outerWidth, int outerHeight);

// The main window, created (hidden) on first use; it lives until the program ends.
frmOrvane& GameWindow();
// True once the main window exists (for code that must not create it just to ask).
bool GameWindowExists();

}  // namespace orv
