// The map editor's dialogs.
#include "editors/windows/map_dialogs.h"

#include <QPainter>

#include "art/map_editor_art.h"
#include "core/state.h"
#include "editors/map_dialog_rules.h"
#include "editors/map_editor.h"
#include "platform/text.h"
#include "widgets/msgbox.h"

namespace orv {
namespace {

// A bar with a label beside it that always shows the bar's value.
void ShowValue(QScrollBar* bar, QLabel* label)
{
    // The label is filled once by hand, because valueChanged fires only on later changes.
    label->setText(QString::number(bar->value()));
    QObject::connect(bar, &QScrollBar::valueChanged, label, [label](int value) { label->setText(QString::number(value)); });
}

// In the dialogs the bars take the keyboard: arrows, Page Up and Down, Home and End.
QScrollBar* AddBar(QWidget* parent, const QRect& where, const BarRange& range)
{
    QScrollBar* bar = AddMapBar(parent, Qt::Horizontal, where, range.min, range.max, range.start);
    // StrongFocus lets both Tab and a click give the bar the keyboard.
    bar->setFocusPolicy(Qt::StrongFocus);
    return bar;
}

// A control named by the caption beside it, for screen readers.
void Caption(QLabel* caption, QWidget* control)
{
    // The accessible name copies the caption as it reads now; a later change to the caption's text
    // is not followed.
    caption->setBuddy(control);
    control->setAccessibleName(caption->text());
}

QLineEdit* AddTextBox(QWidget* parent, const QRect& where, const std::string& text)
{
    // The text arrives in the game's own encoding and is turned into a QString through ToQString.
    auto* box = new QLineEdit(ToQString(text), parent);
    box->setGeometry(where);
    return box;
}

QComboBox* AddChoiceList(QWidget* parent, const QRect& where, const std::vector<std::string>& lines, int selected)
{
    auto* list = new MapChoiceList(parent);
    list->setEditable(false);
    list->setGeometry(where);
    list->setMaxVisibleItems(16);
    for (const std::string& line : lines) list->addItem(ToQString(line));
    // An index outside the lines gives -1, so no line is selected; for example a shop index of 7
    // against 5 lines shows an empty list, and Ok then reads -1 back from currentIndex.
    list->setCurrentIndex(selected >= 0 && selected < list->count() ? selected : -1);
    return list;
}

// The item bar of the item and key dialogs: its label shows the value, the name label the
// trimmed name of that item.
void ShowItem(QScrollBar* bar, QLabel* number, QLabel* name)
{
    // One lambda updates both labels, so the number and the item's name never disagree.
    const auto show = [number, name](int value) {
        number->setText(QString::number(value));
        name->setText(ToQString(ItemLabel(value)));
    };
    show(bar->value());
    // The connection is tied to the name label, so it ends when that label is destroyed.
    QObject::connect(bar, &QScrollBar::valueChanged, name, show);
}

}  // namespace

MapDialog::MapDialog(const QString& caption, QSize size, QWidget* parent) : GameDialog(caption, size, parent)
{
    // The style is set on the dialog so every control made in it afterwards picks it up.
    setStyleSheet(MapControlsStyle());
    auto* ground = new QLabel(this);
    ground->setGeometry(0, 0, size.width(), size.height());
    ground->setPixmap(QPixmap::fromImage(art::MapDialogPicture(size)));
    // The ground is made first and lowered, keeping it behind every control added later.
    ground->lower();
}

void MapDialog::AddButtons(const QRect& ok, const QRect& cancel)
{
    // cmdOk and cmdCancel stay null until this runs, so any code using them, such as the tab order
    // of the properties dialog, must come after AddButtons.
    cmdOk = new MapButton("Ok", ok, this);
    cmdCancel = new MapButton("Cancel", cancel, this);
    // Ok is virtual: each dialog stores its data there and calls accept itself only when the store
    // succeeds, so a refused entry leaves the dialog open.
    connect(cmdOk, &PictureButton::clicked, this, [this] { Ok(); });
    // Cancel rejects straight away without calling Ok, so nothing is stored.
    connect(cmdCancel, &PictureButton::clicked, this, &QDialog::reject);
    new WindowKeys(this, cmdOk, cmdCancel);
}

frmMapWarp::frmMapWarp(QWidget* parent) : MapDialog("Map Warp", {314, 138}, parent)
{
    Label1 = AddMapLabel(this, "Map", {8, 8, 33, 17});
    txtMap = AddTextBox(this, {48, 8, 257, 26}, "1");
    Label2 = AddMapLabel(this, "X", {8, 40, 33, 17});
    scrlX = AddBar(this, {48, 40, 217, 17}, WarpXBar);
    lblX = AddMapLabel(this, "", {272, 40, 33, 17});
    Label3 = AddMapLabel(this, "Y", {8, 64, 33, 17});
    scrlY = AddBar(this, {48, 64, 217, 17}, WarpYBar);
    lblY = AddMapLabel(this, "", {272, 64, 33, 17});
    // Values are shown only after the bars exist; each label then follows its bar.
    ShowValue(scrlX, lblX);
    ShowValue(scrlY, lblY);
    Caption(Label1, txtMap);
    Caption(Label2, scrlX);
    Caption(Label3, scrlY);
    AddButtons({8, 96, 137, 33}, {168, 96, 137, 33});
    // The field only ever holds a map number above 0 and up to 1000.
    connect(txtMap, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Setting the repaired text fires textChanged again; the comparison stops that second
        // round, because repaired text comes back equal to itself.
        const std::string repaired = RepairedWarpMapText(ToGameText(text));
        if (ToQString(repaired) != text) txtMap->setText(ToQString(repaired));
    });
}

void frmMapWarp::Ok()
{
    // StoreWarp gets the map field's raw text as well as both bar positions; the dialog closes
    // only when it returns true.
    if (StoreWarp(ToGameText(txtMap->text()), scrlX->value(), scrlY->value())) accept();
}

frmMapItem::frmMapItem(QWidget* parent) : MapDialog("Map Item", {338, 139}, parent)
{
    Label1 = AddMapLabel(this, "Item", {8, 8, 41, 17});
    lblName = AddMapLabel(this, "", {56, 8, 249, 25});
    Label2 = AddMapLabel(this, "Item", {8, 40, 41, 17});
    scrlItem = AddBar(this, {56, 40, 217, 17}, ItemBar);
    lblItem = AddMapLabel(this, "", {272, 40, 57, 17});
    Label3 = AddMapLabel(this, "Value", {8, 64, 41, 17});
    scrlValue = AddBar(this, {56, 64, 217, 17}, ItemValueBar);
    lblValue = AddMapLabel(this, "", {272, 64, 57, 17});
    // The item bar fills both its number label and the name label above it; the value bar shows
    // only its number.
    ShowItem(scrlItem, lblItem, lblName);
    ShowValue(scrlValue, lblValue);
    Caption(Label2, scrlItem);
    Caption(Label3, scrlValue);
    AddButtons({8, 96, 153, 33}, {176, 96, 153, 33});
}

void frmMapItem::Ok()
{
    // The dialog closes only when StoreItem returns true.
    if (StoreItem(scrlItem->value(), scrlValue->value())) accept();
}

frmMapKey::frmMapKey(QWidget* parent) : MapDialog("Map Key", {321, 154}, parent)
{
    Label1 = AddMapLabel(this, "Item", {8, 8, 41, 17});
    lblName = AddMapLabel(this, "", {56, 8, 249, 25});
    Label2 = AddMapLabel(this, "Item", {8, 40, 41, 17});
    scrlItem = AddBar(this, {56, 40, 217, 17}, ItemBar);
    lblItem = AddMapLabel(this, "", {272, 40, 33, 17});
    ShowItem(scrlItem, lblItem, lblName);
    chkTake = new QCheckBox("Take key away upon use", this);
    chkTake->setGeometry(8, 72, 297, 25);
    // The box starts ticked, so by default the key is taken away.
    chkTake->setChecked(true);
    Caption(Label2, scrlItem);
    AddButtons({8, 112, 145, 33}, {168, 112, 145, 33});
}

void frmMapKey::Ok()
{
    // The dialog closes only when StoreKey returns true.
    if (StoreKey(scrlItem->value(), chkTake->isChecked())) accept();
}

frmKeyOpen::frmKeyOpen(QWidget* parent) : MapDialog("Key Open", {321, 130}, parent)
{
    Label1 = AddMapLabel(this, "X", {8, 16, 17, 25});
    scrlX = AddBar(this, {32, 16, 249, 25}, KeyOpenXBar);
    lblX = AddMapLabel(this, "", {288, 16, 25, 25});
    Label2 = AddMapLabel(this, "Y", {8, 48, 17, 25});
    scrlY = AddBar(this, {32, 48, 249, 25}, KeyOpenYBar);
    lblY = AddMapLabel(this, "", {288, 48, 25, 25});
    ShowValue(scrlX, lblX);
    ShowValue(scrlY, lblY);
    Caption(Label1, scrlX);
    Caption(Label2, scrlY);
    AddButtons({8, 88, 145, 33}, {168, 88, 145, 33});
}

void frmKeyOpen::Ok()
{
    // The dialog closes only when StoreKeyOpen returns true.
    if (StoreKeyOpen(scrlX->value(), scrlY->value())) accept();
}

frmMapProperties::frmMapProperties(QWidget* parent) : MapDialog("Map Properties", {563, 317}, parent)
{
    // The form is read once, from the current map at the time the dialog is made.
    const MapPropertiesForm form = PropertiesForm(scene.CurrentMap);
    Label1 = AddMapLabel(this, "Name", {8, 8, 49, 25});
    txtName = AddTextBox(this, {64, 8, 201, 26}, form.name);
    Label2 = AddMapLabel(this, "Up", {8, 48, 49, 25});
    txtUp = AddTextBox(this, {64, 48, 49, 26}, form.up);
    Label4 = AddMapLabel(this, "Left", {128, 48, 49, 25});
    txtLeft = AddTextBox(this, {176, 48, 49, 26}, form.left);
    Label3 = AddMapLabel(this, "Down", {8, 80, 49, 25});
    txtDown = AddTextBox(this, {64, 80, 49, 26}, form.down);
    Label5 = AddMapLabel(this, "Right", {128, 80, 49, 25});
    txtRight = AddTextBox(this, {176, 80, 49, 26}, form.right);
    Label6 = AddMapLabel(this, "Moral", {8, 120, 49, 25});
    cmbMoral = AddChoiceList(this, {64, 120, 161, 26}, {"None", "Safe Zone"}, form.moral);
    Label12 = AddMapLabel(this, "Shop", {8, 152, 49, 25});
    cmbShop = AddChoiceList(this, {64, 152, 161, 26}, ShopLines(), form.shop);
    Label10 = AddMapLabel(this, "Music", {8, 192, 49, 25});
    scrlMusic = AddBar(this, {64, 192, 161, 25}, MusicBar);
    // The map's music replaces the starting value that MusicBar gives the bar.
    scrlMusic->setValue(form.music);
    lblMusic = AddMapLabel(this, "", {232, 192, 33, 25});
    ShowValue(scrlMusic, lblMusic);
    Label7 = AddMapLabel(this, "Boot Map", {8, 232, 73, 25});
    txtBootMap = AddTextBox(this, {88, 232, 49, 26}, form.bootMap);
    Label8 = AddMapLabel(this, "Boot X", {168, 232, 73, 25});
    txtBootX = AddTextBox(this, {248, 232, 49, 26}, form.bootX);
    Label9 = AddMapLabel(this, "Boot Y", {336, 232, 73, 25});
    txtBootY = AddTextBox(this, {416, 232, 49, 26}, form.bootY);
    Label11 = AddMapLabel(this, "NPC's", {280, 8, 273, 25});
    // The NPC lines are built once and copied into all five lists.
    const std::vector<std::string> npcLines = NpcLines();
    for (int i = 0; i < 5; ++i)
        cmbNpc[static_cast<std::size_t>(i)] =
            AddChoiceList(this, {280, 32 + 32 * i, 273, 26}, npcLines, form.npc[static_cast<std::size_t>(i)]);
    AddButtons({8, 272, 265, 33}, {288, 272, 265, 33});

    const std::pair<QLabel*, QWidget*> captions[] = {{Label1, txtName}, {Label2, txtUp}, {Label4, txtLeft},
        {Label3, txtDown}, {Label5, txtRight}, {Label6, cmbMoral}, {Label12, cmbShop}, {Label10, scrlMusic},
        {Label7, txtBootMap}, {Label8, txtBootX}, {Label9, txtBootY}};
    for (const auto& [caption, control] : captions) Caption(caption, control);
    // The NPC lists have no caption of their own, so each is named by its slot, from "NPC 1" to
    // "NPC 5".
    for (std::size_t i = 0; i < cmbNpc.size(); ++i) cmbNpc[i]->setAccessibleName("NPC " + QString::number(i + 1));
    // Reading order: the left column, then the NPC lists beside it, then the boot row
    // below both, then the buttons.
    QWidget* const order[] = {txtName, txtUp, txtLeft, txtDown, txtRight, cmbMoral, cmbShop, scrlMusic, cmbNpc[0],
        cmbNpc[1], cmbNpc[2], cmbNpc[3], cmbNpc[4], txtBootMap, txtBootX, txtBootY, cmdOk, cmdCancel};
    // Each setTabOrder call chains one widget to the next, so the whole array becomes one Tab path
    // from the name field to Cancel.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frmMapProperties::Ok()
{
    // The form is filled wholly from the controls, including -1 from a list with no selection.
    MapPropertiesForm form;
    form.name = ToGameText(txtName->text());
    form.up = ToGameText(txtUp->text());
    form.down = ToGameText(txtDown->text());
    form.left = ToGameText(txtLeft->text());
    form.right = ToGameText(txtRight->text());
    form.moral = cmbMoral->currentIndex();
    form.music = scrlMusic->value();
    form.bootMap = ToGameText(txtBootMap->text());
    form.bootX = ToGameText(txtBootX->text());
    form.bootY = ToGameText(txtBootY->text());
    form.shop = cmbShop->currentIndex();
    for (std::size_t i = 0; i < cmbNpc.size(); ++i) form.npc[i] = cmbNpc[i]->currentIndex();

    // StoreProperties works on a copy, so the current map is not touched when the form is refused.
    MapRec map = scene.CurrentMap;
    // A returned refusal is shown and the dialog stays open; the map goes to the editor only when
    // no refusal comes back.
    if (const auto refusal = StoreProperties(form, map)) {
        ShowMessage(*refusal);
        return;
    }
    MapEditorSetProperties(map);
    accept();
}

}  // namespace orv
