// The shop editor frmShopEditor: name, greetings, repairs, and the eight trade offers.
#pragma once

#include <QListWidget>

#include "editors/shop_editor.h"
#include "editors/windows/editor_dialog.h"

namespace orv {

// The repair box: it shows a loaded third state, dimmed, but a click only ever ticks or
// clears it, so the third state is kept exactly while nobody touches the box.
class FixesItemsBox : public QCheckBox {
    Q_OBJECT
public:
    FixesItemsBox(const QString& text, QWidget* parent);
    void SetState(FixesItemsState state);
    FixesItemsState State() const;

protected:
    void nextCheckState() override;
    // A bronze box with a gold tick; the third state shows the tick dimmed on a grey box.
    void paintEvent(QPaintEvent*) override;
};

class frmShopEditor : public EditorDialog {
    Q_OBJECT
public:
    // Built afresh at each opening, loaded from Shops(EditorIndex) (ShopEditorInit).
    frmShopEditor();

    ShopEditorValues Values() const;

    QLineEdit* txtName;
    QLineEdit* txtJoinSay;
    QLineEdit* txtLeaveSay;
    FixesItemsBox* chkFixesItems;
    QListWidget* lstTradeItem;
    QComboBox* cmbItemGive;
    QLineEdit* txtItemGiveValue;
    QComboBox* cmbItemGet;
    QLineEdit* txtItemGetValue;
    ArtButton* cmdUpdate;
    ArtButton* cmdOk;
    ArtButton* cmdCancel;

protected:
    void reject() override;

private:
    // Refills the offer list from the shop and selects the first row.
    void UpdateShopTrade();
    // Writes the four offer controls into the selected row's offer.
    void Update();
    void Ok();
};

// "editshop": the shop editor, modal; returns when it closes.
void RunShopEditor();

}  // namespace orv
