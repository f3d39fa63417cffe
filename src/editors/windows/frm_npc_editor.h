// The NPC editor frmNpcEditor: name, say text, sprite, behaviour, range, spawn time, the four
// attributes with the hit points and experience they give, and the dropped item.
#pragma once

#include <QImage>

#include "editors/npc_editor.h"
#include "editors/windows/editor_dialog.h"

namespace orv {

class frmNpcEditor : public EditorDialog {
    Q_OBJECT
public:
    // Built afresh at each opening, loaded from Npcs(EditorIndex) (NpcEditorInit).
    frmNpcEditor();

    NpcEditorValues Values() const;

    QLineEdit* txtName;
    QLineEdit* txtAttackSay;
    QScrollBar* scrlSprite;
    QLabel* lblSprite;
    QLabel* picSprite;
    QComboBox* cmbBehavior;
    QScrollBar* scrlRange;
    QLabel* lblRange;
    QLineEdit* txtSpawnSecs;
    QScrollBar* scrlSTR;
    QLabel* lblSTR;
    QScrollBar* scrlDEF;
    QLabel* lblDEF;
    QScrollBar* scrlSPEED;
    QLabel* lblSPEED;
    QScrollBar* scrlMAGI;
    QLabel* lblMAGI;
    QLabel* lblStartHP;
    QLabel* lblExpGiven;
    QLineEdit* txtChance;
    QScrollBar* scrlNum;
    QLabel* lblNum;
    QLabel* lblItemName;
    QScrollBar* scrlValue;
    QLabel* lblValue;
    ArtButton* cmdOk;
    ArtButton* cmdCancel;

protected:
    void reject() override;

private:
    void Load(const NpcEditorValues& values);
    void ShowStartHP();
    void ShowExpGiven();
    // The standing frame of the sprite scrlSprite names; drawn at opening and when the bar moves.
    void NpcEditorBltSprite();
    void Ok();

    QImage picSprites;  // the sprites sheet, read at each opening
};

// "editnpc": the NPC editor, modal; returns when it closes.
void RunNpcEditor();

}  // namespace orv
