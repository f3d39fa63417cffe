// The item editor frmItemEditor: name, type, picture, and the data frame of the type.
#pragma once

#include <QImage>

#include "editors/item_editor.h"
#include "editors/windows/editor_dialog.h"

namespace orv {

class frmItemEditor : public EditorDialog {
    Q_OBJECT
public:
    // Built afresh at each opening, loaded from Items(EditorIndex) (ItemEditorInit).
    frmItemEditor();

    // What the controls hold now.
    ItemEditorValues Values() const;

    QLineEdit* txtName;
    QComboBox* cmbType;
    QScrollBar* scrlPic;
    QLabel* lblPic;
    QLabel* picPic;
    QGroupBox* fraEquipment;
    QScrollBar* scrlDurability;
    QLabel* lblDurability;
    QScrollBar* scrlStrength;
    QLabel* lblStrength;
    QGroupBox* fraVitals;
    QScrollBar* scrlVitalMod;
    QLabel* lblVitalMod;
    QGroupBox* fraSpell;
    QScrollBar* scrlSpell;
    QLabel* lblSpell;
    QLabel* lblSpellName;
    ArtButton* cmdOk;
    ArtButton* cmdCancel;

protected:
    void reject() override;

private:
    void Load(const ItemEditorValues& values);
    void ShowFrameOfType();
    // The preview of the picture scrlPic names; drawn when the window opens and whenever
    // the bar moves, nothing in between.
    void ItemEditorBltPic();
    void Ok();

    QImage picItems;  // the items sheet, read at each opening
    std::optional<KeptItemData> keptData_;  // the data as opened, for Ok
};

// "edititem": the item editor, modal; returns when it closes.
void RunItemEditor();

}  // namespace orv
