// The repair dialog.
#include "ui/frm_fix_item.h"

#include "core/state.h"
#include "game/inventory_rules.h"
#include "net/requests.h"

namespace orv {

frmFixItem::frmFixItem(QWidget* parent) : PictureDialog("Orvane Online (Fix Item)", "Fix Item", parent)
{
    Label1 = AddLabel("Please select the item you wish to fix.", {224, 80, 305, 25});
    Label2 = AddLabel("Item", {224, 120, 57, 25});
    cmbItem = AddList({280, 120, 249, 27});
    // The rows are built once; later inventory changes do not update the list.
    for (const std::string& line : FixItemLines(LocalPlayerOrEmpty(), session.Items))
        cmbItem->addItem(QString::fromLatin1(line));
    cmbItem->setCurrentIndex(0);
    chkFix = AddButton("Fix", {272, 232});
    picCancel = AddButton("Cancel", {272, 264});
    // The label's buddy and the accessible name both tie the "Item" label to the list.
    Label2->setBuddy(cmbItem);
    cmbItem->setAccessibleName(Label2->text());
    new WindowKeys(this, chkFix, picCancel);
    cmbItem->setFocus();

    connect(chkFix, &PictureButton::clicked, this, &frmFixItem::Fix);
    connect(picCancel, &PictureButton::clicked, this, &QDialog::reject);
}

void frmFixItem::Fix()
{
    // Nothing is sent when the row maps to no slot, for example when the current index is -1.
    if (const auto slot = SlotOfRow(cmbItem->currentIndex(), cmbItem->count())) SendFixItem(*slot);
}

}  // namespace orv
