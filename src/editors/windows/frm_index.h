// The editor index frmIndex: the 255 entries of one definition table, to choose the one to edit.
#pragma once

#include <QListWidget>

#include "core/views.h"
#include "editors/windows/editor_dialog.h"

namespace orv {

// The index's list: letters typed into it go to the find box instead of Qt's own search
// by the start of a row (every row starts with its number).
class IndexList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    void keyboardSearch(const QString& typed) override { emit typedText(typed); }

signals:
    void typedText(const QString& typed);
};

// Made at the first listing and then only shown and hidden; it does not block the game.
class frmIndex : public EditorDialog {
    Q_OBJECT
public:
    frmIndex();

    // Shows the window listing the kind's 255 entries, the first row selected.
    void List(EditorKind kind);
    // Rewrites the row of entry number when the window lists that kind.
    void EntryChanged(EditorKind kind, int number);
    EditorKind Kind() const { return kind_; }

    IndexList* lstIndex;
    QLineEdit* txtFind;
    ArtButton* cmdOk;
    ArtButton* cmdCancel;

protected:
    // Escape and the window's close button give up, as Cancel does.
    void reject() override;

private:
    void Ok();
    void Cancel();
    // Selects the next row whose name holds the find box's text, from the selected row on
    // (typing more keeps a row that still matches) or, with F3, from the row after it.
    // Return in the find box confirms the row, as Ok does.
    void Find(bool fromNextRow);

    EditorKind kind_ = EditorKind::Items;
};

// "itemeditor" and its siblings: the index listing the kind's table.
void ShowEditorIndex(EditorKind kind);
// "updateitem" and its siblings: the index's row of that entry follows the new name.
void EditorIndexEntryChanged(EditorKind kind, int number);
// The index window once made, for tests; null before the first listing.
frmIndex* EditorIndexWindow();

}  // namespace orv
