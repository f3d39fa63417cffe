// The editor index window against the scripted server: its listing, Ok, Cancel and find.
#include <QTest>

#include "editors/editor_index.h"
#include "editors/windows/frm_index.h"
#include "editors/windows/frm_item_editor.h"
#include "editors/windows/frm_npc_editor.h"
#include "editor_live.h"

namespace orv {
namespace {

using Index = test::EditorLive;

frmIndex& Window()
{
    EXPECT_TRUE(QTest::qWaitFor([] { return EditorIndexWindow() && EditorIndexWindow()->isVisible(); }, 3000));
    return *EditorIndexWindow();
}

std::vector<std::string> Rows(const frmIndex& w)
{
    std::vector<std::string> rows;
    for (int i = 0; i < w.lstIndex->count(); ++i) rows.push_back(w.lstIndex->item(i)->text().toStdString());
    return rows;
}

TEST_F(Index, ListsTheTableWithTheFirstRowSelectedAndOkAsksForTheChosenEntry)
{
    session.Items[1].Name = "Sword";
    session.Items[5].Name = " Shield ";
    server.Send({"itemeditor"});
    frmIndex& w = Window();
    EXPECT_EQ(w.windowTitle(), "Index");
    EXPECT_FALSE(w.isModal());
    const auto rows = Rows(w);
    ASSERT_EQ(rows.size(), 255u);
    EXPECT_EQ(rows[0], "1: Sword");
    EXPECT_EQ(rows[1], "2: ");
    EXPECT_EQ(rows[4], "5: Shield");
    EXPECT_EQ(rows[254], "255: ");
    EXPECT_EQ(w.lstIndex->currentRow(), 0);
    EXPECT_TRUE(w.lstIndex->item(0)->isSelected());
    EXPECT_TRUE(editor.InItemsEditor);

    QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    EXPECT_EQ(Requests(1), std::vector<std::string>{"EDITITEM|1"});
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(editor.InItemsEditor);

    // Listed again: a row chosen with the keyboard and confirmed with Return.
    server.Send({"itemeditor"});
    frmIndex& again = Window();
    again.lstIndex->setFocus();
    for (int i = 0; i < 4; ++i) QTest::keyClick(again.lstIndex, Qt::Key_Down);
    QTest::keyClick(again.lstIndex, Qt::Key_Return);
    EXPECT_EQ(Requests(1), std::vector<std::string>{"EDITITEM|5"});
    EXPECT_EQ(editor.EditorIndex, 5);
}

TEST_F(Index, TwoListingsLeaveTwoFlagsAndOkSendsTwoRequestsInOrder)
{
    session.Spells[3].Name = "Heal";
    server.Send({"spelleditor"});
    Window();
    server.Send({"npceditor"});
    // The newer listing refills the open window for its own table.
    ASSERT_TRUE(QTest::qWaitFor([] { return EditorIndexWindow()->Kind() == EditorKind::Npcs; }, 3000));
    frmIndex& w = Window();
    EXPECT_EQ(w.lstIndex->item(2)->text(), "3: ");
    w.lstIndex->setCurrentRow(2);
    QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    EXPECT_EQ(Requests(2), (std::vector<std::string>{"EDITNPC|3", "EDITSPELL|3"}));
    EXPECT_TRUE(editor.InNpcEditor && editor.InSpellEditor);
}

TEST_F(Index, CancelClearsEveryFlagAndSendsNothing)
{
    editor.InShopEditor = true;  // left by an earlier listing whose editor never came
    server.Send({"itemeditor"});
    frmIndex& w = Window();
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(editor.InItemsEditor || editor.InNpcEditor || editor.InShopEditor || editor.InSpellEditor);
    EXPECT_TRUE(RequestsAfterAWhile().empty());

    // Escape gives up the same way.
    server.Send({"shopeditor"});
    frmIndex& again = Window();
    QTest::keyClick(again.lstIndex, Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    EXPECT_FALSE(editor.InShopEditor);
    EXPECT_TRUE(RequestsAfterAWhile().empty());
}

TEST_F(Index, TypingSelectsTheNextRowWhoseNameHoldsTheTextWithoutHidingRows)
{
    session.Npcs[4].Name = "Giant Rat";
    session.Npcs[40].Name = "Rat King";
    session.Npcs[9].Name = "Bat";
    server.Send({"npceditor"});
    frmIndex& w = Window();
    // Typed into the list itself: the letters go on in the find box.
    w.lstIndex->setFocus();
    QTest::keyClicks(w.lstIndex, "ra");
    EXPECT_EQ(w.txtFind->text(), "ra");
    EXPECT_EQ(w.lstIndex->currentRow(), 3);
    QTest::keyClicks(w.txtFind, "t k");
    EXPECT_EQ(w.lstIndex->currentRow(), 39);
    EXPECT_EQ(w.lstIndex->count(), 255);

    w.txtFind->clear();
    QTest::keyClicks(w.txtFind, "AT");
    EXPECT_EQ(w.lstIndex->currentRow(), 39);  // "Rat King" still holds it
    QTest::keyClick(w.txtFind, Qt::Key_F3);
    EXPECT_EQ(w.lstIndex->currentRow(), 3);   // on past the last row, round to the first
    QTest::keyClick(w.txtFind, Qt::Key_F3);
    EXPECT_EQ(w.lstIndex->currentRow(), 8);

    // Return in the find box confirms the row found.
    QTest::keyClick(w.txtFind, Qt::Key_Return);
    EXPECT_EQ(Requests(1), std::vector<std::string>{"EDITNPC|9"});
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Index, AnUpdateRewritesTheRowOfTheListedTableOnly)
{
    server.Send({"itemeditor"});
    frmIndex& w = Window();
    w.lstIndex->setCurrentRow(6);
    server.Send({"updateitem", "7", "Axe", "1", "1"});
    server.Send({"updatespell", "8", "Fire"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.lstIndex->item(6)->text() == "7: Axe"; }, 3000));
    EXPECT_EQ(w.lstIndex->item(7)->text(), "8: ");
    EXPECT_EQ(w.lstIndex->currentRow(), 6);
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
}

// The whole flow of one kind: listing, choice, the definition, the editor, the save.
TEST_F(Index, TheChosenEntryComesBackInTheEditorAndIsSaved)
{
    server.Send({"itemeditor"});
    frmIndex& w = Window();
    w.lstIndex->setCurrentRow(11);
    QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    ASSERT_EQ(Requests(1), std::vector<std::string>{"EDITITEM|12"});
    ASSERT_TRUE(Edit<frmItemEditor>({"edititem", "12", "Axe", "3", "1", "40", "9", "0"}, [](frmItemEditor& e) {
        EXPECT_EQ(e.txtName->text(), "Axe");
        QTest::mouseClick(e.cmdOk, Qt::LeftButton);
    }));
    EXPECT_EQ(Requests(1), std::vector<std::string>{"SAVEITEM|12|Axe|3|1|40|9|0"});
    EXPECT_FALSE(editor.InItemsEditor);
}

}  // namespace
}  // namespace orv
