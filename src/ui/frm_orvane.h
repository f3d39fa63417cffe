// The main game window: game view, chat log, side column, panels and the map-editor panel.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QTextEdit>
#include <QWidget>

#include "ui/picture_button.h"

namespace orv {

// The game view: the frame is painted here; keys typed anywhere in the window reach the
// game through the window, mouse presses go to the editor and the search.
class GameScreen : public QWidget {
    Q_OBJECT
public:
    explicit GameScreen(QWidget* parent);
    // Hands a finished frame to the view (it is painted on the next repaint).
    void ShowFrame(const QImage& frame);
    const QImage& Frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage frame_;
};

class frmOrvane : public QWidget {
    Q_OBJECT
public:
    frmOrvane();

    GameScreen* picScreen;
    QTextEdit* txtChat;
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

    QWidget* picInv;
    QListWidget* lstInv;
    QLabel* lblUseItem;
    QLabel* lblDropItem;
    QLabel* lblCancel;

    QWidget* picPlayerSpells;
    QListWidget* lstSpells;
    QLabel* lblCast;
    QLabel* lblSpellsCancel;

    QWidget* picMapEditor;

    // The layout rule run on every resize and when the game starts.
    void ResizeChatLog();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// The main window, created on first use.
frmOrvane& GameWindow();
// True once the main window exists (messages before the game must not create it).
bool GameWindowExists();

}  // namespace orv
