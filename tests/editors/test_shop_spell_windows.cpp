// The shop and spell editor windows against the scripted server: what they show, what Ok sends.
#include <QTest>

#include "editors/windows/frm_shop_editor.h"
#include "editors/windows/frm_spell_editor.h"
#include "editor_live.h"

namespace orv {
namespace {

// Fixture for the shop and spell windows. Shop 7 and spell 7 are edited with both flags set, and
// items 4, 2 and 7 are named for the offer lines and the Give Item title.
class ShopSpellWindows : public test::EditorLive {
protected:
    void SetUp() override
    {
        EditorLive::SetUp();
        editor.EditorIndex = 7;
        editor.InShopEditor = editor.InSpellEditor = true;
        session.Items[4].Name = "Sword";
        session.Items[2].Name = "Gold";
        session.Items[7].Name = "Apple ";
    }

    // "editshop" for shop 7 with the repair flag and the 32 offer fields (zeros when short).
    static std::vector<std::string> EditShop(const std::string& fixes, std::vector<std::string> offers)
    {
        std::vector<std::string> message = {"editshop", "7", "Smithy", "Welcome", "Bye", fixes};
        // Pads the offers to eight slots of four fields with zeros. More than 32 fields would be
        // cut to 32.
        offers.resize(32, "0");
        message.insert(message.end(), offers.begin(), offers.end());
        return message;
    }
    // Builds the SAVESHOP expected for the shop that EditShop describes, padded the same way.
    static std::string SaveShop(const std::string& fixes, std::vector<std::string> offers)
    {
        std::string sent = "SAVESHOP|7|Smithy|Welcome|Bye|" + fixes;
        offers.resize(32, "0");
        for (const std::string& field : offers) sent += "|" + field;
        return sent;
    }
};

std::vector<std::string> Lines(const QListWidget* list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

// List row r is slot r + 1. Update writes the chosen row from the four controls, and Ok sends
// whatever the slots then hold.
TEST_F(ShopSpellWindows, ShopListsItsOffersAndOnlyUpdateWritesOne)
{
    std::vector<std::string> before, after, controls;
    int rowAfterUpdate = -1;
    ASSERT_TRUE(Edit<frmShopEditor>(EditShop("0", {}), [&](frmShopEditor& w) {
        before = Lines(w.lstTradeItem);
        EXPECT_EQ(w.windowTitle(), "Shop Editor");
        EXPECT_EQ(w.lstTradeItem->currentRow(), 0);
        // The give and get lists each hold all 256 item choices, with the row index as the item
        // number.
        EXPECT_EQ(w.cmbItemGive->count(), 256);
        EXPECT_EQ(w.cmbItemGet->itemText(4), "4: Sword");
        controls = {w.cmbItemGive->currentText().toStdString(), w.txtItemGiveValue->text().toStdString(),
            w.cmbItemGet->currentText().toStdString(), w.txtItemGetValue->text().toStdString()};
        // Slot 2: 1 Sword for 100 Gold, written by Update.
        w.lstTradeItem->setCurrentRow(1);
        w.cmbItemGive->setCurrentIndex(4);
        w.cmbItemGet->setCurrentIndex(2);
        w.txtItemGetValue->clear();
        QTest::keyClicks(w.txtItemGetValue, "100");
        QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
        after = Lines(w.lstTradeItem);
        rowAfterUpdate = w.lstTradeItem->currentRow();
        // An offer typed for slot 3 without Update is not saved; nor is a row's choice loaded.
        w.lstTradeItem->setCurrentRow(2);
        w.cmbItemGive->setCurrentIndex(7);
        // Moving back to row 1 leaves the give list at 7, so choosing a row does not load its
        // offer into the controls.
        w.lstTradeItem->setCurrentRow(1);
        EXPECT_EQ(w.cmbItemGive->currentIndex(), 7);
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    }));
    EXPECT_EQ(before, std::vector<std::string>(8, "Empty Trade Slot"));
    EXPECT_EQ(controls, (std::vector<std::string>{"None", "1", "None", "1"}));
    std::vector<std::string> expected(8, "Empty Trade Slot");
    expected[1] = "2: 1 Sword for 100 Gold";
    EXPECT_EQ(after, expected);
    // After Update the list's current row reads 0.
    EXPECT_EQ(rowAfterUpdate, 0);
    EXPECT_EQ(Requests(1), std::vector<std::string>{SaveShop("0", {"0", "0", "0", "0", "4", "1", "2", "100"})});
    EXPECT_FALSE(editor.InShopEditor);
    EXPECT_TRUE(editor.InSpellEditor);
}

// Slot 1 gives a Sword for "None" and so lists as empty. Row 3 is slot 4, where "plenty" is sent
// as 0 and the taken quantity keeps its starting 1, giving 2|0|4|1.
TEST_F(ShopSpellWindows, ShopOfferLinesAndQuantitiesTypedAsLetters)
{
    std::vector<std::string> lines;
    ASSERT_TRUE(Edit<frmShopEditor>(EditShop("1", {"4", "1", "0", "5", "2", "10", "4", "1", "4", "1", "2", "100"}),
        [&](frmShopEditor& w) {
            lines = Lines(w.lstTradeItem);
            w.lstTradeItem->setCurrentRow(3);
            w.cmbItemGive->setCurrentIndex(2);
            w.txtItemGiveValue->setText("plenty");
            w.cmbItemGet->setCurrentIndex(4);
            QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
            QTest::mouseClick(w.cmdOk, Qt::LeftButton);
        }));
    // Something given for "None" taken is an empty slot.
    EXPECT_EQ(lines, (std::vector<std::string>{"Empty Trade Slot", "2: 10 Gold for 1 Sword", "3: 1 Sword for 100 Gold",
                         "Empty Trade Slot", "Empty Trade Slot", "Empty Trade Slot", "Empty Trade Slot",
                         "Empty Trade Slot"}));
    EXPECT_EQ(Requests(1), std::vector<std::string>{SaveShop(
                               "1", {"4", "1", "0", "5", "2", "10", "4", "1", "4", "1", "2", "100", "2", "0", "4", "1"})});
}

TEST_F(ShopSpellWindows, ShopRepairBoxKeepsItsThirdStateUntilClicked)
{
    struct Case {
        std::string loaded;
        int clicks;
        Qt::CheckState shown;
        std::string saved;
    };
    // The state is read before any click. From the third state, clicks go 1, 0, 1 and never return
    // to 2, so 2 is kept only when the box is left alone. A loaded 3 shows Unchecked and saves 0.
    const Case cases[] = {{"0", 0, Qt::Unchecked, "0"}, {"1", 0, Qt::Checked, "1"}, {"2", 0, Qt::PartiallyChecked, "2"},
        {"2", 1, Qt::PartiallyChecked, "1"}, {"2", 2, Qt::PartiallyChecked, "0"}, {"2", 3, Qt::PartiallyChecked, "1"},
        {"0", 1, Qt::Unchecked, "1"}, {"3", 0, Qt::Unchecked, "0"}};
    for (const Case& c : cases) {
        Qt::CheckState shown = Qt::Unchecked;
        ASSERT_TRUE(Edit<frmShopEditor>(EditShop(c.loaded, {}), [&](frmShopEditor& w) {
            shown = w.chkFixesItems->checkState();
            // Clicks at (8, 12) to reach the box itself.
            for (int i = 0; i < c.clicks; ++i) QTest::mouseClick(w.chkFixesItems, Qt::LeftButton, {}, QPoint(8, 12));
            QTest::mouseClick(w.cmdOk, Qt::LeftButton);
        }));
        EXPECT_EQ(shown, c.shown) << c.loaded;
        EXPECT_EQ(Requests(1), std::vector<std::string>{SaveShop(c.saved, {})}) << c.loaded << " clicked " << c.clicks;
        // Restores the flag that Ok cleared, for the next case.
        editor.InShopEditor = true;
    }
}

TEST_F(ShopSpellWindows, ShopCancelSendsNothingButKeepsWhatUpdateWrote)
{
    // Row 0 is slot 1. The quantities are left at their starting 1.
    ASSERT_TRUE(Edit<frmShopEditor>(EditShop("0", {}), [](frmShopEditor& w) {
        w.cmbItemGive->setCurrentIndex(4);
        w.cmbItemGet->setCurrentIndex(2);
        QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    }));
    EXPECT_TRUE(RequestsAfterAWhile().empty());
    EXPECT_FALSE(editor.InShopEditor);
    // Cancel does not undo what Update wrote: slot 1 of the session's shop 7 still holds the
    // offer.
    EXPECT_EQ(session.Shops[7].TradeItem[1], (TradeItemRec{4, 1, 2, 1}));
}

TEST_F(ShopSpellWindows, SpellClassListComesFromTheClassesReceived)
{
    // A class count of 2 followed by each class's name and seven numbers. A count of 2 gives three
    // classes, as the wait for Count() == 3 shows, and the wait allows up to 3000 ms.
    server.Send({"classesdata", "2", "Warrior", "1", "1", "1", "1", "1", "1", "1", "Mage", "1", "1", "1", "1", "1", "1",
        "1", "Rogue", "1", "1", "1", "1", "1", "1", "1"});
    ASSERT_TRUE(QTest::qWaitFor([] { return session.Classes.Count() == 3; }, 3000));
    struct Case {
        std::string loaded;
        int shown;
        int chosen;
        std::string saved;
    };
    const Case cases[] = {
        {"0", 0, 2, "2"},   // the entry of class number 1 saves 2
        {"3", 3, 0, "0"},   // "All Classes" saves 0
        {"4", -1, -1, "4"}, // beyond the list: no selection, and the requirement stays
    };
    for (const Case& c : cases) {
        std::vector<std::string> entries;
        int shown = -2;
        // The spell fields are the index, name, class requirement, level, type, Data1, Data2 and
        // Data3.
        ASSERT_TRUE(Edit<frmSpellEditor>({"editspell", "7", "Heal", c.loaded, "1", "0", "5", "0", "0"},
            [&](frmSpellEditor& w) {
                for (int i = 0; i < w.cmbClassReq->count(); ++i) entries.push_back(w.cmbClassReq->itemText(i).toStdString());
                shown = w.cmbClassReq->currentIndex();
                // A negative choice leaves the selection as loaded.
                if (c.chosen >= 0) w.cmbClassReq->setCurrentIndex(c.chosen);
                QTest::mouseClick(w.cmdOk, Qt::LeftButton);
            }));
        EXPECT_EQ(entries, (std::vector<std::string>{"All Classes", "Warrior", "Mage", "Rogue"}));
        EXPECT_EQ(shown, c.shown) << c.loaded;
        EXPECT_EQ(Requests(1), std::vector<std::string>{"SAVESPELL|7|Heal|" + c.saved + "|1|0|5|0|0"}) << c.loaded;
        editor.InSpellEditor = true;
    }
}

TEST_F(ShopSpellWindows, SpellFramesFollowTheTypeAndOkSavesTheShownOne)
{
    struct Case {
        std::vector<std::string> message;
        std::function<void(frmSpellEditor&)> change;
        std::string sent;
    };
    const Case cases[] = {
        // Unchanged: back as loaded, but Data3 always 0.
        {{"editspell", "7", "Fire", "0", "3", "3", "20", "11", "5"}, [](frmSpellEditor&) {}, "SAVESPELL|7|Fire|0|3|3|20|11|0"},
        // Level 0 shows 1 and is saved as 1.
        {{"editspell", "7", "Fire", "0", "0", "3", "20", "0", "0"},
            [](frmSpellEditor& w) { EXPECT_EQ(w.lblLevelReq->text(), " 1"); }, "SAVESPELL|7|Fire|0|1|3|20|0|0"},
        // "Give Item" made "Add HP": Data1 the vital mod, Data2 as loaded.
        {{"editspell", "7", "Gift", "0", "1", "6", "7", "300", "0"},
            [](frmSpellEditor& w) {
                // Type 6 shows only the Give Item frame, titled with item 7's trimmed name.
                EXPECT_TRUE(w.fraGiveItem->isVisible());
                EXPECT_FALSE(w.fraVitals->isVisible());
                EXPECT_EQ(w.fraGiveItem->title(), "Give Item Apple");
                // Index 0 is Add HP, which switches to the vitals frame.
                w.cmbType->setCurrentIndex(0);
                EXPECT_TRUE(w.fraVitals->isVisible());
                EXPECT_FALSE(w.fraGiveItem->isVisible());
                w.scrlVitalMod->setValue(25);
            },
            "SAVESPELL|7|Gift|0|1|0|25|300|0"},
        // The item bar renames the frame; the quantity goes to Data2.
        {{"editspell", "7", "Gift", "0", "1", "6", "1", "0", "0"},
            [](frmSpellEditor& w) {
                w.scrlItemNum->setValue(7);
                EXPECT_EQ(w.fraGiveItem->title(), "Give Item Apple");
                EXPECT_EQ(w.lblItemNum->text(), " 7");
                // The quantity bar reaches 32767, and that value is sent as Data2.
                w.scrlItemValue->setValue(32767);
                EXPECT_EQ(w.lblItemValue->text(), " 32767");
            },
            "SAVESPELL|7|Gift|0|1|6|7|32767|0"},
        // A type beyond the list: no selection, the vitals frame, the type kept.
        {{"editspell", "7", "Odd", "0", "1", "9", "20", "4", "0"},
            [](frmSpellEditor& w) {
                EXPECT_EQ(w.cmbType->currentIndex(), -1);
                EXPECT_TRUE(w.fraVitals->isVisible());
            },
            "SAVESPELL|7|Odd|0|1|9|20|4|0"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Edit<frmSpellEditor>(c.message, [&](frmSpellEditor& w) {
            EXPECT_EQ(w.windowTitle(), "Spell Editor");
            c.change(w);
            QTest::mouseClick(w.cmdOk, Qt::LeftButton);
        }));
        EXPECT_EQ(Requests(1), std::vector<std::string>{c.sent}) << test::Shown(c.message);
        EXPECT_FALSE(editor.InSpellEditor);
        EXPECT_TRUE(editor.InShopEditor);
        editor.InSpellEditor = true;
    }

    // A message with only the index and name still opens the window. Cancel then sends nothing,
    // even after the level bar was moved.
    ASSERT_TRUE(Edit<frmSpellEditor>({"editspell", "7", "Fire"}, [](frmSpellEditor& w) {
        w.scrlLevelReq->setValue(9);
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    }));
    EXPECT_TRUE(RequestsAfterAWhile().empty());
    EXPECT_FALSE(editor.InSpellEditor);
}

}  // namespace
}  // namespace orv
