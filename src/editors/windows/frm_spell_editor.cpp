// The spell editor window.
#include "editors/windows/frm_spell_editor.h"

#include "core/state.h"
#include "widgets/msgbox.h"

namespace orv {

// Builds the controls, loads the spell at editor.EditorIndex, and connects the signals afterwards,
// so the loading calls trigger no handler.
frmSpellEditor::frmSpellEditor() : EditorDialog("Spell Editor", "Spell Editor", {420, 404})
{
    AddCaption(this, "Name", {24, 80, 70, 24});
    txtName = AddTextBox(this, {100, 80, 296, 24});
    AddCaption(this, "Class", {24, 112, 70, 24});
    // The class choices are read once here and are not refreshed while the window stays open.
    cmbClassReq = AddList(this, SpellClassChoices(), {100, 112, 296, 24});
    AddCaption(this, "Level", {24, 150, 70, 20});
    scrlLevelReq = AddScroll(this, SpellLevelRange, {100, 151, 236, 18});
    lblLevelReq = AddValue(this, {344, 149, 52, 22});
    AddCaption(this, "Type", {24, 182, 70, 24});
    std::vector<std::string> types(SpellTypeNames.begin(), SpellTypeNames.end());
    cmbType = AddList(this, types, {100, 182, 296, 24});

    // Both data frames share this rectangle, and ShowFrameOfType keeps exactly one of them
    // visible.
    const QRect frame(24, 222, 372, 112);
    fraVitals = AddFrame("Vitals Data", frame);
    AddCaption(fraVitals, "Vital Mod", {12, 30, 76, 20});
    scrlVitalMod = AddScroll(fraVitals, SpellVitalRange, {92, 31, 208, 18});
    lblVitalMod = AddValue(fraVitals, {308, 29, 56, 22});
    fraGiveItem = AddFrame("Give Item ", frame);
    AddCaption(fraGiveItem, "Item", {12, 30, 76, 20});
    scrlItemNum = AddScroll(fraGiveItem, SpellItemNumRange, {92, 31, 208, 18});
    lblItemNum = AddValue(fraGiveItem, {308, 29, 56, 22});
    AddCaption(fraGiveItem, "Value", {12, 66, 76, 20});
    scrlItemValue = AddScroll(fraGiveItem, SpellItemValueRange, {92, 67, 208, 18});
    lblItemValue = AddValue(fraGiveItem, {308, 65, 56, 22});

    cmdOk = AddButton("Ok", {58, 352, 140, 34});
    SetDefaultButton(cmdOk);
    cmdCancel = AddButton("Cancel", {222, 352, 140, 34});

    const SpellRec* spell = session.Spells.At(editor.EditorIndex);
    // Data2 is kept as opened and handed to SpellEditorOk. It stays empty when At gives null.
    if (spell) keptData2_ = spell->Data2;
    const SpellEditorValues v = LoadSpellEditor(spell);
    txtName->setText(Shown(v.name));
    SelectPosition(cmbClassReq, v.classReq);
    scrlLevelReq->setValue(v.levelReq);
    SelectPosition(cmbType, v.type);
    scrlVitalMod->setValue(v.vitalMod);
    scrlItemNum->setValue(v.itemNum);
    scrlItemValue->setValue(v.itemValue);
    // Called by hand because the type list's signal is connected only further down.
    ShowFrameOfType();

    MirrorNumber(scrlLevelReq, lblLevelReq);
    MirrorNumber(scrlVitalMod, lblVitalMod);
    MirrorNumber(scrlItemNum, lblItemNum);
    MirrorNumber(scrlItemValue, lblItemValue);
    // The Give Item frame's title follows the item number, set once here and again on each move of
    // the bar.
    fraGiveItem->setTitle(Shown(GiveItemCaption(scrlItemNum->value())));
    connect(scrlItemNum, &QScrollBar::valueChanged, this,
        [this](int value) { fraGiveItem->setTitle(Shown(GiveItemCaption(value))); });
    connect(cmbType, &QComboBox::currentIndexChanged, this, &frmSpellEditor::ShowFrameOfType);
    connect(cmdOk, &QPushButton::clicked, this, &frmSpellEditor::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSpellEditor::reject);
}

SpellEditorValues frmSpellEditor::Values() const
{
    // The order must follow SpellEditorValues. Both frames' values go out, whichever frame is
    // hidden.
    return {TextOf(txtName), SelectedPosition(cmbClassReq), scrlLevelReq->value(), SelectedPosition(cmbType),
        scrlVitalMod->value(), scrlItemNum->value(), scrlItemValue->value()};
}

void frmSpellEditor::ShowFrameOfType()
{
    // Exactly one frame shows: Give Item when ShowsGiveItem holds, Vitals otherwise.
    const bool giveItem = ShowsGiveItem(SelectedPosition(cmbType));
    fraGiveItem->setVisible(giveItem);
    fraVitals->setVisible(!giveItem);
}

void frmSpellEditor::Ok()
{
    // A name that cannot travel is refused with a message; the window stays open to mend it.
    if (const auto refusal = SpellEditorOk(Values(), keptData2_)) {
        ShowMessage(*refusal);
        return;
    }
    // Reached only when SpellEditorOk returns no refusal.
    accept();
}

void frmSpellEditor::reject()
{
    // SpellEditorCancel runs before the dialog closes.
    SpellEditorCancel();
    QDialog::reject();
}

void RunSpellEditor()
{
    // A stack window, so the class list and the loaded values are fresh at each opening.
    frmSpellEditor window;
    window.RunModal();
}

}  // namespace orv
