// The editor index window.
#include "editors/windows/frm_index.h"

#include <QShortcut>

#include <algorithm>

#include "editors/editor_index.h"
#include "platform/text.h"

namespace orv {
namespace {

frmIndex* theIndex = nullptr;

QString Heading(EditorKind kind)
{
    switch (kind) {
    case EditorKind::Items: return "Items";
    case EditorKind::Npcs: return "NPCs";
    case EditorKind::Shops: return "Shops";
    case EditorKind::Spells: return "Spells";
    }
    return {};
}

}  // namespace

frmIndex::frmIndex() : EditorDialog("Index", "Items", {360, 532})
{
    setModal(false);
    AddCaption(this, "Find", {20, 78, 44, 24});
    txtFind = AddTextBox(this, {64, 78, 276, 24});
    txtFind->setPlaceholderText("part of a name; F3 finds the next");
    lstIndex = new IndexList(this);
    lstIndex->setGeometry(20, 112, 320, 356);
    lstIndex->setUniformItemSizes(true);
    UseBronzeScrollBars(lstIndex);
    cmdOk = AddButton("Ok", {36, 484, 136, 34});
    SetDefaultButton(cmdOk);
    cmdCancel = AddButton("Cancel", {188, 484, 136, 34});

    connect(cmdOk, &QPushButton::clicked, this, &frmIndex::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmIndex::Cancel);
    // Return anywhere in the window reaches the default button (Ok); a double click on a row
    // confirms it too. Both only once: the list's own activation by Return is not used.
    connect(lstIndex, &QListWidget::itemDoubleClicked, this, &frmIndex::Ok);
    lstIndex->setAccessibleName("Entries");
    connect(txtFind, &QLineEdit::textEdited, this, [this] { Find(false); });
    auto* findNext = new QShortcut(QKeySequence::FindNext, this);
    connect(findNext, &QShortcut::activated, this, [this] { Find(true); });
    connect(lstIndex, &IndexList::typedText, this, [this](const QString& typed) {
        txtFind->setFocus();
        txtFind->setText(txtFind->text() + typed);
        Find(false);
    });
}

void frmIndex::List(EditorKind kind)
{
    kind_ = kind;
    SetHeading(Heading(kind));
    if (!isVisible()) ShowCentred();
    raise();
    activateWindow();  // a listing while the index is open brings it forward
    lstIndex->clear();
    for (const std::string& row : IndexRows(kind)) lstIndex->addItem(Shown(row));
    lstIndex->setCurrentRow(0);
    txtFind->clear();
    lstIndex->setFocus();
}

void frmIndex::EntryChanged(EditorKind kind, int number)
{
    if (kind != kind_) return;
    if (QListWidgetItem* row = lstIndex->item(number - 1)) row->setText(Shown(IndexRow(kind, number)));
}

void frmIndex::Ok()
{
    const int row = lstIndex->currentRow();
    if (row < 0) return;
    // Hidden before the requests go: the editor they bring may open while they are sent.
    hide();
    IndexOk(row);
}

void frmIndex::Cancel()
{
    IndexCancel();
    hide();
}

void frmIndex::reject() { Cancel(); }

void frmIndex::Find(bool fromNextRow)
{
    const int from = std::max(lstIndex->currentRow(), 0) + (fromNextRow ? 1 : 0);
    if (const auto row = FindIndexRow(kind_, ToGameText(txtFind->text()), from)) lstIndex->setCurrentRow(*row);
}

void ShowEditorIndex(EditorKind kind)
{
    if (!theIndex) theIndex = new frmIndex;
    theIndex->List(kind);
}

void EditorIndexEntryChanged(EditorKind kind, int number)
{
    if (theIndex && theIndex->isVisible()) theIndex->EntryChanged(kind, number);
}

frmIndex* EditorIndexWindow() { return theIndex; }

}  // namespace orv
