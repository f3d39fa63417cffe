// The repair dialog: picks an inventory slot and asks the shop to fix its item.
#pragma once

#include "ui/game_dialog.h"

namespace orv {

class frmFixItem : public PictureDialog {
    Q_OBJECT
public:
    // Lists the local player's 50 inventory slots as they are now, the first selected.
    explicit frmFixItem(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QComboBox* cmbItem;
    PictureButton* chkFix;
    PictureButton* picCancel;

private:
    // Sends "fixitem" with the selected slot; the dialog stays open.
    void Fix();
};

}  // namespace orv
