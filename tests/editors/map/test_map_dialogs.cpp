// The map editor's five dialogs: their controls, what "Ok" stores and "Cancel" leaves, the
// refusals of the properties dialog, and the dialogs a map's arrival closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include <string>
#include <vector>

#include "editors/map_edits.h"
#include "editors/windows/map_dialogs.h"
#include "map_windows_fixture.h"
#include "support/modal.h"

namespace orv {
namespace {

using test::Later;

// Runs on WindowFixture's real windows with the editor already open. Choices gives the editor's
// global map choices the dialogs store into.
class MapDialogs : public test::WindowFixture {
protected:
    static MapEditorChoices& Choices() { return editor.MapChoices; }
};

// Copies each entry's text of a combo box in order, so a whole list can be compared at once.
std::vector<std::string> Lines(const QComboBox& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(list.itemText(i).toStdString());
    return out;
}

// Opens the dialog modally from the panel's control and hands it to step once it is shown;
// returns when it has closed.
template <class Dialog>
int RunFrom(QWidget* control, const std::function<void(Dialog&)>& step)
{
    // Counts how often the expected dialog was handed over. Any other window shown is closed, so a
    // stray window cannot hold up the click.
    int seen = 0;
    test::ModalDriver driver([&](QWidget* w) {
        if (auto* dialog = qobject_cast<Dialog*>(w)) {
            ++seen;
            step(*dialog);
        } else {
            w->close();
        }
    });
    // The click opens the dialog modally, so the call returns only after the dialog has closed;
    // the driver's callback does the work in between.
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, {8, 8});
    EXPECT_EQ(driver.Stuck(), 0);
    return seen;
}

// With no position given, QTest clicks the widget's centre.
void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

TEST_F(MapDialogs, EachDialogHasItsCaptionSizeAndControls)
{
    frmMapWarp warp;
    frmMapItem item;
    frmMapKey key;
    frmKeyOpen keyOpen;
    frmMapProperties properties;
    // Each dialog's caption and fixed pixel size, followed by the geometry of chosen controls, so
    // any layout change shows up here.
    const std::vector<std::tuple<QDialog*, const char*, QSize>> frames = {
        {&warp, "Map Warp", {314, 138}}, {&item, "Map Item", {338, 139}}, {&key, "Map Key", {321, 154}},
        {&keyOpen, "Key Open", {321, 130}}, {&properties, "Map Properties", {563, 317}},
    };
    for (const auto& [dialog, caption, size] : frames) {
        EXPECT_EQ(dialog->windowTitle(), caption);
        EXPECT_EQ(dialog->size(), size) << caption;
    }
    const std::vector<std::pair<QWidget*, QRect>> places = {
        {warp.txtMap, {48, 8, 257, 26}}, {warp.scrlX, {48, 40, 217, 17}}, {warp.lblY, {272, 64, 33, 17}},
        {warp.cmdOk, {8, 96, 137, 33}}, {warp.cmdCancel, {168, 96, 137, 33}},
        {item.lblName, {56, 8, 249, 25}}, {item.scrlValue, {56, 64, 217, 17}}, {item.lblValue, {272, 64, 57, 17}},
        {item.cmdOk, {8, 96, 153, 33}}, {item.cmdCancel, {176, 96, 153, 33}},
        {key.chkTake, {8, 72, 297, 25}}, {key.lblItem, {272, 40, 33, 17}}, {key.cmdCancel, {168, 112, 145, 33}},
        {keyOpen.scrlX, {32, 16, 249, 25}}, {keyOpen.lblY, {288, 48, 25, 25}}, {keyOpen.cmdOk, {8, 88, 145, 33}},
        {properties.txtName, {64, 8, 201, 26}}, {properties.txtLeft, {176, 48, 49, 26}},
        {properties.txtRight, {176, 80, 49, 26}}, {properties.cmbMoral, {64, 120, 161, 26}},
        {properties.cmbShop, {64, 152, 161, 26}}, {properties.scrlMusic, {64, 192, 161, 25}},
        {properties.lblMusic, {232, 192, 33, 25}}, {properties.txtBootMap, {88, 232, 49, 26}},
        {properties.txtBootY, {416, 232, 49, 26}}, {properties.Label11, {280, 8, 273, 25}},
        {properties.cmbNpc[0], {280, 32, 273, 26}}, {properties.cmbNpc[4], {280, 160, 273, 26}},
        {properties.cmdOk, {8, 272, 265, 33}}, {properties.cmdCancel, {288, 272, 265, 33}},
    };
    // The class name in the message identifies which control failed.
    for (const auto& [control, place] : places) EXPECT_EQ(control->geometry(), place) << control->metaObject()->className();
    EXPECT_EQ(key.chkTake->text(), "Take key away upon use");
    EXPECT_EQ(properties.Label11->text(), "NPC's");
    EXPECT_EQ(Lines(*properties.cmbMoral), (std::vector<std::string>{"None", "Safe Zone"}));
    // The shop can only be picked from the list, not typed.
    EXPECT_FALSE(properties.cmbShop->isEditable());
}

TEST_F(MapDialogs, TheWarpMapFieldRepairsItselfAndOkStoresTheWarp)
{
    frmMapWarp warp;
    // The map field starts at "1", and text set with setText is repaired to "1" at once.
    EXPECT_EQ(warp.txtMap->text(), "1");
    for (const char* pasted : {"0", "-3", "1001", "abc", ""}) {
        warp.txtMap->setText(pasted);
        EXPECT_EQ(warp.txtMap->text(), "1") << pasted;
    }
    // Typed key by key, each change is tested: "-" and "0" become "1" at once, and the digits
    // typed after them follow it.
    const std::pair<const char*, const char*> typed[] = {{"1001", "1"}, {"1000", "1000"}, {"-3", "13"}, {"0", "1"}};
    // selectAll makes the typed keys replace the text. For "1001": "1", "10", "100", then "1001"
    // is repaired to "1". For "-3": "-" becomes "1" and "3" follows, giving "13".
    for (const auto& [keys, result] : typed) {
        warp.txtMap->selectAll();
        QTest::keyClicks(warp.txtMap, keys);
        EXPECT_EQ(warp.txtMap->text(), result) << keys;
    }
    warp.txtMap->setText("1000");
    warp.scrlX->setValue(15);
    warp.scrlY->setValue(11);
    // The labels follow their scroll bars.
    EXPECT_EQ(warp.lblX->text(), "15");
    EXPECT_EQ(warp.lblY->text(), "11");
    warp.show();
    // Ok accepts the dialog and stores map 1000 at (15, 11) in the choices.
    Click(warp.cmdOk);
    EXPECT_EQ(warp.result(), QDialog::Accepted);
    EXPECT_EQ(Choices().EditorWarpMap, 1000);
    EXPECT_EQ(Choices().EditorWarpX, 15);
    EXPECT_EQ(Choices().EditorWarpY, 11);
}

TEST_F(MapDialogs, TheItemAndKeyDialogsStoreTheirStartValuesAndNames)
{
    session.Items[1].Name = "Gold";
    session.Items[3].Name = " Brass Key ";
    frmMapItem item;
    // The item dialog opens on item 1 with value 1 and shows its name from session.Items.
    EXPECT_EQ(item.lblName->text(), "Gold");
    EXPECT_EQ(item.lblItem->text(), "1");
    EXPECT_EQ(item.lblValue->text(), "1");
    item.show();
    Click(item.cmdOk);
    EXPECT_EQ(Choices().EditorItemNum, 1);
    EXPECT_EQ(Choices().EditorItemValue, 1);

    frmMapKey key;
    key.scrlItem->setValue(3);
    // The key dialog trims the name (" Brass Key " shows as "Brass Key").
    EXPECT_EQ(key.lblName->text(), "Brass Key");
    EXPECT_EQ(key.lblItem->text(), "3");
    key.scrlItem->setValue(1);
    key.show();
    Click(key.cmdOk);
    EXPECT_EQ(Choices().EditorKeyNum, 1);
    // The take box starts checked, so Ok stores a take flag of 1.
    EXPECT_EQ(Choices().EditorKeyTake, 1);

    frmMapKey untaken;
    untaken.scrlItem->setValue(3);
    // Unchecking the box stores 0.
    untaken.chkTake->setChecked(false);
    untaken.show();
    Click(untaken.cmdOk);
    EXPECT_EQ(Choices().EditorKeyNum, 3);
    EXPECT_EQ(Choices().EditorKeyTake, 0);

    frmKeyOpen keyOpen;
    keyOpen.scrlX->setValue(7);
    keyOpen.scrlY->setValue(99);  // the bar keeps to 0..11
    EXPECT_EQ(keyOpen.lblY->text(), "11");
    keyOpen.show();
    Click(keyOpen.cmdOk);
    EXPECT_EQ(Choices().EditorKeyOpenX, 7);
    EXPECT_EQ(Choices().EditorKeyOpenY, 11);
}

TEST_F(MapDialogs, CancelLeavesTheValuesAndEachOpeningStartsAfresh)
{
    // Values left by an earlier choice, used to show that Cancel keeps them and the dialog does
    // not open on them.
    Choices().EditorItemNum = 40;
    Choices().EditorItemValue = 41;
    MapEditorPanel& p = Panel();
    // The Attribs option is clicked first; the attribute options below are used only after it.
    QTest::mouseClick(p.optAttribs, Qt::LeftButton, Qt::NoModifier, {8, 8});
    const int seen = RunFrom<frmMapItem>(p.optItem, [](frmMapItem& item) {
        EXPECT_EQ(item.scrlItem->value(), 1);  // not the 40 chosen before
        item.scrlItem->setValue(9);
        Click(item.cmdCancel);
    });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Choices().EditorItemNum, 40);
    EXPECT_EQ(Choices().EditorItemValue, 41);
    // Cancel stores no values, yet the item attribute stays chosen.
    EXPECT_EQ(Choices().Attribute, TileItem);

    // Clicking the chosen option again asks again.
    EXPECT_EQ(RunFrom<frmMapItem>(p.optItem, [](frmMapItem& item) { Click(item.cmdOk); }), 1);
    EXPECT_EQ(Choices().EditorItemNum, 1);
    // Each other attribute option opens its own dialog once. Warp map then ends at 1, the value
    // its field starts with.
    EXPECT_EQ(RunFrom<frmKeyOpen>(p.optKeyOpen, [](frmKeyOpen& d) { Click(d.cmdOk); }), 1);
    EXPECT_EQ(RunFrom<frmMapKey>(p.optKey, [](frmMapKey& d) { Click(d.cmdOk); }), 1);
    EXPECT_EQ(RunFrom<frmMapWarp>(p.optWarp, [](frmMapWarp& d) { Click(d.cmdOk); }), 1);
    EXPECT_EQ(Choices().EditorWarpMap, 1);
}

TEST_F(MapDialogs, ThePropertiesShowTheMapAndOkStoresItAsOneStep)
{
    scene.CurrentMap = test::SampleMap(3);
    scene.CurrentMap.Shop = 0;
    scene.CurrentMap.Npc[3] = 12;
    session.Npcs[12].Name = "Ferryman";
    const int seen = RunFrom<frmMapProperties>(Panel().cmdProperties, [](frmMapProperties& d) {
        EXPECT_EQ(d.txtName->text(), "Riverside");
        EXPECT_EQ(d.txtDown->text(), "-12");
        EXPECT_EQ(d.txtBootMap->text(), "300");
        EXPECT_EQ(d.cmbMoral->currentText(), "Safe Zone");
        EXPECT_EQ(d.cmbShop->currentText(), "No Shop");
        EXPECT_EQ(d.cmbShop->count(), 256);
        EXPECT_EQ(d.cmbNpc[2]->currentText(), "12: Ferryman");
        EXPECT_EQ(d.scrlMusic->value(), 7);
        EXPECT_EQ(d.lblMusic->text(), "7");
        d.txtName->setText("The Long River Crossing");
        // Leading spaces are accepted, and 21.5 rounds half to even, giving 22.
        d.txtUp->setText("  21.5");
        d.cmbShop->setCurrentIndex(5);
        // List index 255 in the fifth NPC box lands in map slot Npc[5].
        d.cmbNpc[4]->setCurrentIndex(255);
        d.scrlMusic->setValue(9);
        Click(d.cmdOk);
    });
    EXPECT_EQ(seen, 1);
    const MapRec& m = scene.CurrentMap;
    EXPECT_EQ(m.Name.Raw(), "The Long River Cross");
    EXPECT_EQ(m.Up, 22);
    EXPECT_EQ(m.Shop, 5);
    EXPECT_EQ(m.Npc[5], 255);
    // The untouched third NPC keeps 12.
    EXPECT_EQ(m.Npc[3], 12);
    EXPECT_EQ(m.Music, 9);
    EXPECT_EQ(m.Revision, 3);
    // One undo restores the name and the shop together, so Ok stores all its changes as a single
    // edit step.
    EXPECT_TRUE(MapEditorUndo());
    EXPECT_EQ(scene.CurrentMap.Name.Trimmed(), "Riverside");
    EXPECT_EQ(scene.CurrentMap.Shop, 0);
}

TEST_F(MapDialogs, ANumberThatDoesNotFitIsRefusedAndTheDialogStaysOpen)
{
    scene.CurrentMap = test::SampleMap(3);
    std::vector<std::string> boxes;
    int step = 0;
    // The driver is handed each window shown. Message boxes are recorded and accepted, and the
    // properties dialog is worked in steps.
    test::ModalDriver driver([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxes.push_back(box->text().toStdString());
            box->accept();
            return;
        }
        auto* d = qobject_cast<frmMapProperties*>(w);
        if (!d) {
            w->close();
            return;
        }
        // Step 1 sets a bad Boot X, step 2 fixes it but sets a bad Left, and step 3 cancels. So
        // the dialog must come back after each refusal.
        ++step;
        if (step == 1) {
            d->txtBootX->setText("256");
            Later([d] { Click(d->cmdOk); });
        } else if (step == 2) {
            d->txtBootX->setText("15");
            d->txtLeft->setText("-40000");
            Later([d] { Click(d->cmdOk); });
        } else {
            Click(d->cmdCancel);
        }
    });
    QTest::mouseClick(Panel().cmdProperties, Qt::LeftButton);
    EXPECT_EQ(step, 3);
    // Each refusal shows one box carrying the bad field's range.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Boot X must be a number from 0 to 255.",
                         "Left must be a number from -32768 to 32767."}));
    // After two refusals and a cancel, the map still equals the sample, so nothing was stored part
    // way.
    EXPECT_EQ(scene.CurrentMap, test::SampleMap(3));
    EXPECT_EQ(driver.Stuck(), 0);
}

TEST_F(MapDialogs, AMapArrivingClosesTheWarpAndPropertiesDialogsWithoutStoring)
{
    MapEditorPanel& p = Panel();
    QTest::mouseClick(p.optAttribs, Qt::LeftButton, Qt::NoModifier, {8, 8});
    Choices().EditorWarpMap = 4;
    const int seen = RunFrom<frmMapWarp>(p.optWarp, [](frmMapWarp& d) {
        d.txtMap->setText("9");
        // Map data arrives while the warp dialog is open. It closes the dialog without storing the
        // typed 9, leaves the editor and hides the panel.
        HandleData(test::MapDataMessage(7, test::SampleMap(5)));
    });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Choices().EditorWarpMap, 4);
    EXPECT_FALSE(editor.InEditor);
    EXPECT_FALSE(GameWindow().picMapEditor->isVisible());

    // The arrival left the editor, so it is opened again before the properties test.
    test::Feed({"editmap"});
    const MapRec before = scene.CurrentMap;
    EXPECT_EQ(RunFrom<frmMapProperties>(p.cmdProperties,
                  [](frmMapProperties& d) {
                      d.txtName->setText("Lost");
                      HandleData(test::MapDataMessage(7, test::SampleMap(6)));
                  }),
        1);
    // The name typed before the arrival is not stored, and the current map is the one captured
    // before the dialog opened.
    EXPECT_EQ(scene.CurrentMap, before);
    // After the arrival the panel has no properties dialog open.
    EXPECT_EQ(p.OpenPropertiesDialog(), nullptr);
}

TEST_F(MapDialogs, AMoralNoLineShowsOpensWithNothingSelectedAndIsKept)
{
    scene.CurrentMap.Moral = 9;
    RunFrom<frmMapProperties>(Panel().cmdProperties, [](frmMapProperties& d) {
        // A moral of 9 has no line, so the list opens with nothing selected, and Ok keeps 9.
        EXPECT_EQ(d.cmbMoral->currentIndex(), -1);
        Click(d.cmdOk);
    });
    EXPECT_EQ(scene.CurrentMap.Moral, 9);
}


// Item names come from the server: the item and key dialogs show them as they are, never as markup.
TEST_F(MapDialogs, TheItemDialogShowsTheItemNameAsPlainText)
{
    // A name that looks like markup must show literally; PlainText stops the label from rendering
    // it.
    session.Items[1].Name = "<img src=x.png>";
    frmMapItem item;
    EXPECT_EQ(item.lblName->text(), "<img src=x.png>");
    EXPECT_EQ(item.lblName->textFormat(), Qt::PlainText);
}

TEST_F(MapDialogs, TheKeyDialogShowsTheItemNameAsPlainText)
{
    session.Items[2].Name = "<b>Key</b>";
    frmMapKey key;
    // The key dialog shows a name only for the chosen item, so item 2 is picked first.
    key.scrlItem->setValue(2);
    EXPECT_EQ(key.lblName->text(), "<b>Key</b>");
    EXPECT_EQ(key.lblName->textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace orv
