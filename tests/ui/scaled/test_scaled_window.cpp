// The main window shown at a scale: the frame's pixels repeated exactly, and a click anywhere
// in a shown pixel reaching the same tile as at 1x.
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalSpy>

#include "gfx/screenshot.h"
#include "ui/comfort_keys.h"
#include "../window/window_fixture.h"

namespace orv::test {
namespace {

using ScaledWindowTest = WindowTest;

int ExpectedScale()
{
    const int scale = qEnvironmentVariableIntValue("ORVANE_EXPECTED_SCALE");
    return scale > 0 ? scale : 1;
}

QImage PatternFrame()
{
    QImage frame(512, 384, QImage::Format_RGB32);
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 512; ++x) frame.setPixel(x, y, qRgb((x * 5) & 255, (y * 11) & 255, (x ^ y) & 255));
    return frame;
}

TEST_F(ScaledWindowTest, TheWindowIsShownAtTheChosenScale)
{
    EXPECT_EQ(ShownScale(), ExpectedScale());
    // Logical sizes stay the design's: the layout is the same at every scale.
    EXPECT_EQ(window().picScreen->geometry(), QRect(0, 0, 512, 384));
}

TEST_F(ScaledWindowTest, TheShownFrameIsTheFrameWithEachPixelRepeated)
{
    const int scale = ExpectedScale();
    const QImage frame = PatternFrame();
    window().picScreen->ShowFrame(frame);
    const QImage shown = window().picScreen->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(512 * scale, 384 * scale));
    QImage expected = ScaleFrame(frame, scale).convertToFormat(QImage::Format_RGB32);
    expected.setDevicePixelRatio(shown.devicePixelRatio());
    EXPECT_TRUE(shown == expected);
    // The composed frame itself is untouched.
    EXPECT_EQ(window().picScreen->Frame(), frame);
}

TEST_F(ScaledWindowTest, AClickAnywhereInAShownPixelSearchesTheSameTileAsAt1x)
{
    const int scale = ExpectedScale();
    frmOrvane& w = window();
    const struct {
        int x, y;
        const char* sent;
    } cases[] = {{0, 0, "search|0|0"}, {31, 31, "search|0|0"}, {32, 31, "search|1|0"}, {100, 50, "search|3|1"},
                 {511, 383, "search|15|11"}};
    for (const auto& c : cases) {
        // Every device pixel of the shown pixel: its logical position is x + k / scale.
        for (int k = 0; k < scale; ++k) {
            link.Clear();
            std::vector<QList<QVariant>> editor;
            QSignalSpy presses(w.picScreen, &GameScreen::mouseDown);
            const QPointF at(c.x + double(k) / scale, c.y + double(k) / scale);
            QMouseEvent press(QEvent::MouseButtonPress, at, w.picScreen->mapToGlobal(at), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w.picScreen, &press);
            EXPECT_EQ(link.Sent(), std::vector<std::string>{c.sent}) << c.x << "," << c.y << " +" << k;
            ASSERT_EQ(presses.size(), 1);
            // The map editor's painting gets the frame's pixel too.
            EXPECT_EQ(presses[0], (QList<QVariant>{1, 0, c.x, c.y}));
        }
    }
}

}  // namespace
}  // namespace orv::test
