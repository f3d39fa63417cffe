// The shop editor window.
#include "editors/windows/frm_shop_editor.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "core/state.h"
#include "widgets/msgbox.h"

namespace orv {
namespace {

// Enter in an offer's quantity presses Update instead of the window's Ok: Ok does not write
// the offer controls, so an offer typed and confirmed with Enter would otherwise be lost.
class EnterPresses : public QObject {
public:
    // Parented to the watched box, so the filter is deleted along with the box. It installs itself
    // on construction, so a bare new is enough.
    EnterPresses(QWidget* box, QPushButton* button) : QObject(box), button_(button) { box->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Both the main Return and the keypad Enter count. KeypadModifier is masked off before
            // comparing, so a plain keypad Enter passes, while Shift+Return or Ctrl+Return fall
            // through to normal handling.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                // A held key is swallowed without clicking again, so one press of Enter updates
                // the offer once.
                if (!key->isAutoRepeat()) button_->click();
                // Consumed, so the dialog never sees the key and its default Ok is not pressed.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton* button_;
};

}  // namespace

FixesItemsBox::FixesItemsBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

void FixesItemsBox::SetState(FixesItemsState state)
{
    // The tristate mode is on only for Dimmed, so loading Ticked or Clear leaves an ordinary
    // two-state box.
    setTristate(state == FixesItemsState::Dimmed);
    setCheckState(state == FixesItemsState::Dimmed ? Qt::PartiallyChecked
            : state == FixesItemsState::Ticked     ? Qt::Checked
                                                   : Qt::Unchecked);
}

FixesItemsState FixesItemsBox::State() const
{
    // Partly checked reads as Dimmed and checked as Ticked. Anything else reads as Clear.
    switch (checkState()) {
    case Qt::PartiallyChecked: return FixesItemsState::Dimmed;
    case Qt::Checked: return FixesItemsState::Ticked;
    case Qt::Unchecked: break;
    }
    return FixesItemsState::Clear;
}

void FixesItemsBox::nextCheckState()
{
    // From Checked the next state is Unchecked, and from Unchecked or PartiallyChecked it is
    // Checked. Turning tristate off means a click can never bring Dimmed back.
    const Qt::CheckState next = checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    setTristate(false);
    setCheckState(next);
}

void FixesItemsBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A 15-pixel box, centred vertically and offset by half a pixel so its 1-pixel edge lands on
    // whole pixels. At height 24, the top is (24 - 16) / 2 + 0.5 = 4.5.
    const QRectF box(1.5, (height() - 16) / 2.0 + 0.5, 15, 15);
    const bool dimmed = checkState() == Qt::PartiallyChecked;
    // The edge turns gold while the box has focus and is bronze otherwise.
    p.setPen(QPen(hasFocus() ? QColor(255, 216, 110) : QColor(176, 124, 56), 1));
    p.setBrush(dimmed ? QColor(70, 66, 76) : QColor(10, 9, 16));
    p.drawRoundedRect(box, 2, 2);
    // The tick is drawn for both Checked and PartiallyChecked. Only its colour and the box fill
    // show the difference.
    if (checkState() != Qt::Unchecked) {
        QPainterPath tick;
        tick.moveTo(box.left() + 3.5, box.center().y());
        tick.lineTo(box.left() + 6.5, box.bottom() - 3.5);
        tick.lineTo(box.right() - 3, box.top() + 3.5);
        p.setPen(QPen(dimmed ? QColor(160, 150, 130) : QColor(255, 216, 110), 2.2, Qt::SolidLine, Qt::RoundCap,
            Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    // The caption starts at x 24, clear of the 15-pixel box.
    p.drawText(QRectF(24, 0, width() - 24, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

frmShopEditor::frmShopEditor() : EditorDialog("Shop Editor", "Shop Editor", {600, 566})
{
    AddCaption(this, "Name", {24, 80, 90, 24});
    txtName = AddTextBox(this, {120, 80, 260, 24});
    AddCaption(this, "Join Say", {24, 112, 90, 24});
    txtJoinSay = AddTextBox(this, {120, 112, 456, 24});
    AddCaption(this, "Leave Say", {24, 144, 90, 24});
    txtLeaveSay = AddTextBox(this, {120, 144, 456, 24});
    chkFixesItems = new FixesItemsBox("Fixes Items", this);
    chkFixesItems->setGeometry(120, 176, 200, 24);

    QGroupBox* trade = AddFrame("Trade", {24, 210, 552, 290});
    lstTradeItem = new QListWidget(trade);
    lstTradeItem->setGeometry(12, 24, 528, 156);
    lstTradeItem->setUniformItemSizes(true);
    UseBronzeScrollBars(lstTradeItem);
    AddCaption(trade, "Item Give", {12, 190, 80, 24});
    // Both item lists are filled from one set of choices, so a position means the same item in
    // each.
    const std::vector<std::string> items = ShopItemChoices();
    cmbItemGive = AddList(trade, items, {96, 190, 260, 24});
    AddCaption(trade, "Value", {370, 190, 48, 24});
    txtItemGiveValue = AddTextBox(trade, {420, 190, 120, 24});
    txtItemGiveValue->setText("1");
    AddCaption(trade, "Item Get", {12, 222, 80, 24});
    cmbItemGet = AddList(trade, items, {96, 222, 260, 24});
    AddCaption(trade, "Value", {370, 222, 48, 24});
    txtItemGetValue = AddTextBox(trade, {420, 222, 120, 24});
    txtItemGetValue->setText("1");
    cmdUpdate = new ArtButton("Update ", trade);
    cmdUpdate->setGeometry(206, 252, 140, 30);

    cmdOk = AddButton("Ok", {140, 514, 140, 34});
    SetDefaultButton(cmdOk);
    cmdCancel = AddButton("Cancel", {320, 514, 140, 34});

    // The three texts and the repair box are loaded here. The offers are not loaded into the
    // controls but shown in the list by UpdateShopTrade.
    const ShopEditorValues v = LoadShopEditor(session.Shops.At(editor.EditorIndex));
    txtName->setText(Shown(v.name));
    txtJoinSay->setText(Shown(v.joinSay));
    txtLeaveSay->setText(Shown(v.leaveSay));
    chkFixesItems->SetState(v.fixesItems);
    // The offer controls always start at the first choice, whatever offer is selected.
    cmbItemGive->setCurrentIndex(0);
    cmbItemGet->setCurrentIndex(0);
    UpdateShopTrade();

    lstTradeItem->setAccessibleName("Trade");
    // Each filter belongs to its box, so nothing needs to keep these objects.
    new EnterPresses(txtItemGiveValue, cmdUpdate);
    new EnterPresses(txtItemGetValue, cmdUpdate);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmShopEditor::Update);
    connect(cmdOk, &QPushButton::clicked, this, &frmShopEditor::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmShopEditor::reject);
}

ShopEditorValues frmShopEditor::Values() const
{
    // The offers are absent here: Update has already written them to the shop, so Ok only passes
    // on the texts and the repair state.
    return {TextOf(txtName), TextOf(txtJoinSay), TextOf(txtLeaveSay), chkFixesItems->State()};
}

void frmShopEditor::UpdateShopTrade()
{
    lstTradeItem->clear();
    // The list is rebuilt from the shop as stored in the session, not from the controls, so it
    // shows what UpdateShopOffer actually kept.
    for (const std::string& line : OfferLines(session.Shops.At(editor.EditorIndex))) lstTradeItem->addItem(Shown(line));
    // After each refill the selection goes back to the first row, whichever row was just updated.
    lstTradeItem->setCurrentRow(0);
}

void frmShopEditor::Update()
{
    // An empty list selection, index -1, becomes position 0.
    const OfferInput input{std::max(cmbItemGive->currentIndex(), 0), TextOf(txtItemGiveValue),
        std::max(cmbItemGet->currentIndex(), 0), TextOf(txtItemGetValue)};
    // The list is refilled only when UpdateShopOffer reports success. The row is passed as is,
    // including -1 when nothing is selected.
    if (UpdateShopOffer(lstTradeItem->currentRow(), input)) UpdateShopTrade();
}

void frmShopEditor::Ok()
{
    // A text that cannot travel is refused with a message; the window stays open to mend it.
    if (const auto refusal = ShopEditorOk(Values())) {
        ShowMessage(*refusal);
        return;
    }
    // Reached only when ShopEditorOk returns no refusal.
    accept();
}

void frmShopEditor::reject()
{
    // ShopEditorCancel runs before the dialog closes, for the button, Escape and the close button.
    ShopEditorCancel();
    QDialog::reject();
}

void RunShopEditor()
{
    // A stack window, built afresh and destroyed at each opening.
    frmShopEditor window;
    window.RunModal();
}

}  // namespace orv
