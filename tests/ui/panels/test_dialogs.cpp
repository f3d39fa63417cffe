// The inventory and spells panels of the main window and the drop, trade, repair and training dialogs.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/state.h"
#include "support/modal.h"
#include "support/recording.h"
#include "support/shown_text.h"
#include "ui/frm_drop.h"
#include "ui/frm_fix_item.h"
#include "ui/frm_orvane.h"
#include "ui/frm_trade.h"
#include "ui/frm_training.h"
#include "ui/panels.h"

namespace orv {
namespace {

// Runs after the current event: a click that opens a nested modal dialog must not run inside
// the modal driver's own timer, which Qt does not fire again until that call returns.
void Later(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

// Sends a real press and release through QTest, so the button's own click handling runs as it
// would for a player.
void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

// The text of every row in order, so a whole list can be compared in one assertion.
std::vector<std::string> Lines(const QListWidget& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(list.item(i)->text().toStdString());
    return out;
}

// The same for a combo box's entries, which the fix and training dialogs use.
std::vector<std::string> Lines(const QComboBox& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(list.itemText(i).toStdString());
    return out;
}

// Shared session for the dialog tests: the local player is index 2, item 1 is a weapon named
// Sword, item 2 is currency named Gold, inventory slot 1 holds the sword with value 0 and slot 3
// holds 250 gold.
class Panels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from cleared state so items, players or selections left by another test cannot
        // change what the lists show.
        ResetAllState();
        session.LocalIndex = 2;
        session.Items[1].Name = "Sword";
        session.Items[1].Type = ItemTypeWeapon;
        session.Items[2].Name = "Gold";
        session.Items[2].Type = ItemTypeCurrency;
        // Each entry is {item number, value, 0}: slot 1 holds item 1 with value 0.
        Me().Inv[1] = {1, 0, 0};
        Me().Inv[3] = {2, 250, 0};
    }
    void TearDown() override
    {
        // Clears any tick source a test installed, since those lambdas capture a local clock
        // variable that dies with the test.
        SetTickSource({});
        ResetAllState();
    }
    static PlayerRec& Me() { return session.Players[2]; }
    static QListWidget& Inventory() { return *GameWindow().lstInv; }

    // Collects what the client sends so each test can compare the whole sequence of messages at
    // its end.
    test::RecordingLink link;
};

// The list always has 50 rows, one per slot, with row index = slot - 1; rebuilding resets the
// selection to row 0 and marks the worn weapon.
TEST_F(Panels, InventoryListRebuildsAndReturnsToSlotOne)
{
    FillInventoryList();
    ASSERT_EQ(Inventory().count(), 50);
    EXPECT_EQ(Inventory().item(0)->text(), "1: Sword");
    EXPECT_EQ(Inventory().item(2)->text(), "3: Gold (250)");
    EXPECT_EQ(Inventory().item(1)->text(), "<free inventory slot>");
    Inventory().setCurrentRow(2);
    Me().WeaponSlot = 1;
    FillInventoryList();
    EXPECT_EQ(Inventory().count(), 50);
    EXPECT_EQ(Inventory().currentRow(), 0);
    EXPECT_EQ(Inventory().item(0)->text(), "1: Sword (worn)");
}

// Row 0 (the default after filling) sends slot 1, row 49 sends slot 50 even though that slot is
// empty; no selection or an emptied list sends nothing, giving exactly two messages.
TEST_F(Panels, UseSendsTheSelectedSlotEvenWhenEmpty)
{
    FillInventoryList();
    UseItem();
    Inventory().setCurrentRow(49);
    UseItem();
    Inventory().setCurrentRow(-1);  // a list without selection sends nothing
    UseItem();
    Inventory().clear();
    UseItem();
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"USEITEM|1", "USEITEM|50"}));
}

// The driver would close any dialog that appeared; Seen() of 0 proves the sword was dropped
// directly with amount 0 and the empty or unselected rows opened nothing.
TEST_F(Panels, DropOfAnItemOrAnEmptySlotOpensNoDialog)
{
    test::ModalDriver driver([](QWidget* w) { w->close(); });
    FillInventoryList();
    DropItem();                     // slot 1: the sword, amount 0
    Inventory().setCurrentRow(1);   // empty slot: nothing
    DropItem();
    Inventory().setCurrentRow(-1);  // no selection: nothing
    DropItem();
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"MAPDROPITEM|1|0"}));
    EXPECT_EQ(driver.Seen(), 0);
}

// Inside the dialog the amount starts at 1: +1000 gives 1001, capped to 250; -1000 gives -750,
// floored to 1; +10 gives 11; OK then sends slot 3 with 11.
TEST_F(Panels, DropOfCurrencyAsksTheAmount)
{
    std::vector<std::string> seen;
    test::ModalDriver driver([&](QWidget* w) {
        auto* drop = qobject_cast<frmDrop*>(w);
        if (!drop) {
            w->close();
            return;
        }
        seen.push_back(drop->windowTitle().toStdString());
        seen.push_back(drop->lblName->text().toStdString());
        for (QPushButton* b : {drop->cmdPlus1000, drop->cmdMinus1000, drop->cmdPlus10}) {
            Click(b);
            seen.push_back(drop->lblAmmount->text().toStdString());
        }
        // An inventory message rebuilds the list meanwhile, selecting slot 1 (the sword):
        // the dialog still drops the gold it was opened for.
        FillInventoryList();
        Click(drop->cmdOk);
    });
    FillInventoryList();
    Inventory().setCurrentRow(2);
    DropItem();
    EXPECT_EQ(seen, (std::vector<std::string>{"Orvane Online (Drop Item)", "Gold", "250/250", "1/250", "11/250"}));
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"MAPDROPITEM|3|11"}));
    EXPECT_EQ(driver.Stuck(), 0);
}

// Each button re-reads the slot's current value: from 101 with the value now 40, -1 gives 100,
// capped to 40; with the value at 0, +1 gives 41, capped to 0, then floored to 1.
TEST_F(Panels, DropDialogReadsItsSlotsValueAtEachStep)
{
    frmDrop drop(3);
    // The dialog opens at its fixed design size.
    EXPECT_EQ(drop.size(), QSize(361, 194));
    EXPECT_EQ(drop.lblAmmount->text(), "1/250");
    drop.cmdPlus100->click();
    EXPECT_EQ(drop.lblAmmount->text(), "101/250");
    Me().Inv[3].Value = 40;  // the server changed it meanwhile
    drop.cmdMinus1->click();
    EXPECT_EQ(drop.lblAmmount->text(), "40/40");
    Me().Inv[3].Value = 0;
    drop.cmdPlus1->click();
    EXPECT_EQ(drop.lblAmmount->text(), "1/0");
    drop.cmdOk->click();  // the cap comes before the floor: 1 is sent

    frmDrop cancelled(3);
    cancelled.cmdCancel->click();
    // No slot and the out-of-range slots 0 and 51 have no value, so the label shows 1/0 and OK
    // sends nothing.
    for (std::optional<int> slot : {std::optional<int>(), std::optional<int>(0), std::optional<int>(51)}) {
        frmDrop none(slot);
        EXPECT_EQ(none.lblAmmount->text(), "1/0");
        none.cmdOk->click();
    }
    frmDrop replaced(3);
    Me().Inv[3] = {1, 5, 0};  // the slot now holds another item: nothing is dropped
    replaced.cmdOk->click();
    // Only the first dialog's OK produced a message; the cancelled, slotless and replaced ones
    // sent nothing.
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"MAPDROPITEM|3|1"}));
}

// ShownText renders the label the way Qt would, so equality with the raw name proves tags and
// entities are not interpreted.
TEST_F(Panels, AnItemNameThatLooksLikeMarkupShowsAsItCame)
{
    session.Items[2].Name = "<b>Gold</b>&lt;";
    frmDrop drop(3);
    EXPECT_EQ(test::ShownText(*drop.lblName).toStdString(), "<b>Gold</b>&lt;");
    drop.cmdCancel->click();
}

// A fake clock at 50000 drives the one-second cast rule: row 0 is empty and adds one chat line,
// row 2 sends "cast|3", the immediate repeat is refused silently, and five seconds later an
// unselected list sends nothing and adds no chat.
TEST_F(Panels, SpellsListAndCast)
{
    test::RecordingView view;
    std::int32_t now = 50000;
    SetTickSource([&] { return now; });
    session.Spells[12].Name = "Fireball";
    Me().Spell[3] = 12;
    FillSpellsList();
    QListWidget& spells = *GameWindow().lstSpells;
    ASSERT_EQ(spells.count(), 20);
    EXPECT_EQ(spells.item(2)->text(), "3: Fireball");
    EXPECT_EQ(spells.item(0)->text(), "<free spells slot>");
    EXPECT_EQ(spells.currentRow(), 0);
    CastSpell();  // slot 1 is empty
    spells.setCurrentRow(2);
    CastSpell();
    CastSpell();  // within the second: nothing at all
    spells.setCurrentRow(-1);
    now += 5000;
    CastSpell();
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"cast|3"}));
    EXPECT_EQ(view.chat, (std::vector<std::string>{"No spell here.@12"}));
}

// Deals send the row's position in the list plus one, not the offer's place in the server message:
// row 1 sends "traderequest|2" each time, and the dialog stays open between deals.
TEST_F(Panels, TradeDealsByPlaceInTheList)
{
    frmTrade trade(false, {"Give A 1 Sword for 100 Gold", "Give A 2 Sword for 150 Gold"});
    EXPECT_EQ(trade.windowTitle(), "Orvane Online (Trade)");
    EXPECT_EQ(trade.size(), QSize(546, 304));
    EXPECT_EQ(Lines(*trade.lstTrade), (std::vector<std::string>{"Give A 1 Sword for 100 Gold", "Give A 2 Sword for 150 Gold"}));
    EXPECT_EQ(trade.lstTrade->currentRow(), 0);
    // The repair button is hidden when the dialog is opened with a false first argument and shown
    // with true.
    EXPECT_TRUE(trade.picFixItems->isHidden());
    EXPECT_EQ(trade.picDeal->geometry(), QRect(272, 232, 200, 34));
    trade.lstTrade->setCurrentRow(1);
    emit trade.picDeal->clicked();
    emit trade.picDeal->clicked();  // the dialog stays: deals in a row

    frmTrade empty(true, {});
    EXPECT_FALSE(empty.picFixItems->isHidden());
    // An empty offer list has no row, so dealing sends nothing.
    emit empty.picDeal->clicked();  // no offers: nothing
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"traderequest|2", "traderequest|2"}));
}

// The combo lists all 50 slots with no currency amount; fixing sends index + 1, giving 1 by
// default and 50 for index 49.
TEST_F(Panels, FixDialogListsEverySlot)
{
    frmFixItem fix;
    EXPECT_EQ(fix.windowTitle(), "Orvane Online (Fix Item)");
    std::vector<std::string> expected(50, "Unused Slot");
    expected[0] = "1: Sword";
    expected[2] = "3: Gold";
    EXPECT_EQ(Lines(*fix.cmbItem), expected);
    EXPECT_FALSE(fix.cmbItem->isEditable());
    emit fix.chkFix->clicked();
    fix.cmbItem->setCurrentIndex(49);
    emit fix.chkFix->clicked();

    // With an emptied player every entry is "Unused Slot", yet fixing still sends the selected
    // index + 1.
    Me() = PlayerRec{};
    frmFixItem none;
    EXPECT_EQ(Lines(*none.cmbItem), std::vector<std::string>(50, "Unused Slot"));
    emit none.chkFix->clicked();
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"fixitem|1", "fixitem|50", "fixitem|1"}));
}

// The repair dialog opens modally over the trade dialog: the first visit to the trade dialog
// presses repair, the fix dialog fixes entry 2 ("fixitem|3") and closes, and the second visit
// deals row 0 ("traderequest|1") and closes.
TEST_F(Panels, RepairDialogRunsOverTheTradeDialog)
{
    int tradeSeen = 0;
    std::vector<std::string> fixLines;
    test::ModalDriver driver([&](QWidget* w) {
        if (auto* fix = qobject_cast<frmFixItem*>(w)) {
            fixLines = Lines(*fix->cmbItem);
            fix->cmbItem->setCurrentIndex(2);
            Click(fix->chkFix);
            Click(fix->picCancel);
        } else if (auto* trade = qobject_cast<frmTrade*>(w)) {
            // Seen again once the repair dialog has closed over it.
            if (++tradeSeen == 1) {
                // Posted rather than clicked here, so the fix dialog's own modal loop starts
                // outside the driver's callback.
                Later([trade] { Click(trade->picFixItems); });
            } else {
                Click(trade->picDeal);
                Click(trade->picCancel);
            }
        }
    });
    OpenTradeDialog(true, {"Give A 1 Sword for 100 Gold"});
    EXPECT_EQ(tradeSeen, 2);
    ASSERT_EQ(fixLines.size(), 50u);
    EXPECT_EQ(fixLines[2], "3: Gold");
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"fixitem|3", "traderequest|1"}));
    EXPECT_EQ(driver.Stuck(), 0);
}

// Unlike trade and repair, training sends the combo index itself, counted from 0: Strength sends
// 0, Speed (index 3) sends 3 on each of three presses, and Defense sends 1.
TEST_F(Panels, TrainingSendsTheListPosition)
{
    std::vector<std::string> seen;
    test::ModalDriver driver([&](QWidget* w) {
        auto* training = qobject_cast<frmTraining*>(w);
        if (!training) {
            w->close();
            return;
        }
        seen.push_back(training->windowTitle().toStdString());
        const auto stats = Lines(*training->cmbStat);
        seen.insert(seen.end(), stats.begin(), stats.end());
        Click(training->picTrain);
        training->cmbStat->setCurrentIndex(3);
        for (int i = 0; i < 3; ++i) Click(training->picTrain);
        training->cmbStat->setCurrentIndex(1);
        Click(training->picTrain);
        Click(training->picCancel);
    });
    OpenTraining();
    EXPECT_EQ(seen, (std::vector<std::string>{"Orvane Online (Training)", "Strength", "Defense", "Magic", "Speed"}));
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"usestatpoint|0", "usestatpoint|3", "usestatpoint|3",
                               "usestatpoint|3", "usestatpoint|1"}));
    EXPECT_EQ(driver.Stuck(), 0);
}

// A new dialog starts at Strength whatever another instance selected, so no choice carries over
// between openings.
TEST_F(Panels, TrainingOpensAfreshWithStrength)
{
    frmTraining first;
    first.cmbStat->setCurrentIndex(2);
    frmTraining second;
    EXPECT_EQ(second.cmbStat->currentIndex(), 0);
    EXPECT_EQ(second.cmbStat->geometry(), QRect(224, 144, 305, 27));
    EXPECT_EQ(second.size(), QSize(546, 304));
}

}  // namespace
}  // namespace orv
