// The item and NPC editor windows against the scripted server: what they show, what Ok sends.
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include "editors/windows/frm_item_editor.h"
#include "editors/windows/frm_npc_editor.h"
#include "editor_live.h"
#include "platform/paths.h"

namespace orv {
namespace {

// Fixture for the item and NPC windows. Every message names index 7, so EditorIndex is set to
// match, and both editor flags start set so each test can check that closing one window clears
// only its own flag.
class EditorWindows : public test::EditorLive {
protected:
    void SetUp() override
    {
        EditorLive::SetUp();
        editor.EditorIndex = 7;
        editor.InItemsEditor = editor.InNpcEditor = true;
    }
    void TearDown() override
    {
        // Puts the application directory back so the temporary sheet directory set by the preview
        // test does not carry over into later tests.
        SetAppDirForTests("");
        EditorLive::TearDown();
    }
};

std::string Text(const QLabel* label) { return label->text().toStdString(); }

// Samples the centre of the 32×32 preview and masks off alpha, so the checks compare only the red,
// green and blue bytes.
QRgb PreviewPixel(const QLabel* picture)
{
    return picture->pixmap().toImage().pixel(16, 16) & 0xffffff;
}

// A sheet of `rows` 32-pixel rows, `columns` pictures wide, row r filled with colour r + 1.
void WriteSheet(const QString& path, int columns, int rows)
{
    // Each pixel gets red r + 1, green c + 1 and blue 9. For example, row 1, column 0 gives
    // 0x020109, and row 2, column 3 gives 0x030409.
    QImage sheet(columns * 32, rows * 32, QImage::Format_RGB32);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) sheet.setPixel(c * 32 + x, r * 32 + y, qRgb(r + 1, c + 1, 9));
    // The sheet is written as BMP. A failed ASSERT here returns only from this helper, so the
    // calling test still has to notice the failure.
    ASSERT_TRUE(sheet.save(path, "BMP"));
}

// What the item window showed: the visibility of its three frames, the type list's index, and the
// label texts in the order the cases list them.
struct ItemShown {
    bool equipment, vitals, spell;
    int type;
    std::string pic, durability, strength, vitalMod, spellNumber, spellName;
};

// The message fields are the index, name, picture, type, Data1, Data2 and Data3. Labels of frames
// the type does not use keep their bars' starting values, which is 1 for most bars and 0 for the
// picture bar when the value is out of range.
TEST_F(EditorWindows, ItemOpensWithTheFrameOfItsTypeAndEveryLabelShowingItsBar)
{
    // Spell 3 is padded with spaces and is expected back trimmed as "Fire". Spell 1 is the name
    // shown while the spell bar sits at its starting 1.
    session.Spells[3].Name = " Fire ";
    session.Spells[1].Name = "Spark";
    struct Case {
        std::vector<std::string> message;
        ItemShown shown;
    };
    const Case cases[] = {
        {{"edititem", "7", "Thing", "3", "0", "5", "6", "7"}, {false, false, false, 0, " 3", " 1", " 1", " 1", " 1", "Spark"}},
        {{"edititem", "7", "Sword", "4", "1", "100", "7", "0"}, {true, false, false, 1, " 4", " 100", " 7", " 1", " 1", "Spark"}},
        {{"edititem", "7", "Salve", "11", "8", "40", "0", "0"}, {false, true, false, 8, " 11", " 1", " 1", " 40", " 1", "Spark"}},
        {{"edititem", "7", "Scroll", "19", "13", "3", "0", "0"}, {false, false, true, 13, " 19", " 1", " 1", " 1", " 3", "Fire"}},
        // Spell 0 names nothing; a picture beyond the bar leaves it at 0.
        {{"edititem", "7", "Blank", "300", "13", "0", "0", "0"}, {false, false, true, 13, " 0", " 1", " 1", " 1", " 0", ""}},
        // A type outside the list: no selection and no frame.
        {{"edititem", "7", "Odd", "1", "14", "9", "9", "9"}, {false, false, false, -1, " 1", " 1", " 1", " 1", " 1", "Spark"}},
        // Values beyond the bars: their starting values.
        {{"edititem", "7", "Huge", "1", "2", "-4", "256", "0"}, {true, false, false, 2, " 1", " 1", " 1", " 1", " 1", "Spark"}},
    };
    for (const Case& c : cases) {
        // Zero-initialised so that a callback which never runs leaves values that fail the checks.
        ItemShown seen{};
        std::string caption, name;
        // Edit opens the window from the scripted message and runs the callback on it. Cancel is
        // clicked inside the callback, so the window closes before the checks below.
        ASSERT_TRUE(Edit<frmItemEditor>(c.message, [&](frmItemEditor& w) {
            caption = w.windowTitle().toStdString();
            name = w.txtName->text().toStdString();
            seen = {w.fraEquipment->isVisible(), w.fraVitals->isVisible(), w.fraSpell->isVisible(),
                w.cmbType->currentIndex(), Text(w.lblPic), Text(w.lblDurability), Text(w.lblStrength),
                Text(w.lblVitalMod), Text(w.lblSpell), Text(w.lblSpellName)};
            QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
        }));
        // A readable form of the message, added to each failure so the failing case can be
        // identified.
        const std::string which = test::Shown(c.message);
        EXPECT_EQ(caption, "Item Editor");
        EXPECT_EQ(name, c.message[2]) << which;
        EXPECT_EQ(seen.equipment, c.shown.equipment) << which;
        EXPECT_EQ(seen.vitals, c.shown.vitals) << which;
        EXPECT_EQ(seen.spell, c.shown.spell) << which;
        EXPECT_EQ(seen.type, c.shown.type) << which;
        EXPECT_EQ(seen.pic, c.shown.pic) << which;
        EXPECT_EQ(seen.durability, c.shown.durability) << which;
        EXPECT_EQ(seen.strength, c.shown.strength) << which;
        EXPECT_EQ(seen.vitalMod, c.shown.vitalMod) << which;
        EXPECT_EQ(seen.spellNumber, c.shown.spellNumber) << which;
        EXPECT_EQ(seen.spellName, c.shown.spellName) << which;
        // Cancel: nothing sent, the item flag cleared, the other flags kept.
        EXPECT_TRUE(RequestsAfterAWhile().empty()) << which;
        EXPECT_FALSE(editor.InItemsEditor);
        EXPECT_TRUE(editor.InNpcEditor);
        // Cancel cleared the item flag, so it is set again before the next case opens the window.
        editor.InItemsEditor = true;
    }
}

TEST_F(EditorWindows, ItemOkSendsWhatTheAdministratorChanged)
{
    // Used by the spell-type case, whose Data1 of 3 selects this name.
    session.Spells[3].Name = "Fire";
    struct Case {
        std::vector<std::string> message;
        std::function<void(frmItemEditor&)> change;
        std::string sent;
    };
    const Case cases[] = {
        // Nothing changed: back as loaded (the data of a type without frame included).
        {{"edititem", "7", "Gold", "18", "12", "-5", "600", "9"}, [](frmItemEditor&) {}, "SAVEITEM|7|Gold|18|12|-5|600|9"},
        {{"edititem", "7", "Key", "17", "11", "3", "1", "0"}, [](frmItemEditor&) {}, "SAVEITEM|7|Key|17|11|3|1|0"},
        // A weapon made a potion: the vital mod and two zeros.
        {{"edititem", "7", "Sword", "4", "1", "100", "7", "0"},
            [](frmItemEditor& w) {
                // Index 5 is a vitals type, so the vitals frame replaces the equipment one. The
                // sent type is 5, Data1 is the vital mod and Data2 and Data3 are 0.
                w.cmbType->setCurrentIndex(5);
                EXPECT_TRUE(w.fraVitals->isVisible());
                EXPECT_FALSE(w.fraEquipment->isVisible());
                w.scrlVitalMod->setValue(30);
                EXPECT_EQ(Text(w.lblVitalMod), " 30");
            },
            "SAVEITEM|7|Sword|4|5|30|0|0"},
        // A picture of 300 goes back as the bar's 0; a long name as its first 20 characters.
        {{"edititem", "7", "Helm", "300", "3", "9", "8", "5"},
            [](frmItemEditor& w) {
                w.txtName->clear();
                // Twenty-five letters are typed, but the expected request holds only the first 20.
                QTest::keyClicks(w.txtName, "ABCDEFGHIJKLMNOPQRSTUVWXY");
            },
            "SAVEITEM|7|ABCDEFGHIJKLMNOPQRST|0|3|9|8|0"},
        // The spell bar moved to 0 keeps the name shown; Ok saves 0 without failing.
        {{"edititem", "7", "Scroll", "19", "13", "3", "0", "0"},
            [](frmItemEditor& w) {
                // At 0 the number label changes, but the name label keeps the last name it showed.
                w.scrlSpell->setValue(0);
                EXPECT_EQ(Text(w.lblSpellName), "Fire");
                EXPECT_EQ(Text(w.lblSpell), " 0");
            },
            "SAVEITEM|7|Scroll|19|13|0|0|0"},
        // A type outside the list stays, with its data, unless one is chosen.
        {{"edititem", "7", "Odd", "1", "14", "9", "9", "9"}, [](frmItemEditor&) {}, "SAVEITEM|7|Odd|1|14|9|9|9"},
        // The bar moves by one by its arrows and by its track alike.
        {{"edititem", "7", "Axe", "2", "0", "0", "0", "0"},
            [](frmItemEditor& w) {
                // The clicks land on the vertical middle. A click 4 px from the right edge hits
                // the right arrow (2 → 3), and a click 40 px in hits the track (3 → 4). The three
                // left-arrow clicks then bring the value from 4 down to 1.
                const int middle = w.scrlPic->height() / 2;
                QTest::mouseClick(w.scrlPic, Qt::LeftButton, {}, QPoint(w.scrlPic->width() - 4, middle));
                EXPECT_EQ(w.scrlPic->value(), 3);
                QTest::mouseClick(w.scrlPic, Qt::LeftButton, {}, QPoint(w.scrlPic->width() - 40, middle));
                EXPECT_EQ(w.scrlPic->value(), 4);
                QTest::mouseClick(w.scrlPic, Qt::LeftButton, {}, QPoint(4, middle));
                QTest::mouseClick(w.scrlPic, Qt::LeftButton, {}, QPoint(4, middle));
                QTest::mouseClick(w.scrlPic, Qt::LeftButton, {}, QPoint(4, middle));
                EXPECT_EQ(Text(w.lblPic), " 1");
            },
            "SAVEITEM|7|Axe|1|0|0|0|0"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Edit<frmItemEditor>(c.message, [&](frmItemEditor& w) {
            c.change(w);
            QTest::mouseClick(w.cmdOk, Qt::LeftButton);
        }));
        // Requests(1) is expected to hold exactly this one SAVEITEM. Ok clears only the item flag.
        EXPECT_EQ(Requests(1), std::vector<std::string>{c.sent});
        EXPECT_FALSE(editor.InItemsEditor);
        EXPECT_TRUE(editor.InNpcEditor);
        // Restores the flag that Ok cleared, for the next case.
        editor.InItemsEditor = true;
    }
}

TEST_F(EditorWindows, PreviewsShowThePictureOfTheBarAndRedrawWhenItMoves)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One column by four rows, so item picture n is row n: picture 1 is 0x020109 and picture 3 is
    // 0x040109. Picture 4 lies past the last row and shows 0.
    WriteSheet(dir.filePath("items.bmp"), 1, 4);
    // Twelve columns by three rows. Sprite 2 is row 2, and its fourth column (index 3) gives
    // 0x030409.
    WriteSheet(dir.filePath("sprites.bmp"), 12, 3);
    // The windows look for both sheets in this directory.
    SetAppDirForTests(dir.path().toStdString());

    std::vector<QRgb> items, sprites;
    ASSERT_TRUE(Edit<frmItemEditor>({"edititem", "7", "A", "1", "0", "0", "0", "0"}, [&](frmItemEditor& w) {
        items.push_back(PreviewPixel(w.picPic));
        w.scrlPic->setValue(3);
        items.push_back(PreviewPixel(w.picPic));
        w.scrlPic->setValue(4);  // beyond the sheet's last row: blank
        items.push_back(PreviewPixel(w.picPic));
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    }));
    EXPECT_EQ(items, (std::vector<QRgb>{0x020109, 0x040109, 0}));

    // The sprite's standing frame facing down: the fourth picture of its row.
    ASSERT_TRUE(Edit<frmNpcEditor>({"editnpc", "7", "Rat", "", "2"}, [&](frmNpcEditor& w) {
        sprites.push_back(PreviewPixel(w.picSprite));
        w.scrlSprite->setValue(0);
        sprites.push_back(PreviewPixel(w.picSprite));
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    }));
    // Sprite 2 and then sprite 0, both taken from the fourth column of their rows.
    EXPECT_EQ(sprites, (std::vector<QRgb>{0x030409, 0x010409}));

    // Without the sheets the previews stay blank, and saving still works.
    SetAppDirForTests(dir.filePath("missing").toStdString());
    // Starts non-zero so that only a real blank preview passes the check for 0.
    QRgb blank = 1;
    ASSERT_TRUE(Edit<frmItemEditor>({"edititem", "7", "A", "1", "0", "0", "0", "0"}, [&](frmItemEditor& w) {
        blank = PreviewPixel(w.picPic);
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    }));
    EXPECT_EQ(blank, 0u);
    EXPECT_EQ(Requests(1), std::vector<std::string>{"SAVEITEM|7|A|1|0|0|0|0"});
}

// Start HP is STR × DEF and experience is twice that. For example, 10 × 20 gives 200 and 400, 200
// × 20 gives 4000 and 8000, and 255 × 255 gives 65025 and 130050.
TEST_F(EditorWindows, NpcComputesStartHpAndExpGivenFromStrAndDefOnly)
{
    std::vector<std::string> seen;
    const auto record = [&](frmNpcEditor& w) { seen.push_back(Text(w.lblStartHP) + "/" + Text(w.lblExpGiven)); };
    // The NPC fields after the index are the name, attack text, sprite, spawn seconds, behaviour,
    // range, drop chance, drop item, drop quantity, STR, DEF, SPEED and MAGI.
    ASSERT_TRUE(Edit<frmNpcEditor>({"editnpc", "7", "Rat", "", "1", "0", "0", "1", "0", "0", "1", "10", "20", "3", "4"},
        [&](frmNpcEditor& w) {
            record(w);
            // Changing SPEED leaves both derived labels unchanged, so the second entry equals the
            // first.
            w.scrlSPEED->setValue(200);
            record(w);
            w.scrlSTR->setValue(200);
            record(w);
            w.scrlDEF->setValue(200);
            record(w);
            w.scrlSTR->setValue(255);
            w.scrlDEF->setValue(255);
            record(w);
            EXPECT_EQ(Text(w.lblSPEED), " 200");
            QTest::mouseClick(w.cmdOk, Qt::LeftButton);
        }));
    EXPECT_EQ(seen, (std::vector<std::string>{" 200/ 400", " 200/ 400", " 4000/ 8000", " 40000/ 80000", " 65025/ 130050"}));
    // The final bar values are sent: STR and DEF 255 and SPEED 200, with MAGI kept at its loaded
    // 4.
    EXPECT_EQ(Requests(1), std::vector<std::string>{"SAVENPC|7|Rat||1|0|0|1|0|0|1|255|255|200|4"});
}

TEST_F(EditorWindows, NpcOpensWithEveryControlLoadedAndSavesWhatWasTyped)
{
    // Drop item 3 in the message, so its name is expected on the drop label.
    session.Items[3].Name = "Cheese";
    std::vector<std::string> shown;
    // The attack text is padded and shows trimmed as "Squeak!". A drop quantity of 500 lies beyond
    // its bar and shows the bar's starting 1.
    ASSERT_TRUE(Edit<frmNpcEditor>(
        {"editnpc", "7", "Rat", " Squeak! ", "12", "30", "1", "5", "10", "3", "500", "1", "2", "3", "4"},
        [&](frmNpcEditor& w) {
            shown = {w.windowTitle().toStdString(), w.txtName->text().toStdString(), w.txtAttackSay->text().toStdString(),
                Text(w.lblSprite), w.txtSpawnSecs->text().toStdString(), w.cmbBehavior->currentText().toStdString(),
                Text(w.lblRange), w.txtChance->text().toStdString(), Text(w.lblNum), Text(w.lblItemName),
                Text(w.lblValue), Text(w.lblSTR), Text(w.lblDEF), Text(w.lblSPEED), Text(w.lblMAGI)};
            // The drop item moved to 0 keeps the name it showed.
            w.scrlNum->setValue(0);
            shown.push_back(Text(w.lblItemName));
            w.txtSpawnSecs->clear();
            // Only the leading digits count, so "45 seconds" is sent as 45.
            QTest::keyClicks(w.txtSpawnSecs, "45 seconds");
            w.txtChance->clear();
            // A chance with no digits is sent as 0.
            QTest::keyClicks(w.txtChance, "often");
            // A 120-character text goes back as its first 100 characters.
            w.txtAttackSay->setText(QString(120, 'a'));
            // The behaviour index is sent as the behaviour number. Loaded 1 showed "Attack when
            // attacked", and index 4 is sent as 4.
            w.cmbBehavior->setCurrentIndex(4);
            QTest::mouseClick(w.cmdOk, Qt::LeftButton);
        }));
    EXPECT_EQ(shown, (std::vector<std::string>{"Npc Editor", "Rat", "Squeak!", " 12", " 30", "Attack when attacked", " 5",
                         " 10", " 3", "Cheese", " 1", " 1", " 2", " 3", " 4", "Cheese"}));
    // The drop quantity of 500 went back as the bar's starting 1.
    EXPECT_EQ(Requests(1),
        std::vector<std::string>{"SAVENPC|7|Rat|" + std::string(100, 'a') + "|12|45|4|5|0|0|1|1|2|3|4"});
    // Ok on the NPC window clears only the NPC flag.
    EXPECT_FALSE(editor.InNpcEditor);
    EXPECT_TRUE(editor.InItemsEditor);
}

TEST_F(EditorWindows, NpcWithAnUnlistedBehaviourKeepsItAndCancelSendsNothing)
{
    int behaviour = 0;
    // Behaviour 9 is not among the list's entries.
    ASSERT_TRUE(Edit<frmNpcEditor>({"editnpc", "7", "Odd", "", "1", "1", "9", "1", "1", "0", "1", "0", "0", "0", "0"},
        [&](frmNpcEditor& w) {
            behaviour = w.cmbBehavior->currentIndex();
            QTest::mouseClick(w.cmdOk, Qt::LeftButton);
        }));
    // No entry is selected, and Ok sends the 9 back unchanged.
    EXPECT_EQ(behaviour, -1);
    EXPECT_EQ(Requests(1), std::vector<std::string>{"SAVENPC|7|Odd||1|1|9|1|1|0|1|0|0|0|0"});

    // Set again because Ok cleared it, before the window is opened a second time.
    editor.InNpcEditor = true;
    ASSERT_TRUE(Edit<frmNpcEditor>({"editnpc", "7", "Odd", "", "1"}, [](frmNpcEditor& w) {
        w.scrlSTR->setValue(50);
        // Escape closes the window as Cancel does. The STR change just made is not sent.
        QTest::keyClick(&w, Qt::Key_Escape);
    }));
    EXPECT_TRUE(RequestsAfterAWhile().empty());
    EXPECT_FALSE(editor.InNpcEditor);
}


// "Kept" is what the editor was opened with: an "updateitem" for the entry arriving while the
// window is open (it zeroes the record's data) does not change what Ok sends back.
TEST_F(EditorWindows, ItemOkSendsTheDataOpenedWithAfterAnUpdateArrived)
{
    // The update reaches the session record while the window is open, and the wait allows up to
    // 2000 ms for its Data1 to drop to 0. Ok still sends 5, 6 and 7, so the window keeps the
    // values it loaded rather than reading the record again.
    ASSERT_TRUE(Edit<frmItemEditor>({"edititem", "7", "Key", "2", "11", "5", "6", "7"}, [&](frmItemEditor& w) {
        server.Send({"updateitem", "7", "Key", "2", "11"});
        EXPECT_TRUE(QTest::qWaitFor([] { return session.Items[7].Data1 == 0; }, 2000));
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    }));
    EXPECT_EQ(Requests(1), std::vector<std::string>{"SAVEITEM|7|Key|2|11|5|6|7"});
}

// Names from the server are shown as they are, never as markup: a spell's name on the item
// editor, an item's name on the NPC editor.
TEST_F(EditorWindows, NamesFromTheServerAreShownAsPlainText)
{
    // The format starts as AutoText so that a case whose label is never read fails the PlainText
    // check.
    struct Shown {
        QString text;
        Qt::TextFormat format = Qt::AutoText;
    };
    // Records the label's text and format, then closes the window with Escape so that no request
    // follows.
    const auto look = [](QLabel* label, QWidget& w, Shown& shown) {
        shown = {label->text(), label->textFormat()};
        QTest::keyClick(&w, Qt::Key_Escape);
    };
    const struct {
        const char* what;
        QString name;
        std::function<bool(Shown&)> open;
    } cases[] = {
        {"the item editor's spell", "<img src=x.png>",
            [&](Shown& shown) {
                // Type 13 takes its spell from Data1, which is 3 here.
                session.Spells[3].Name = "<img src=x.png>";
                return Edit<frmItemEditor>({"edititem", "7", "Scroll", "1", "13", "3", "0", "0"},
                    [&](frmItemEditor& w) { look(w.lblSpellName, w, shown); });
            }},
        {"the NPC editor's drop item", "<b>Cheese</b>",
            [&](Shown& shown) {
                // Drop item 3, the tenth field of the message.
                session.Items[3].Name = "<b>Cheese</b>";
                return Edit<frmNpcEditor>({"editnpc", "7", "Rat", "", "1", "0", "0", "1", "1", "3"},
                    [&](frmNpcEditor& w) { look(w.lblItemName, w, shown); });
            }},
    };
    for (const auto& c : cases) {
        // Names the failing case in the output.
        SCOPED_TRACE(c.what);
        Shown shown;
        ASSERT_TRUE(c.open(shown));
        EXPECT_EQ(shown.text, c.name);
        EXPECT_EQ(shown.format, Qt::PlainText);
    }
}

// A text holding a byte that would end the field is refused with a message naming the
// character; the window stays open to mend it, and then saves.
TEST_F(EditorWindows, NpcOkRefusesATextThatCannotTravelAndStaysOpen)
{
    // The window is built directly, without an edit message. Its fields come from NPC 7, which has
    // only a name, so every number sent at the end is 0.
    session.Npcs[7].Name = "Rat";
    frmNpcEditor w;
    w.show();
    // The text ends with QChar(237), which the window refuses to send.
    w.txtAttackSay->setText(QString("Squeak") + QChar(237));
    {
        // Collects the message boxes shown while it is in scope, so the refusal does not block the
        // test.
        test::MessageBoxAnswerer boxes;
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(QString::fromStdString(boxes.boxes[0].text),
            QString("The say text may not contain the character \"") + QChar(237) + "\".");
    }
    // After the refusal the window stays open with the flag set, and nothing is sent.
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(editor.InNpcEditor);
    EXPECT_TRUE(RequestsAfterAWhile().empty());

    w.txtAttackSay->setText("Squeak");
    // Return in the name field acts as Ok once the text is accepted.
    QTest::keyClick(w.txtName, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Requests(1), std::vector<std::string>{"SAVENPC|7|Rat|Squeak|0|0|0|0|0|0|0|0|0|0|0"});
}

}  // namespace
}  // namespace orv
