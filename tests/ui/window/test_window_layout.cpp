// The main window's layout, look, the chat log's layout rule and the game view's painting.
#include <QPainter>

#include "window_fixture.h"

namespace orv::test {
namespace {

using LayoutTest = WindowTest;

// One row of the design table: the widget's expected parent, its geometry in that parent's
// coordinates, and whether it is shown relative to that parent.
struct Placed {
    const char* name;
    QWidget* widget;
    QWidget* parent;
    QRect rect;
    bool shown;
};

TEST_F(LayoutTest, ControlsStandAtTheirDesignPlaces)
{
    frmOrvane& w = window();
    // The inventory, spells and map editor panels share the area right of the view and are
    // expected hidden, as the fixture leaves them. Their children are expected shown within them.
    const Placed table[] = {
        {"picScreen", w.picScreen, &w, {0, 0, 512, 384}, true},
        {"picGUI", w.picGUI, &w, {512, 0, 130, 386}, true},
        {"lblName", w.lblName, w.picGUI, {0, 8, 129, 17}, true},
        {"lblHP", w.lblHP, w.picGUI, {24, 120, 105, 17}, true},
        {"lblMP", w.lblMP, w.picGUI, {24, 144, 105, 17}, true},
        {"lblSP", w.lblSP, w.picGUI, {24, 168, 105, 17}, true},
        {"picInventory", w.picInventory, w.picGUI, {16, 200, 42, 42}, true},
        {"picSpells", w.picSpells, w.picGUI, {72, 200, 42, 42}, true},
        {"picStats", w.picStats, w.picGUI, {16, 256, 42, 42}, true},
        {"picTrain", w.picTrain, w.picGUI, {72, 256, 42, 42}, true},
        {"picTrade", w.picTrade, w.picGUI, {16, 312, 42, 42}, true},
        {"picQuit", w.picQuit, w.picGUI, {72, 312, 42, 42}, true},
        {"picInv", w.picInv, &w, {512, 168, 257, 219}, false},
        {"Label1", w.Label1, w.picInv, {0, 0, 129, 17}, true},
        {"lstInv", w.lstInv, w.picInv, {0, 16, 257, 128}, true},
        {"lblUseItem", w.lblUseItem, w.picInv, {0, 144, 129, 17}, true},
        {"lblDropItem", w.lblDropItem, w.picInv, {0, 168, 129, 17}, true},
        {"lblCancel", w.lblCancel, w.picInv, {0, 192, 129, 17}, true},
        {"picPlayerSpells", w.picPlayerSpells, &w, {512, 168, 257, 219}, false},
        {"Label5", w.Label5, w.picPlayerSpells, {0, 0, 129, 17}, true},
        {"lstSpells", w.lstSpells, w.picPlayerSpells, {0, 16, 257, 128}, true},
        {"lblCast", w.lblCast, w.picPlayerSpells, {0, 168, 129, 17}, true},
        {"lblSpellsCancel", w.lblSpellsCancel, w.picPlayerSpells, {0, 192, 129, 17}, true},
        {"picMapEditor", w.picMapEditor, &w, {512, 0, 257, 427}, false},
    };
    for (const Placed& p : table) {
        // Names the failing row, since all rows share the same three checks.
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.widget->parentWidget(), p.parent);
        EXPECT_EQ(p.widget->geometry(), p.rect);
        // isVisibleTo ignores whether the parent itself is on screen, so a hidden panel's children
        // still count as shown.
        EXPECT_EQ(p.widget->isVisibleTo(p.parent), p.shown);
    }
    // Only the chat log's position is fixed; its size follows the window and is checked against
    // ChatLogSize below.
    EXPECT_EQ(w.txtChat->pos(), QPoint(0, 384));
    EXPECT_EQ(w.windowTitle(), "Orvane Online");
}

TEST_F(LayoutTest, TextsFontsAndColours)
{
    frmOrvane& w = window();
    struct Text {
        QLabel* label;
        const char* text;
        QColor colour;
    };
    const QColor magenta(255, 0, 255);
    const Text table[] = {
        {w.lblName, "Orvane Online", magenta}, {w.lblHP, "0%", QColor(255, 0, 0)}, {w.lblMP, "0%", QColor(0, 0, 255)},
        {w.lblSP, "0%", magenta},              {w.Label1, "Inventory", magenta}, {w.lblUseItem, "Use Item", magenta},
        {w.lblDropItem, "Drop Item", magenta}, {w.lblCancel, "Cancel", magenta},  {w.Label5, "Spells", magenta},
        {w.lblCast, "Cast", magenta},          {w.lblSpellsCancel, "Cancel", magenta},
    };
    for (const Text& t : table) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(t.label->text(), t.text);
        // What is painted, style sheets included.
        t.label->ensurePolished();
        EXPECT_EQ(t.label->palette().color(QPalette::WindowText), t.colour);
        EXPECT_TRUE(t.label->font().bold());
        EXPECT_EQ(t.label->font().pixelSize(), 13);
    }
    // Masks the alignment so that only horizontal centring is tested, whatever the vertical flag.
    EXPECT_EQ(w.lblName->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

    const std::pair<PictureButton*, const char*> tips[] = {{w.picInventory, "Inventory"}, {w.picSpells, "Spells"},
        {w.picStats, "Stats"}, {w.picTrain, "Train"}, {w.picTrade, "Trade"}, {w.picQuit, "Quit"}};
    for (const auto& [button, tip] : tips) {
        EXPECT_EQ(button->toolTip(), tip);
        // Each icon is 40x40 inside a 42x42 button.
        EXPECT_EQ(button->pixmap().size(), QSize(40, 40)) << tip;
    }

    for (QListWidget* list : {w.lstInv, w.lstSpells}) {
        list->ensurePolished();
        EXPECT_TRUE(list->font().bold());
        EXPECT_EQ(list->font().pixelSize(), 11);
        // The lists draw blue text on black, set through the palette or style sheet that
        // ensurePolished applied.
        EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0, 0, 255));
        EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0, 0, 0));
    }
    EXPECT_FALSE(w.txtChat->font().bold());
    EXPECT_EQ(w.txtChat->font().pixelSize(), 12);
    // The chat log is read-only; typing goes to the separate chat line instead.
    EXPECT_TRUE(w.txtChat->isReadOnly());
}

TEST(ChatLogSizeRule, TableOfOuterSizes)
{
    struct Case {
        QSize outer;
        QSize log;
    };
    // The rows fit width − 8 and height − 416, each clamped to 0 separately. For example 649x537
    // gives 641x121, and 100x200 keeps width 92 while its height falls to 0.
    const Case table[] = {
        {{649, 537}, {641, 121}},  // the design client area with a usual frame
        {{1280, 1024}, {1272, 608}},
        {{9, 417}, {1, 1}},        // the last positive size
        {{8, 416}, {0, 0}},        // nothing left: no size at all, no failure
        {{100, 200}, {92, 0}},     // shorter than the log's top
        {{0, 0}, {0, 0}},
        {{-20, -500}, {0, 0}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.outer.width() << "x" << c.outer.height());
        EXPECT_EQ(ChatLogSize(c.outer.width(), c.outer.height()), c.log);
    }
}

TEST_F(LayoutTest, TheWindowIsNeverSmallerThanThePanelsItHolds)
{
    frmOrvane& w = window();
    // 300x200 is far below the design size; every panel must still lie inside the window, so the
    // window does not shrink below what it holds.
    for (const QSize& size : {QSize(frmOrvane::DesignWidth, frmOrvane::DesignHeight), QSize(300, 200)}) {
        w.resize(size);
        QCoreApplication::processEvents();
        for (QWidget* panel : std::initializer_list<QWidget*>{w.picInv, w.picPlayerSpells, w.picMapEditor, w.picGUI, w.picScreen})
            EXPECT_TRUE(w.rect().contains(panel->geometry())) << panel->objectName().toStdString() << " in "
                                                               << w.width() << "x" << w.height();
    }
}

TEST_F(LayoutTest, ResizingStretchesOnlyTheChatLog)
{
    frmOrvane& w = window();
    // 1x1 and 300x200 go below the size the window accepts, and 1600x1200 goes well above it. In
    // every case only the chat log may change.
    const QSize sizes[] = {{1024, 768}, {641, 505}, {300, 200}, {1, 1}, {1600, 1200}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        w.resize(size);
        QCoreApplication::processEvents();
        // ChatLogSize is given the outer frame size, title bar and borders included, not the
        // client area.
        const QRect outer = w.frameGeometry();
        EXPECT_EQ(w.txtChat->size(), ChatLogSize(outer.width(), outer.height()));
        EXPECT_EQ(w.txtChat->pos(), QPoint(0, 384));
        EXPECT_EQ(w.picScreen->geometry(), QRect(0, 0, 512, 384));
        EXPECT_EQ(w.picGUI->geometry(), QRect(512, 0, 130, 386));
        EXPECT_EQ(w.picInv->geometry(), QRect(512, 168, 257, 219));
    }
}

TEST_F(LayoutTest, MinimizedKeepsTheLogUntilRestored)
{
    frmOrvane& w = window();
    w.resize(800, 600);
    QCoreApplication::processEvents();
    const QSize before = w.txtChat->size();
    w.setWindowState(Qt::WindowMinimized);
    // A resize while minimized must leave the log as it was; it is recomputed only on restore.
    w.resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.txtChat->size(), before);
    w.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    const QRect outer = w.frameGeometry();
    EXPECT_EQ(w.txtChat->size(), ChatLogSize(outer.width(), outer.height()));
    // 900x700 differs from 800x600, so an unchanged log here would mean the restore did not resize
    // it.
    EXPECT_NE(w.txtChat->size(), before);
}

TEST_F(LayoutTest, TheViewPaintsTheLastFrameAndNothingElse)
{
    frmOrvane& w = window();
    QImage frame(512, 384, QImage::Format_RGB32);
    frame.fill(qRgb(10, 20, 30));
    frame.setPixel(0, 0, qRgb(255, 0, 0));
    frame.setPixel(511, 383, qRgb(0, 255, 0));
    w.picScreen->ShowFrame(frame);
    // grab renders the widget as painted; converting to RGB32 lets pixels be compared with qRgb
    // values.
    QImage shown = w.picScreen->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(512, 384));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(511, 383), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(200, 100), qRgb(10, 20, 30));

    // A frame changed only in an area: the view copies that area, and keeps the rest it has
    // (which the caller's frame must hold too), whatever the caller does with its frame after.
    frame.setPixel(100, 50, qRgb(1, 2, 3));
    // Only the 32x32 area at (96,32), which holds (100,50), is copied.
    w.picScreen->ShowFrame(frame, QRect(96, 32, 32, 32));
    // Filling the caller's frame afterwards must not show, because the view keeps its own pixels.
    frame.fill(qRgb(9, 9, 9));
    shown = w.picScreen->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(100, 50), qRgb(1, 2, 3));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(200, 100), qRgb(10, 20, 30));

    // A later, smaller frame replaces the old one entirely; the rest of the view is black.
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(qRgb(200, 200, 200));
    // The 16x16 frame is drawn at the top left; (16,16), the first pixel past it, and the far
    // corner must both be black.
    w.picScreen->ShowFrame(small);
    shown = w.picScreen->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(15, 15), qRgb(200, 200, 200));
    EXPECT_EQ(shown.pixel(16, 16), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(511, 383), qRgb(0, 0, 0));
}

}  // namespace
}  // namespace orv::test
