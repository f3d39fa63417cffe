// The drop-amount dialog.
#include "ui/frm_drop.h"

#include <optional>

#include "protocol/constants.h"
#include "core/state.h"
#include "game/inventory_rules.h"
#include "net/requests.h"

namespace orv {
namespace {
const QString kButtonStyle = "QPushButton { font: bold 10pt 'Arial'; }";
}  // namespace

frmDrop::frmDrop(std::optional<int> slot, QWidget* parent)
    : GameDialog("Orvane Online (Drop Item)", {361, 194}, parent), slot_(slot && *slot >= 1 && *slot <= MaxInv ? slot : std::nullopt)
{
    Label1 = AddLabel("Item", {8, 8, 73, 25});
    lblName = AddLabel(QString(), {88, 8, 257, 25});
    Label2 = AddLabel("Ammount", {8, 40, 73, 25});
    lblAmmount = AddLabel(QString(), {88, 40, 257, 25});
    cmdPlus1 = AddButton("+1", {8, 80, 81, 25});
    cmdPlus10 = AddButton("+10", {96, 80, 81, 25});
    cmdPlus100 = AddButton("+100", {192, 80, 81, 25});
    cmdPlus1000 = AddButton("+1000", {280, 80, 73, 25});
    cmdMinus1 = AddButton("-1", {8, 104, 81, 25});
    cmdMinus10 = AddButton("-10", {96, 104, 81, 25});
    cmdMinus100 = AddButton("-100", {192, 104, 81, 25});
    cmdMinus1000 = AddButton("-1000", {280, 104, 73, 25});
    cmdOk = AddButton("Ok", {8, 152, 169, 33});
    cmdCancel = AddButton("Cancel", {184, 152, 169, 33});

    const std::pair<QPushButton*, int> steps[] = {{cmdPlus1, 1}, {cmdPlus10, 10}, {cmdPlus100, 100},
        {cmdPlus1000, 1000}, {cmdMinus1, -1}, {cmdMinus10, -10}, {cmdMinus100, -100}, {cmdMinus1000, -1000}};
    // Each button's step is captured by value, so every lambda keeps its own number.
    for (const auto& [button, step] : steps) connect(button, &QPushButton::clicked, this, [this, s = step] { ShowAmount(s); });
    // Enter drops the amount shown (or presses the focused step); Escape is the dialog's Cancel.
    cmdOk->setDefault(true);
    cmdOk->setFocus();
    connect(cmdOk, &QPushButton::clicked, this, &frmDrop::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // On opening: the name of the item in the slot, and the amount 1 (capped).
    if (slot_) {
        // Remembers the slot's item number so that Ok can tell whether the slot changed.
        item_ = LocalPlayerOrEmpty().Inv[*slot_].Num;
        // Item 0 is an empty slot, and an unknown number gives no record; either way the name
        // stays blank.
        if (const ItemRec* item = item_ >= 1 ? session.Items.At(item_) : nullptr)
            lblName->setText(QString::fromLatin1(item->Name.Trimmed()));
    }
    // A zero step applies the caps to the starting amount of 1 without changing it.
    ShowAmount(0);
}

QPushButton* frmDrop::AddButton(const QString& text, const QRect& where)
{
    auto* button = new QPushButton(text, this);
    button->setGeometry(where);
    button->setStyleSheet(kButtonStyle);
    // Auto-default lets a focused step button take Enter instead of Ok.
    button->setAutoDefault(true);
    return button;
}

void frmDrop::ShowAmount(int step)
{
    // The slot's value is read anew at every step: the server may have changed it meanwhile.
    std::int32_t value = 0;
    // Without a slot the value is 0.
    if (slot_) value = LocalPlayerOrEmpty().Inv[*slot_].Value;
    DropAmount = StepDropAmount(DropAmount, step, value);
    lblAmmount->setText(QString::fromStdString(DropAmountText(DropAmount, value)));
}

void frmDrop::Ok()
{
    // If the slot now holds another item, nothing is sent, yet the dialog still closes as
    // accepted.
    if (slot_ && LocalPlayerOrEmpty().Inv[*slot_].Num == item_) SendMapDropItem(*slot_, DropAmount);
    accept();
}

}  // namespace orv
