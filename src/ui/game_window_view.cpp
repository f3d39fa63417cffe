// The game window's side of the view: entering the game, the chat log, vitals and panels.
#include <QTimer>

#include "game/loop.h"
#include "platform/text.h"
#include "ui/chat_log.h"
#include "ui/frm_orvane.h"
#include "ui/panels.h"
#include "ui/windows_view.h"

namespace orv {

void WindowsView::EnterGame()
{
    // The game is entered once per run: a repeated "ingame" must not start a second loop
    // inside the hand-overs of the first.
    static bool entered = false;
    if (entered) return;
    entered = true;
    GameInit();
    // The loop runs at the top of the event queue once this message's handler has returned,
    // so later messages are handled in its hand-overs rather than waiting under it.
    QTimer::singleShot(0, [] { GameLoop(); });
}

void WindowsView::InventoryChanged() { FillInventoryList(); }

void WindowsView::VitalChanged(Vital which, const std::string& caption)
{
    frmOrvane& w = GameWindow();
    QLabel* label = which == Vital::HP ? w.lblHP : which == Vital::MP ? w.lblMP : w.lblSP;
    label->setText(ToQString(caption));
}

void WindowsView::AddText(std::string_view text, int colour) { AppendChatLine(*GameWindow().txtChat, text, colour); }

void WindowsView::SpellsArrived()
{
    FillSpellsList();
    frmOrvane& w = GameWindow();
    w.picPlayerSpells->show();
    w.picPlayerSpells->raise();
}

void WindowsView::ShowInventory()
{
    FillInventoryList();
    frmOrvane& w = GameWindow();
    w.picInv->show();
    w.picInv->raise();
}

void WindowsView::OpenTraining() { orv::OpenTraining(); }

void WindowsView::OpenTrade(bool fixesItems, const std::vector<std::string>& lines) { OpenTradeDialog(fixesItems, lines); }

}  // namespace orv
