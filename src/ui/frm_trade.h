// The shop's trade dialog: the offers, the deal button and the way to the repair dialog.
#pragma once

#include <QListWidget>

#include <string>
#include <vector>

#include "ui/game_dialog.h"

namespace orv {

class frmTrade : public PictureDialog {
    Q_OBJECT
public:
    // lines: the listed offers in slot order (empty offers already left out); the first is
    // selected. fixesItems shows the repair button.
    frmTrade(bool fixesItems, const std::vector<std::string>& lines, QWidget* parent = nullptr);

    QListWidget* lstTrade;
    PictureButton* picFixItems;
    PictureButton* picDeal;
    PictureButton* picCancel;

private:
    // Sends "traderequest" with the selected line's place (1 for the first); nothing for an
    // empty list or without a selection. The dialog stays open.
    void Deal();
    // The repair dialog, modal over this one.
    void FixItems();
};

}  // namespace orv
