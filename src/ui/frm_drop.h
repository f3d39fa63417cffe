// The drop-amount dialog for currency: steps the amount, capped to the slot's value, then drops it.
#pragma once

#include <QPushButton>

#include <cstdint>
#include <optional>

#include "protocol/records.h"

#include "ui/game_dialog.h"

namespace orv {

class frmDrop : public GameDialog {
    Q_OBJECT
public:
    // For the inventory slot selected when "Drop Item" was pressed (none: the dialog sends
    // nothing). The dialog keeps that slot even when an inventory message rebuilds the list
    // (which selects slot 1) while it is open, but reads the slot's value anew at every step.
    explicit frmDrop(std::optional<int> slot, QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* lblName;
    QLabel* Label2;
    QLabel* lblAmmount;
    QPushButton* cmdPlus1;
    QPushButton* cmdPlus10;
    QPushButton* cmdPlus100;
    QPushButton* cmdPlus1000;
    QPushButton* cmdMinus1;
    QPushButton* cmdMinus10;
    QPushButton* cmdMinus100;
    QPushButton* cmdMinus1000;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    std::int32_t DropAmount = 1;

private:
    QPushButton* AddButton(const QString& text, const QRect& where);
    // Adds the step to DropAmount, caps it to the slot's value, then floors it at 1, and shows it.
    void ShowAmount(int step);
    // Sends the amount for the slot, only while it still holds the item it was opened for.
    void Ok();

    std::optional<int> slot_;
    Byte item_ = 0;  // the slot's item at opening
};

}  // namespace orv
