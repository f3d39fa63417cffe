// Every window with buttons by keyboard alone: where the focus opens, the Tab order both ways,
// what Enter, Escape and Space press, and the names a screen reader hears.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/state.h"
#include "editors/windows/frm_index.h"
#include "editors/windows/frm_item_editor.h"
#include "editors/windows/frm_npc_editor.h"
#include "editors/windows/frm_shop_editor.h"
#include "editors/windows/frm_spell_editor.h"
#include "editors/windows/map_dialogs.h"
#include "menus/menu_windows.h"
#include "support/recording.h"
#include "ui/frm_drop.h"
#include "ui/frm_fix_item.h"
#include "ui/frm_trade.h"
#include "ui/frm_training.h"

namespace orv {
namespace {

// A window as a test opens it, and what its keys should reach.
struct Opened {
    // Owns the window, so each case's widgets are destroyed when its Opened goes out of scope.
    std::unique_ptr<QWidget> window;
    std::vector<QWidget*> order;  // the Tab order, from the control that has the focus on opening
    QWidget* main = nullptr;      // the button Enter presses
    QWidget* cancel = nullptr;    // the button Escape presses (editors: their reject); none: nothing
    QWidget* other = nullptr;     // a further button, which Space and Enter press while it has the focus
};

// The name labels traces. open builds a fresh window on each call, so one case can be shown
// several times in one test.
struct Case {
    const char* name;
    std::function<Opened()> open;
};

// Takes ownership of a concrete window as a QWidget pointer; QWidget's virtual destructor lets the
// whole window be destroyed through it.
template <class W>
std::unique_ptr<QWidget> Own(W* w)
{
    return std::unique_ptr<QWidget>(w);
}

// Each case lists its controls in the order Tab must reach them, starting with the one focused on
// opening.
std::vector<Case> Windows()
{
    std::vector<Case> cases;
    // The main menu has no cancel, so Escape must leave it open. Its other button is Credits.
    cases.push_back({"main menu", [] {
        auto* w = new frmMainMenu;
        return Opened{Own(w), {w->picLogin, w->picCredits, w->picQuit, w->picServer, w->picNewAccount, w->picDeleteAccount},
            w->picLogin, nullptr, w->picCredits};
    }});
    // Shared by the three account windows, which have the same controls. picCancel is both the
    // Escape target and the other button.
    const auto account = [](AccountWindow* w) {
        return Opened{Own(w), {w->txtName, w->txtPassword, w->picConnect, w->picCancel}, w->picConnect, w->picCancel,
            w->picCancel};
    };
    cases.push_back({"new account", [=] { return account(new frmNewAccount); }});
    cases.push_back({"delete account", [=] { return account(new frmDeleteAccount); }});
    cases.push_back({"login", [=] { return account(new frmLogin); }});
    // With one control only, Tab and Shift+Tab return to it, and Enter, Escape and Space all press
    // it.
    cases.push_back({"credits", [] {
        auto* w = new frmCredits;
        return Opened{Own(w), {w->picCancel}, w->picCancel, w->picCancel, w->picCancel};
    }});
    cases.push_back({"character list", [] {
        auto* w = new frmChars;
        return Opened{Own(w), {w->lstChars, w->picUseChar, w->picNewChar, w->picDelChar, w->picCancel}, w->picUseChar,
            w->picCancel, w->picNewChar};
    }});
    cases.push_back({"new character", [] {
        auto* w = new frmNewChar;
        return Opened{Own(w), {w->txtName, w->cmbClass, w->optMale, w->picAddChar, w->picCancel}, w->picAddChar,
            w->picCancel, w->picCancel};
    }});
    cases.push_back({"trade", [] {
        // Given one trade line so its list is not empty.
        auto* w = new frmTrade(true, {"Give Store 1 Sword for 100 Gold"});
        return Opened{Own(w), {w->lstTrade, w->picFixItems, w->picDeal, w->picCancel}, w->picDeal, w->picCancel,
            w->picCancel};
    }});
    cases.push_back({"fix item", [] {
        auto* w = new frmFixItem;
        // The main action here is chkFix, which Presses counts as a QAbstractButton.
        return Opened{Own(w), {w->cmbItem, w->chkFix, w->picCancel}, w->chkFix, w->picCancel, w->picCancel};
    }});
    cases.push_back({"training", [] {
        auto* w = new frmTraining;
        return Opened{Own(w), {w->cmbStat, w->picTrain, w->picCancel}, w->picTrain, w->picCancel, w->picCancel};
    }});
    cases.push_back({"drop", [] {
        auto* w = new frmDrop(1);
        return Opened{Own(w), {w->cmdOk, w->cmdCancel, w->cmdPlus1, w->cmdPlus10, w->cmdPlus100, w->cmdPlus1000,
                                  w->cmdMinus1, w->cmdMinus10, w->cmdMinus100, w->cmdMinus1000},
            w->cmdOk, w->cmdCancel, w->cmdPlus10};
    }});
    cases.push_back({"editor index", [] {
        auto* w = new frmIndex;
        // The index is filled with items before showing. The find box comes last in the Tab order,
        // after Cancel.
        w->List(EditorKind::Items);
        return Opened{Own(w), {w->lstIndex, w->cmdOk, w->cmdCancel, w->txtFind}, w->cmdOk, w->cmdCancel, w->cmdCancel};
    }});
    cases.push_back({"item editor", [] {
        auto* w = new frmItemEditor;
        return Opened{Own(w), {w->txtName, w->cmbType, w->scrlPic, w->cmdOk, w->cmdCancel}, w->cmdOk, w->cmdCancel,
            w->cmdCancel};
    }});
    cases.push_back({"npc editor", [] {
        auto* w = new frmNpcEditor;
        return Opened{Own(w),
            {w->txtName, w->txtAttackSay, w->scrlSprite, w->cmbBehavior, w->scrlRange, w->txtSpawnSecs, w->scrlSTR,
                w->scrlDEF, w->scrlSPEED, w->scrlMAGI, w->txtChance, w->scrlNum, w->scrlValue, w->cmdOk, w->cmdCancel},
            w->cmdOk, w->cmdCancel, w->cmdCancel};
    }});
    cases.push_back({"shop editor", [] {
        auto* w = new frmShopEditor;
        return Opened{Own(w),
            {w->txtName, w->txtJoinSay, w->txtLeaveSay, w->chkFixesItems, w->lstTradeItem, w->cmbItemGive,
                w->txtItemGiveValue, w->cmbItemGet, w->txtItemGetValue, w->cmdUpdate, w->cmdOk, w->cmdCancel},
            w->cmdOk, w->cmdCancel, w->cmdUpdate};
    }});
    cases.push_back({"spell editor", [] {
        auto* w = new frmSpellEditor;
        return Opened{Own(w),
            {w->txtName, w->cmbClassReq, w->scrlLevelReq, w->cmbType, w->scrlVitalMod, w->cmdOk, w->cmdCancel}, w->cmdOk,
            w->cmdCancel, w->cmdCancel};
    }});
    cases.push_back({"map warp", [] {
        auto* w = new frmMapWarp;
        return Opened{Own(w), {w->txtMap, w->scrlX, w->scrlY, w->cmdOk, w->cmdCancel}, w->cmdOk, w->cmdCancel,
            w->cmdCancel};
    }});
    cases.push_back({"map item", [] {
        auto* w = new frmMapItem;
        return Opened{Own(w), {w->scrlItem, w->scrlValue, w->cmdOk, w->cmdCancel}, w->cmdOk, w->cmdCancel, w->cmdCancel};
    }});
    cases.push_back({"map key", [] {
        auto* w = new frmMapKey;
        return Opened{Own(w), {w->scrlItem, w->chkTake, w->cmdOk, w->cmdCancel}, w->cmdOk, w->cmdCancel, w->cmdCancel};
    }});
    cases.push_back({"key open", [] {
        auto* w = new frmKeyOpen;
        return Opened{Own(w), {w->scrlX, w->scrlY, w->cmdOk, w->cmdCancel}, w->cmdOk, w->cmdCancel, w->cmdCancel};
    }});
    cases.push_back({"map properties", [] {
        auto* w = new frmMapProperties;
        return Opened{Own(w),
            {w->txtName, w->txtUp, w->txtLeft, w->txtDown, w->txtRight, w->cmbMoral, w->cmbShop, w->scrlMusic,
                w->cmbNpc[0], w->cmbNpc[1], w->cmbNpc[2], w->cmbNpc[3], w->cmbNpc[4], w->txtBootMap, w->txtBootX,
                w->txtBootY, w->cmdOk, w->cmdCancel},
            w->cmdOk, w->cmdCancel, w->cmdCancel};
    }});
    return cases;
}

// SetUp and TearDown reset all shared state, so each test opens its windows on fresh state and
// leaves none behind.
class WindowKeysTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllState(); }
    void TearDown() override { ResetAllState(); }

    // Shows the window and gives it the keyboard, as opening it on the screen does.
    static Opened Show(const Case& c)
    {
        Opened o = c.open();
        o.window->show();
        o.window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(o.window.get())) << c.name;
        return o;
    }

    test::RecordingLink link;  // what the buttons send goes nowhere
};

// Describes a widget by class name and accessible name, so failures print readable names rather
// than pointers. A null widget, such as a missing focus widget, reads "(none)".
std::string Named(const QWidget* w)
{
    if (!w) return "(none)";
    // queryAccessibleInterface takes a non-const object, hence the cast.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
    const QString name = a ? a->text(QAccessible::Name) : QString();
    return std::string(w->metaObject()->className()) + " '" + name.toStdString() + "'";
}

// Converts a whole list, so EXPECT_EQ prints both orders by name on failure.
std::vector<std::string> Named(const std::vector<QWidget*>& widgets)
{
    std::vector<std::string> out;
    for (const QWidget* w : widgets) out.push_back(Named(w));
    return out;
}

// Counts the presses of a button, picture or push button.
std::shared_ptr<int> Presses(QWidget* button)
{
    // Shared, so the lambda's copy keeps the counter alive as long as the connection while the
    // test reads the same count.
    auto count = std::make_shared<int>(0);
    if (auto* picture = qobject_cast<PictureButton*>(button))
        QObject::connect(picture, &PictureButton::clicked, [count] { ++*count; });
    else if (auto* push = qobject_cast<QAbstractButton*>(button))
        QObject::connect(push, &QAbstractButton::clicked, [count] { ++*count; });
    return count;
}

// Sends the key to whatever has the focus now, as a real keyboard would, so each key follows the
// focus the previous one left.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
}

// With n controls, n Tab presses must visit the order and come back to the first. Then n Shift+Tab
// presses from there go round the other way. For the order {a, b, c}, forwards is a, b, c, a and
// backwards is a, c, b, a.
TEST_F(WindowKeysTest, TabAndShiftTabVisitEveryControlInReadingOrder)
{
    for (const Case& c : Windows()) {
        SCOPED_TRACE(c.name);
        Opened o = Show(c);
        std::vector<QWidget*> forwards = {QApplication::focusWidget()};
        for (std::size_t i = 0; i < o.order.size(); ++i) {
            Key(Qt::Key_Tab);
            forwards.push_back(QApplication::focusWidget());
        }
        std::vector<QWidget*> expected = o.order;
        expected.push_back(o.order.front());  // round to the first again
        EXPECT_EQ(Named(forwards), Named(expected));

        std::vector<QWidget*> backwards = {QApplication::focusWidget()};
        for (std::size_t i = 0; i < o.order.size(); ++i) {
            Key(Qt::Key_Tab, Qt::ShiftModifier);
            backwards.push_back(QApplication::focusWidget());
        }
        // Reversing {a, b, c, a} gives a, c, b, a, which is what Shift+Tab from a visits.
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(Named(backwards), Named(expected));
    }
}

// Each case is opened afresh for both starting points, so focus and connections from the first
// start do not carry over.
TEST_F(WindowKeysTest, EnterPressesTheMainActionFromEveryControlButAButton)
{
    for (const Case& c : Windows()) {
        for (std::size_t at = 0; at < 2; ++at) {
            // From the control that has the focus on opening, and from the next one.
            SCOPED_TRACE(std::string(c.name) + " from control " + std::to_string(at));
            Opened o = Show(c);
            // Credits has one control, so its second start is skipped.
            if (at >= o.order.size()) continue;
            // TabFocusReason gives the focus as Tab would.
            o.order[at]->setFocus(Qt::TabFocusReason);
            // Starting on the main button itself is kept: Enter must still press it exactly once.
            if (qobject_cast<QAbstractButton*>(o.order[at]) || qobject_cast<PictureButton*>(o.order[at])) {
                if (o.order[at] != o.main) continue;  // a focused button takes Enter itself (below)
            }
            // Counted only from here, so nothing earlier adds to it.
            const auto main = Presses(o.main);
            Key(Qt::Key_Return);
            EXPECT_EQ(*main, 1);
        }
    }
}

// Escape must not press the main action unless it is also the cancel. Without a cancel the window
// must stay open, and a window that is not a dialog must have its cancel pressed once.
TEST_F(WindowKeysTest, EscapePressesCancelAndNothingWithoutOne)
{
    for (const Case& c : Windows()) {
        SCOPED_TRACE(c.name);
        Opened o = Show(c);
        const auto main = Presses(o.main);
        // Null when there is no cancel; it is dereferenced only in the branch where o.cancel is
        // set.
        const auto cancel = o.cancel ? Presses(o.cancel) : nullptr;
        Key(Qt::Key_Escape);
        // For credits, main and cancel are the same button, so the Escape press counts as one main
        // press.
        EXPECT_EQ(*main, o.main == o.cancel ? 1 : 0);
        if (!o.cancel) {
            EXPECT_TRUE(o.window->isVisible());
        } else if (qobject_cast<QDialog*>(o.window.get())) {
            // A dialog's Escape gives up as its Cancel does: the dialog closes.
            EXPECT_FALSE(o.window->isVisible());
        } else {
            EXPECT_EQ(*cancel, 1);
        }
    }
}

TEST_F(WindowKeysTest, SpaceAndEnterPressTheFocusedButton)
{
    // Both keys run over every window. The other button is focused first, so the key must press it
    // and not the main action.
    for (int key : {Qt::Key_Space, Qt::Key_Return}) {
        for (const Case& c : Windows()) {
            SCOPED_TRACE(std::string(c.name) + (key == Qt::Key_Space ? " Space" : " Enter"));
            Opened o = Show(c);
            o.other->setFocus(Qt::TabFocusReason);
            const auto other = Presses(o.other);
            // When main and other coincide, a separate zero counter keeps one press from being
            // counted twice.
            const auto main = o.main != o.other ? Presses(o.main) : std::make_shared<int>(0);
            Key(key);
            EXPECT_EQ(*other, 1);
            EXPECT_EQ(*main, 0);
        }
    }
}

// Focus on a picture button must change its grabbed image, and moving the focus away must restore
// the image exactly.
TEST_F(WindowKeysTest, AFocusedPictureButtonShowsAMarkThatGoesWithTheFocus)
{
    frmLogin w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QImage resting = w.picConnect->grab().toImage();
    w.picConnect->setFocus(Qt::TabFocusReason);
    const QImage focused = w.picConnect->grab().toImage();
    EXPECT_NE(resting, focused);
    // The mark lies inside the picture's frame; the picture's corners stay as drawn.
    EXPECT_EQ(resting.pixel(0, 0), focused.pixel(0, 0));
    // (199, 33) is taken as the bottom-right corner of a 200 by 34 picture.
    EXPECT_EQ(resting.pixel(199, 33), focused.pixel(199, 33));
    w.txtName->setFocus(Qt::TabFocusReason);
    // After the focus moves to the name box, the picture must match its resting image pixel for
    // pixel.
    EXPECT_EQ(w.picConnect->grab().toImage(), resting);
}

// Windows are built but not shown. Every control in the Tab order needs an accessible interface
// with a non-empty name, and each picture button must report the Button role with at least one
// action.
TEST_F(WindowKeysTest, ScreenReadersHearEveryControlByItsWords)
{
    for (const Case& c : Windows()) {
        SCOPED_TRACE(c.name);
        Opened o = c.open();
        for (QWidget* w : o.order) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr) << Named(w);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << Named(w);
            if (qobject_cast<PictureButton*>(w)) {
                EXPECT_EQ(a->role(), QAccessible::Button) << Named(w);
                EXPECT_TRUE(a->actionInterface() && !a->actionInterface()->actionNames().isEmpty()) << Named(w);
            }
        }
    }
    // The words themselves, as the pictures show them and the labels beside the boxes say.
    frmNewAccount account;
    const auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    EXPECT_EQ(name(account.picConnect), "Connect");
    EXPECT_EQ(name(account.txtName), "Name");
    EXPECT_EQ(name(account.txtPassword), "Password");
    frmMainMenu menu;
    EXPECT_EQ(name(menu.picNewAccount), "New Account");
    frmTraining training;
    EXPECT_EQ(name(training.picTitle), "Training");

    // The press action of a picture button presses it.
    const auto pressed = Presses(menu.picQuit);
    // The accessible press action must emit the same click that Presses counts.
    QAccessible::queryAccessibleInterface(menu.picQuit)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(*pressed, 1);
}

}  // namespace
}  // namespace orv
