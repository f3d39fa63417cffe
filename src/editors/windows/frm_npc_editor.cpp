// The NPC editor window.
#include "editors/windows/frm_npc_editor.h"

#include "core/state.h"
#include "editors/preview.h"
#include "gfx/picture_sheets.h"
#include "platform/text.h"
#include "widgets/msgbox.h"

namespace orv {

// Builds the controls, loads them from the NPC at editor.EditorIndex, and connects the signals
// only afterwards. The loading setValue calls fire no handlers, so the computed labels and the
// sprite are drawn once by hand.
frmNpcEditor::frmNpcEditor() : EditorDialog("Npc Editor", "Npc Editor", {640, 516})
{
    AddCaption(this, "Name", {24, 80, 90, 24});
    txtName = AddTextBox(this, {120, 80, 260, 24});
    AddCaption(this, "Say", {24, 112, 90, 24});
    txtAttackSay = AddTextBox(this, {120, 112, 496, 24});

    AddCaption(this, "Sprite", {24, 160, 90, 20});
    scrlSprite = AddScroll(this, NpcSpriteRange, {120, 161, 170, 18});
    lblSprite = AddValue(this, {296, 159, 44, 22});
    picSprite = AddPicture(this, {346, 152});
    AddCaption(this, "Behavior", {24, 204, 90, 24});
    std::vector<std::string> behaviors(NpcBehaviorNames.begin(), NpcBehaviorNames.end());
    cmbBehavior = AddList(this, behaviors, {120, 204, 260, 24});
    AddCaption(this, "Range", {24, 244, 90, 20});
    scrlRange = AddScroll(this, NpcRangeRange, {120, 245, 170, 18});
    lblRange = AddValue(this, {296, 243, 44, 22});
    AddCaption(this, "Spawn Rate (in seconds)", {24, 284, 180, 24});
    txtSpawnSecs = AddTextBox(this, {210, 284, 170, 24});
    // This placeholder stays only until Load overwrites it with the loaded spawn time.
    txtSpawnSecs->setText("0");

    QGroupBox* stats = AddFrame("Stats", {400, 148, 216, 188});
    // Each stat row gets a caption, a bar and a value label inside the Stats frame. The label is
    // handed back through the pointer and the bar is returned. For STR at y 26, the bar sits at y
    // 27 and the label at y 25, which lines up the three controls.
    const auto statRow = [&](const QString& caption, int y, QLabel** label) {
        AddCaption(stats, caption, {10, y, 46, 20});
        QScrollBar* bar = AddScroll(stats, NpcStatRange, {58, y + 1, 110, 18});
        *label = AddValue(stats, {172, y - 1, 40, 22});
        return bar;
    };
    scrlSTR = statRow("STR", 26, &lblSTR);
    scrlDEF = statRow("DEF", 52, &lblDEF);
    scrlSPEED = statRow("SPD", 78, &lblSPEED);
    scrlMAGI = statRow("MAGI", 104, &lblMAGI);
    AddCaption(stats, "Start HP", {10, 132, 84, 22});
    lblStartHP = AddValue(stats, {96, 132, 110, 22});
    AddCaption(stats, "Exp Given", {10, 156, 84, 22});
    lblExpGiven = AddValue(stats, {96, 156, 110, 22});

    QGroupBox* drop = AddFrame("Drop", {24, 350, 592, 96});
    AddCaption(drop, "Drop Item Chance 1 out of", {12, 26, 190, 24});
    txtChance = AddTextBox(drop, {206, 26, 90, 24});
    txtChance->setText("0");
    AddCaption(drop, "Item", {320, 26, 40, 24});
    lblItemName = AddValue(drop, {364, 27, 216, 22});
    AddCaption(drop, "Num", {12, 60, 40, 20});
    scrlNum = AddScroll(drop, NpcDropNumRange, {56, 61, 176, 18});
    lblNum = AddValue(drop, {238, 59, 44, 22});
    AddCaption(drop, "Value", {320, 60, 44, 20});
    scrlValue = AddScroll(drop, NpcDropValueRange, {368, 61, 160, 18});
    lblValue = AddValue(drop, {534, 59, 44, 22});

    cmdOk = AddButton("Ok", {160, 464, 140, 34});
    SetDefaultButton(cmdOk);
    cmdCancel = AddButton("Cancel", {340, 464, 140, 34});

    picSprites = LoadPreviewSheet(SpritesFile);
    // At may give null, and LoadNpcEditor receives it unchanged. The sprites sheet loaded just
    // above is needed by the first NpcEditorBltSprite call.
    Load(LoadNpcEditor(session.Npcs.At(editor.EditorIndex)));

    MirrorNumber(scrlSprite, lblSprite);
    MirrorNumber(scrlRange, lblRange);
    MirrorNumber(scrlSTR, lblSTR);
    MirrorNumber(scrlDEF, lblDEF);
    MirrorNumber(scrlSPEED, lblSPEED);
    MirrorNumber(scrlMAGI, lblMAGI);
    MirrorNumber(scrlNum, lblNum);
    MirrorNumber(scrlValue, lblValue);
    // Start HP and Exp Given are shown once here, since loading set the stat bars before any
    // connection existed.
    ShowStartHP();
    ShowExpGiven();
    // STR and DEF both feed the Start HP and Exp Given computations, so moving either one
    // refreshes both labels.
    connect(scrlSTR, &QScrollBar::valueChanged, this, [this] { ShowStartHP(), ShowExpGiven(); });
    connect(scrlDEF, &QScrollBar::valueChanged, this, [this] { ShowStartHP(), ShowExpGiven(); });
    connect(scrlSPEED, &QScrollBar::valueChanged, this, &frmNpcEditor::ShowExpGiven);
    // The item name is set once from the loaded number. Each move then passes the label's current
    // text, as game text, to DropItemNameLabelAfterMove.
    lblItemName->setText(Shown(DropItemNameLabel(scrlNum->value())));
    connect(scrlNum, &QScrollBar::valueChanged, this, [this](int value) {
        lblItemName->setText(Shown(DropItemNameLabelAfterMove(value, ToGameText(lblItemName->text()))));
    });
    NpcEditorBltSprite();
    connect(scrlSprite, &QScrollBar::valueChanged, this, &frmNpcEditor::NpcEditorBltSprite);
    connect(cmdOk, &QPushButton::clicked, this, &frmNpcEditor::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmNpcEditor::reject);
}

void frmNpcEditor::Load(const NpcEditorValues& v)
{
    txtName->setText(Shown(v.name));
    txtAttackSay->setText(Shown(v.attackSay));
    scrlSprite->setValue(v.sprite);
    // The spawn time and the drop chance are held as text, not as bars.
    txtSpawnSecs->setText(Shown(v.spawnSecs));
    SelectPosition(cmbBehavior, v.behavior);
    scrlRange->setValue(v.range);
    txtChance->setText(Shown(v.chance));
    scrlNum->setValue(v.dropNum);
    scrlValue->setValue(v.dropValue);
    scrlSTR->setValue(v.str);
    scrlDEF->setValue(v.def);
    scrlSPEED->setValue(v.speed);
    scrlMAGI->setValue(v.magi);
}

NpcEditorValues frmNpcEditor::Values() const
{
    // The order must follow NpcEditorValues. Spawn time and chance go out as the raw typed text,
    // and NpcEditorOk judges them.
    return {TextOf(txtName), TextOf(txtAttackSay), scrlSprite->value(), TextOf(txtSpawnSecs),
        SelectedPosition(cmbBehavior), scrlRange->value(), TextOf(txtChance), scrlNum->value(), scrlValue->value(),
        scrlSTR->value(), scrlDEF->value(), scrlSPEED->value(), scrlMAGI->value()};
}

// Start HP is computed from STR and DEF only, through StartHP.
void frmNpcEditor::ShowStartHP() { lblStartHP->setText(Shown(NumberLabel(StartHP(scrlSTR->value(), scrlDEF->value())))); }

void frmNpcEditor::ShowExpGiven()
{
    // Exp Given is computed from the STR and DEF bars, through ExpGiven.
    lblExpGiven->setText(Shown(NumberLabel(ExpGiven(scrlSTR->value(), scrlDEF->value()))));
}

void frmNpcEditor::NpcEditorBltSprite()
{
    // Only the top of the cut follows the sprite number through PreviewTop, and the left edge
    // stays at SpritePreviewLeft.
    picSprite->setPixmap(
        QPixmap::fromImage(PreviewBlock(picSprites, SpritePreviewLeft, PreviewTop(scrlSprite->value()))));
}

void frmNpcEditor::Ok()
{
    // A text that cannot travel is refused with a message; the window stays open to mend it.
    if (const auto refusal = NpcEditorOk(Values())) {
        ShowMessage(*refusal);
        return;
    }
    // Reached only when NpcEditorOk returns no refusal.
    accept();
}

void frmNpcEditor::reject()
{
    // NpcEditorCancel runs for the button, Escape and the close button alike, before the dialog
    // closes.
    NpcEditorCancel();
    QDialog::reject();
}

void RunNpcEditor()
{
    // A stack window, so each call builds, loads and destroys a new editor.
    frmNpcEditor window;
    window.RunModal();
}

}  // namespace orv
