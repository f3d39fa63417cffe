// The spell editor frmSpellEditor: name, class and level required, type, and the data frame
// of the type.
#pragma once

#include "editors/spell_editor.h"
#include "editors/windows/editor_dialog.h"

namespace orv {

class frmSpellEditor : public EditorDialog {
    Q_OBJECT
public:
    // Built afresh at each opening, with the class list of the classes received now, and
    // loaded from Spells(EditorIndex) (SpellEditorInit).
    frmSpellEditor();

    SpellEditorValues Values() const;

    QLineEdit* txtName;
    QComboBox* cmbClassReq;
    QScrollBar* scrlLevelReq;
    QLabel* lblLevelReq;
    QComboBox* cmbType;
    QGroupBox* fraVitals;
    QScrollBar* scrlVitalMod;
    QLabel* lblVitalMod;
    QGroupBox* fraGiveItem;
    QScrollBar* scrlItemNum;
    QLabel* lblItemNum;
    QScrollBar* scrlItemValue;
    QLabel* lblItemValue;
    ArtButton* cmdOk;
    ArtButton* cmdCancel;

protected:
    void reject() override;

private:
    void ShowFrameOfType();
    void Ok();

    std::optional<Integer> keptData2_;  // Data2 as opened, for Ok
};

// "editspell": the spell editor, modal; returns when it closes.
void RunSpellEditor();

}  // namespace orv
