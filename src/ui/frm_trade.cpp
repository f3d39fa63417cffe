// The trade dialog.
#include "ui/frm_trade.h"

#include "game/inventory_rules.h"
#include "net/requests.h"
#include "ui/frm_fix_item.h"

namespace orv {

// Builds the list from lines in the given order, so row i holds lines[i]; the buttons stand in a
// column 32 pixels apart.
frmTrade::frmTrade(bool fixesItems, const std::vector<std::string>& lines, QWidget* parent)
    : PictureDialog("Orvane Online (Trade)", "Trade", parent)
{
    lstTrade = new QListWidget(this);
    lstTrade->setGeometry(224, 64, 305, 128);
    // Offer lines are long: a smaller face keeps a whole line in view without scrolling sideways.
    lstTrade->setStyleSheet("QListWidget { font: bold 9pt 'Arial'; }");
    // Latin-1 turns each byte of a line into one character, so no line is dropped or split.
    for (const std::string& line : lines) lstTrade->addItem(QString::fromLatin1(line));
    // An empty list gets no current row, so Deal finds no item and sends nothing.
    if (lstTrade->count() > 0) lstTrade->setCurrentRow(0);

    picFixItems = AddButton("Fix Items", {272, 200});
    picFixItems->setVisible(fixesItems);
    picDeal = AddButton("Deal", {272, 232});
    picCancel = AddButton("Cancel", {272, 264});

    lstTrade->setAccessibleName("Offers");
    new WindowKeys(this, picDeal, picCancel);
    lstTrade->setFocus();

    connect(picFixItems, &PictureButton::clicked, this, &frmTrade::FixItems);
    connect(picDeal, &PictureButton::clicked, this, &frmTrade::Deal);
    connect(picCancel, &PictureButton::clicked, this, &QDialog::reject);
}

void frmTrade::Deal()
{
    const QListWidgetItem* current = lstTrade->currentItem();
    // A current row that is no longer selected counts as no choice: row -1 goes to SlotOfRow, and
    // only a place it returns is sent.
    const int row = current && current->isSelected() ? lstTrade->row(current) : -1;
    if (const auto place = SlotOfRow(row, lstTrade->count())) SendTradeRequest(*place);
}

void frmTrade::FixItems()
{
    frmFixItem dialog(this);
    dialog.RunModal();
}

}  // namespace orv
