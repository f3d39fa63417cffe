// The game window's side of the views.
#include "ui/game_window_view.h"

#include <QCoreApplication>
#include <QTimer>

#include "core/clock.h"
#include "core/state.h"
#include "game/loop.h"
#include "menus/menu_actions.h"
#include "menus/menu_windows.h"
#include "net/socket.h"
#include "platform/events.h"
#include "platform/program_end.h"
#include "platform/text.h"
#include "ui/chat_log.h"
#include "ui/frm_orvane.h"
#include "ui/panels.h"
#include "ui/surfaces.h"

namespace orv {
namespace {

// The loop runs at the top of the event queue, never inside a message's handler (a handler
// that sends lets events run, which could otherwise start the loop under it, and the
// messages after it would wait for the game's end).
void StartGameLoop()
{
    if (HandlingMessage()) {
        QTimer::singleShot(1, &StartGameLoop);
        return;
    }
    GameLoop();
}

}  // namespace

void GameWindowView::EnterGame()
{
    // The game is entered once per run: a repeated "ingame" must not start a second loop
    // inside the hand-overs of the first.
    if (program.GameEntered) return;
    program.GameEntered = true;
    GameInit();
    // The loop runs at the top of the event queue once this message's handler has returned,
    // so later messages are handled in its hand-overs rather than waiting under it.
    QTimer::singleShot(0, &StartGameLoop);
}

void GameWindowView::InventoryChanged() { FillInventoryList(); }

void GameWindowView::VitalChanged(Vital which, const std::string& caption)
{
    frmOrvane& w = GameWindow();
    QLabel* label = which == Vital::HP ? w.lblHP : which == Vital::MP ? w.lblMP : w.lblSP;
    label->setText(ToQString(caption));
}

void GameWindowView::AddText(std::string_view text, int colour) { AppendChatLine(*GameWindow().txtChat, text, colour); }

void GameWindowView::SpellsArrived()
{
    FillSpellsList();
    frmOrvane& w = GameWindow();
    w.picPlayerSpells->show();
    w.picPlayerSpells->raise();
}

void GameWindowView::ShowInventory()
{
    FillInventoryList();
    frmOrvane& w = GameWindow();
    w.picInv->show();
    w.picInv->raise();
}

void GameWindowView::OpenTraining() { orv::OpenTraining(); }

void GameWindowView::OpenTrade(bool fixesItems, const std::vector<std::string>& lines)
{
    OpenTradeDialog(fixesItems, lines);
}

void GameWindowView::OpenGameWindow()
{
    GameWindow().Open();
    Menus().status->hide();
    GameWindow().ResizeChatLog();
    // InitDirectX: the drawing objects follow the window onto its screen.
    if (!releaseRegistered_) {
        AtGameDestroy(DestroyDirectX);
        releaseRegistered_ = true;
    }
    GameWindow().show();
    WatchScreenChanges();
    orv::InitSurfaces();
}

void GameWindowView::FocusGameScreen() { GameWindow().picScreen->setFocus(Qt::OtherFocusReason); }

bool GameWindowView::NeedToRestoreSurfaces() { return orv::NeedToRestoreSurfaces(); }
void GameWindowView::RestoreSurfaces() { orv::RestoreSurfaces(); }
void GameWindowView::InitSurfaces() { orv::InitSurfaces(); }

void GameWindowView::DrawFrame()
{
    SurfaceSet& surfaces = Surfaces();
    if (!surfaces.Created()) return;
    // An unchanged frame is neither composed nor shown again: idle play costs next to nothing.
    if (const QRect changed = surfaces.Compose(GetTickCount()); !changed.isEmpty())
        GameWindow().picScreen->ShowFrame(surfaces.BackBuffer(), changed);
}

void GameWindowView::CloseGameWindow()
{
    GameWindow().hide();
    // What play set up goes, so that the next "ingame" starts as the first did.
    DestroyDirectX();
    views::Music().StopMusic();
}

void GameWindowView::EmptyGameWindow()
{
    frmOrvane& w = GameWindow();
    w.txtChat->clear();
    w.lstInv->clear();
    w.lstSpells->clear();
    for (QWidget* panel : {w.picInv, w.picPlayerSpells, w.picMapEditor}) panel->hide();
    w.picScreen->setMouseTracking(false);
    w.lblName->setText("Orvane Online");
    for (QLabel* label : {w.lblHP, w.lblMP, w.lblSP}) label->setText("0%");
}

}  // namespace orv
