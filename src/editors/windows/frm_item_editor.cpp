// The item editor window.
#include "editors/windows/frm_item_editor.h"

#include "core/state.h"
#include "editors/preview.h"
#include "gfx/picture_sheets.h"
#include "platform/text.h"
#include "widgets/msgbox.h"

namespace orv {
// Builds the controls, loads them from the item at editor.EditorIndex, and only then wires the
// signals. The setValue calls made while loading therefore reach no handler, so the picture, spell
// name and frame are each set once by hand further down.
frmItemEditor::frmItemEditor() : EditorDialog("Item Editor", "Item Editor", {420, 400})
{
    AddCaption(this, "Name", {24, 80, 70, 24});
    txtName = AddTextBox(this, {100, 80, 296, 24});
    AddCaption(this, "Type", {24, 112, 70, 24});
    std::vector<std::string> types(ItemTypeNames.begin(), ItemTypeNames.end());
    cmbType = AddList(this, types, {100, 112, 296, 24});
    AddCaption(this, "Pic", {24, 152, 70, 20});
    scrlPic = AddScroll(this, ItemPicRange, {100, 152, 200, 18});
    lblPic = AddValue(this, {306, 150, 44, 22});
    picPic = AddPicture(this, {362, 144});

    // The three data frames share this one rectangle. ShowFrameOfType makes at most one of them
    // visible, so they never overlap on screen.
    const QRect frame(24, 196, 372, 128);
    fraEquipment = AddFrame("Equipment Data", frame);
    AddCaption(fraEquipment, "Durability", {12, 30, 82, 20});
    scrlDurability = AddScroll(fraEquipment, ItemDataRange, {100, 31, 200, 18});
    lblDurability = AddValue(fraEquipment, {308, 29, 52, 22});
    AddCaption(fraEquipment, "Strength", {12, 66, 82, 20});
    scrlStrength = AddScroll(fraEquipment, ItemDataRange, {100, 67, 200, 18});
    lblStrength = AddValue(fraEquipment, {308, 65, 52, 22});

    fraVitals = AddFrame("Vitals Data", frame);
    AddCaption(fraVitals, "Vital Mod", {12, 30, 82, 20});
    scrlVitalMod = AddScroll(fraVitals, ItemDataRange, {100, 31, 200, 18});
    lblVitalMod = AddValue(fraVitals, {308, 29, 52, 22});

    fraSpell = AddFrame("Spell Data", frame);
    AddCaption(fraSpell, "Num", {12, 30, 82, 20});
    scrlSpell = AddScroll(fraSpell, ItemDataRange, {100, 31, 200, 18});
    lblSpell = AddValue(fraSpell, {308, 29, 52, 22});
    AddCaption(fraSpell, "Name", {12, 66, 82, 20});
    lblSpellName = AddValue(fraSpell, {100, 65, 260, 22});

    cmdOk = AddButton("Ok", {58, 344, 140, 34});
    SetDefaultButton(cmdOk);
    cmdCancel = AddButton("Cancel", {222, 344, 140, 34});

    // The sheet must be loaded before the first ItemEditorBltPic call below, which cuts the
    // preview out of it.
    picItems = LoadPreviewSheet(ItemsFile);
    // At may give null. LoadItemEditor receives that null as it is, and keptData_ is only filled
    // when an item exists.
    const ItemRec* item = session.Items.At(editor.EditorIndex);
    Load(LoadItemEditor(item));
    if (item) keptData_ = KeptData(*item);

    MirrorNumber(scrlPic, lblPic);
    MirrorNumber(scrlDurability, lblDurability);
    MirrorNumber(scrlStrength, lblStrength);
    MirrorNumber(scrlVitalMod, lblVitalMod);
    MirrorNumber(scrlSpell, lblSpell);
    // The name label is set once from the loaded number. After that, each move passes the label's
    // current text, turned back into game text, to SpellNameLabelAfterMove along with the new
    // number.
    lblSpellName->setText(Shown(SpellNameLabel(scrlSpell->value())));
    connect(scrlSpell, &QScrollBar::valueChanged, this, [this](int value) {
        lblSpellName->setText(Shown(SpellNameLabelAfterMove(value, ToGameText(lblSpellName->text()))));
    });
    ItemEditorBltPic();
    connect(scrlPic, &QScrollBar::valueChanged, this, &frmItemEditor::ItemEditorBltPic);
    // Changing the type swaps which data frame shows. The scroll values of the hidden frames are
    // kept and still go into Values().
    connect(cmbType, &QComboBox::currentIndexChanged, this, &frmItemEditor::ShowFrameOfType);
    connect(cmdOk, &QPushButton::clicked, this, &frmItemEditor::Ok);
    // Cancel goes through reject, so the button, Escape and the close button all run
    // ItemEditorCancel.
    connect(cmdCancel, &QPushButton::clicked, this, &frmItemEditor::reject);
}

void frmItemEditor::Load(const ItemEditorValues& v)
{
    txtName->setText(Shown(v.name));
    scrlPic->setValue(v.pic);
    SelectPosition(cmbType, v.type);
    scrlDurability->setValue(v.durability);
    scrlStrength->setValue(v.strength);
    scrlVitalMod->setValue(v.vitalMod);
    scrlSpell->setValue(v.spell);
    // Called here because Load runs in the constructor before the type list's signal is connected.
    ShowFrameOfType();
}

ItemEditorValues frmItemEditor::Values() const
{
    // The order must follow the fields of ItemEditorValues. Most of them are plain ints, so a swap
    // would compile and quietly mix values.
    return {TextOf(txtName), scrlPic->value(), SelectedPosition(cmbType), scrlDurability->value(),
        scrlStrength->value(), scrlVitalMod->value(), scrlSpell->value()};
}

void frmItemEditor::ShowFrameOfType()
{
    const ItemFrame frame = ItemFrameFor(SelectedPosition(cmbType));
    fraEquipment->setVisible(frame == ItemFrame::Equipment);
    fraVitals->setVisible(frame == ItemFrame::Vitals);
    fraSpell->setVisible(frame == ItemFrame::Spell);
}

void frmItemEditor::ItemEditorBltPic()
{
    // The block's left edge is fixed, and only its top follows the picture number through
    // PreviewTop.
    picPic->setPixmap(QPixmap::fromImage(PreviewBlock(picItems, ItemPreviewLeft, PreviewTop(scrlPic->value()))));
}

void frmItemEditor::Ok()
{
    // A name that cannot travel is refused with a message; the window stays open to mend it.
    if (const auto refusal = ItemEditorOk(Values(), keptData_)) {
        ShowMessage(*refusal);
        return;
    }
    // Reached only when ItemEditorOk returns no refusal.
    accept();
}

void frmItemEditor::reject()
{
    ItemEditorCancel();
    // ItemEditorCancel runs before the dialog closes.
    QDialog::reject();
}

void RunItemEditor()
{
    // The window lives on the stack, so it is destroyed once RunModal returns and the next opening
    // builds a new one.
    frmItemEditor window;
    window.RunModal();
}

}  // namespace orv
