// The main window's events: keys through the window first, mouse presses on the view,
// the side column's buttons, the panels' Cancel, the chat log's focus and the window's end.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWindow>

#include "core/players.h"
#include "window_fixture.h"

namespace orv::test {
namespace {

using EventsTest = WindowTest;

// A key as the windowing system delivers it: to the native window, which hands it on to the
// focused control.
void SendKey(QEvent::Type type, int key, const QString& text = {}, bool autoRepeat = false,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    QCoreApplication::sendEvent(GameWindow().windowHandle(), &event);
}

void TypeKey(int key, const QString& text = {})
{
    SendKey(QEvent::KeyPress, key, text);
    SendKey(QEvent::KeyRelease, key, text);
}

TEST_F(EventsTest, KeysSetAndClearTheHeldFlags)
{
    transfer.GettingMap = false;
    SendKey(QEvent::KeyPress, Qt::Key_Up);
    EXPECT_TRUE(input.UpPressed);
    SendKey(QEvent::KeyPress, Qt::Key_Left);
    EXPECT_TRUE(input.LeftPressed);
    EXPECT_FALSE(input.UpPressed);
    SendKey(QEvent::KeyPress, Qt::Key_Shift, {}, false, Qt::ShiftModifier);
    SendKey(QEvent::KeyPress, Qt::Key_Control, {}, false, Qt::ControlModifier);
    EXPECT_TRUE(input.ShiftPressed);
    EXPECT_TRUE(input.ControlPressed);
    SendKey(QEvent::KeyRelease, Qt::Key_Left);
    SendKey(QEvent::KeyRelease, Qt::Key_Shift);
    SendKey(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_FALSE(input.LeftPressed);
    EXPECT_FALSE(input.ShiftPressed);
    EXPECT_FALSE(input.ControlPressed);
}

TEST_F(EventsTest, AutoRepeatDoesNotReleaseTheKey)
{
    transfer.GettingMap = false;
    SendKey(QEvent::KeyPress, Qt::Key_Up);
    for (int i = 0; i < 3; ++i) {
        SendKey(QEvent::KeyRelease, Qt::Key_Up, {}, true);
        SendKey(QEvent::KeyPress, Qt::Key_Up, {}, true);
    }
    EXPECT_TRUE(input.UpPressed);
    // The keyboard state kept for platforms without a keymap ends only with the real release.
    EXPECT_TRUE(KeyIsDown(VkUp));
    SendKey(QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_FALSE(input.UpPressed);
    EXPECT_FALSE(KeyIsDown(VkUp));
}

TEST_F(EventsTest, LosingTheKeyboardReleasesEveryHeldKey)
{
    transfer.GettingMap = false;
    frmOrvane& w = window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == w.windowHandle(); }));
    SendKey(QEvent::KeyPress, Qt::Key_Up);
    SendKey(QEvent::KeyPress, Qt::Key_Shift, {}, false, Qt::ShiftModifier);
    SendKey(QEvent::KeyPress, Qt::Key_Control, {}, false, Qt::ControlModifier);
    input.DownPressed = input.LeftPressed = input.RightPressed = true;  // every flag, whatever set it
    input.ChatInput = "hello";

    // Another window takes the keyboard; the keys are let go there, where we never see it.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == elsewhere.windowHandle(); }));
    for (bool InputState::*flag : {&InputState::UpPressed, &InputState::DownPressed, &InputState::LeftPressed,
             &InputState::RightPressed, &InputState::ShiftPressed, &InputState::ControlPressed})
        EXPECT_FALSE(input.*flag);
    EXPECT_FALSE(KeyIsDown(VkUp));
    EXPECT_FALSE(KeyIsDown(VkShift));
    EXPECT_EQ(input.ChatInput, "hello");

    // Back in the game window the player stays stopped; an arrow still held there walks
    // again from its next key event, a repeat included.
    elsewhere.hide();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == w.windowHandle(); }));
    EXPECT_FALSE(input.UpPressed);
    SendKey(QEvent::KeyPress, Qt::Key_Up, {}, true);
    EXPECT_TRUE(input.UpPressed);
    EXPECT_TRUE(KeyIsDown(VkUp));  // so the next pass does not take it for a stuck key
    SendKey(QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_FALSE(input.UpPressed);
}

TEST_F(EventsTest, TypedCharactersReachTheChatLineWhateverHasTheFocus)
{
    frmOrvane& w = window();
    w.picInv->show();
    w.lstInv->clear();
    w.lstInv->addItems({"one", "two", "three"});
    w.lstInv->setCurrentRow(0);
    w.lstInv->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.lstInv);

    TypeKey(Qt::Key_H, "h");
    TypeKey(Qt::Key_I, "i");
    TypeKey(Qt::Key_X, "x");
    TypeKey(Qt::Key_Backspace, "\b");
    EXPECT_EQ(input.ChatInput, "hi");

    // The window sees the key first. The game's walking keys never move the focused list's
    // selection ("Use Item" would use another row); its other keys still reach it.
    transfer.GettingMap = false;
    for (const int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left}) {
        SendKey(QEvent::KeyPress, key);
        SendKey(QEvent::KeyRelease, key);
        EXPECT_EQ(w.lstInv->currentRow(), 0) << key;
    }
    SendKey(QEvent::KeyPress, Qt::Key_Down);
    EXPECT_TRUE(input.DownPressed);
    SendKey(QEvent::KeyRelease, Qt::Key_Down);
    SendKey(QEvent::KeyPress, Qt::Key_End);
    EXPECT_EQ(w.lstInv->currentRow(), 2);
    SendKey(QEvent::KeyRelease, Qt::Key_End);
}

TEST_F(EventsTest, EnterGoesToMovementBeforeTheChatLine)
{
    // With a line typed, Enter speaks and does not pick up; were the chat line served first,
    // it would be empty by the time the pick-up looked at it.
    transfer.GettingMap = false;
    session.LocalIndex = 1;
    SetPlayerName(1, "Ann");
    input.ChatInput = "hello";
    TypeKey(Qt::Key_Return, "\r");
    EXPECT_EQ(input.ChatInput, "");
    const auto sent = link.Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "mapgetitem"), 0);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "saymsg|hello"), 1) << testing::PrintToString(sent);

    // With a blank line, Enter picks up.
    link.Clear();
    TypeKey(Qt::Key_Return, "\r");
    EXPECT_EQ(link.Sent(), std::vector<std::string>{"mapgetitem"});
}

TEST_F(EventsTest, MousePressOnTheViewGoesToTheEditorThenTheSearch)
{
    frmOrvane& w = window();
    std::vector<std::string> seen;
    QObject listener;  // the connection ends with the test; the window outlives it
    QObject::connect(w.picScreen, &GameScreen::mouseDown, &listener, [&](int button, int shift, int x, int y) {
        seen.push_back(std::to_string(button) + "," + std::to_string(shift) + "," + std::to_string(x) + "," +
                       std::to_string(y) + " sent " + std::to_string(link.sent.size()));
    });
    QTest::mousePress(w.picScreen, Qt::LeftButton, Qt::NoModifier, {100, 50});
    QTest::mouseRelease(w.picScreen, Qt::LeftButton, Qt::NoModifier, {100, 50});
    QTest::mousePress(w.picScreen, Qt::RightButton, Qt::ShiftModifier, {511, 383});
    QTest::mouseRelease(w.picScreen, Qt::RightButton, Qt::ShiftModifier, {511, 383});
    EXPECT_EQ(seen, (std::vector<std::string>{"1,0,100,50 sent 0", "2,1,511,383 sent 1"}));
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"search|3|1", "search|15|11"}));

    QSignalSpy moves(w.picScreen, &GameScreen::mouseMove);
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 70), w.picScreen->mapToGlobal(QPointF(40, 70)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.picScreen, &move);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0], (QList<QVariant>{1, 0, 40, 70}));
}

TEST_F(EventsTest, SideColumnButtonsSendTheirRequests)
{
    frmOrvane& w = window();
    const std::pair<PictureButton*, const char*> table[] = {
        {w.picSpells, "spells"}, {w.picStats, "getstats"}, {w.picTrade, "trade"}};
    for (const auto& [button, request] : table) {
        link.Clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(link.Sent(), std::vector<std::string>{request});
    }
    EXPECT_EQ(exits, 0);
}

TEST_F(EventsTest, InventoryPanelOpensOverTheButtonsAndCancelCloses)
{
    frmOrvane& w = window();
    QTest::mouseClick(w.picInventory, Qt::LeftButton);
    QTest::mouseClick(w.picInventory, Qt::LeftButton);
    EXPECT_TRUE(w.picInv->isVisible());
    // The lower buttons lie under the open panel.
    for (PictureButton* covered : {w.picTrade, w.picQuit}) {
        const QPoint centre = covered->mapTo(&w, covered->rect().center());
        EXPECT_TRUE(w.picInv->isAncestorOf(w.childAt(centre)) || w.childAt(centre) == w.picInv);
    }
    QTest::mouseClick(w.lblCancel, Qt::LeftButton);
    EXPECT_FALSE(w.picInv->isVisible());
    EXPECT_EQ(w.childAt(w.picQuit->mapTo(&w, w.picQuit->rect().center())), w.picQuit);

    w.picPlayerSpells->show();
    QTest::mouseClick(w.lblSpellsCancel, Qt::LeftButton);
    EXPECT_FALSE(w.picPlayerSpells->isVisible());
}

TEST_F(EventsTest, ShowingOnePanelLeavesTheOtherOpen)
{
    frmOrvane& w = window();
    views::Game().SpellsArrived();
    views::Game().ShowInventory();
    EXPECT_TRUE(w.picPlayerSpells->isVisible());
    EXPECT_TRUE(w.picInv->isVisible());
    // The one shown last lies on top.
    EXPECT_TRUE(w.picInv->isAncestorOf(w.childAt(600, 200)) || w.childAt(600, 200) == w.picInv);
}

TEST_F(EventsTest, QuitAndClosingEndTheProgram)
{
    frmOrvane& w = window();
    QTest::mouseClick(w.picQuit, Qt::LeftButton);
    EXPECT_EQ(exits, 1);
    w.close();
    EXPECT_EQ(exits, 2);
}

TEST_F(EventsTest, TheChatLogPassesTheFocusToTheView)
{
    frmOrvane& w = window();
    w.txtChat->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), w.picScreen);
    QTest::mouseClick(w.txtChat->viewport(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), w.picScreen);
}

TEST_F(EventsTest, VitalCaptionsGoToTheirLabels)
{
    frmOrvane& w = window();
    views::Game().VitalChanged(Vital::HP, "75%");
    views::Game().VitalChanged(Vital::MP, "10%");
    views::Game().VitalChanged(Vital::SP, "100%");
    EXPECT_EQ(w.lblHP->text(), "75%");
    EXPECT_EQ(w.lblMP->text(), "10%");
    EXPECT_EQ(w.lblSP->text(), "100%");
}

}  // namespace
}  // namespace orv::test
