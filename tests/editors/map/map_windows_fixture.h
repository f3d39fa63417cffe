// Shared pieces of the map editor's window tests: the real windows' views, a small tile
// sheet beside the executable, and mouse events with the buttons held.
#pragma once

#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <functional>

#include "core/views.h"
#include "editors/windows/map_editor_panel.h"
#include "maps/map_fixture.h"
#include "map_editor_fixture.h"
#include "support/window_views.h"
#include "ui/frm_orvane.h"

namespace orv::test {

// A left click at a point of a widget: a radio button's circle, a map cell.
inline void ClickAt(QWidget* w, QPoint at = {8, 8}) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at); }

// The colour of tile n of the test sheet: every tile differs from every other.
inline QRgb TileColour(int n) { return qRgb(n % 256, 255 - n % 256, 40 + n / 256 * 50); }

// A sheet of 7 x 20 tiles, each filled with its own colour.
inline QImage TestSheet()
{
    QImage sheet(7 * 32, 20 * 32, QImage::Format_RGB32);
    for (int n = 0; n < 7 * 20; ++n)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) sheet.setPixel(n % 7 * 32 + x, n / 7 * 32 + y, TileColour(n));
    return sheet;
}

// A press, a move or a release with exactly these buttons held, x and y in the widget.
inline void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(w, &event);
}

// Runs after the current event: a click that opens a modal dialog must not run inside the
// modal driver's own timer.
inline void Later(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

// The editor opened by "editmap" on the real windows, with the test sheet as "tiles.bmp".
class WindowFixture : public EditorFixture {
protected:
    void SetUp() override
    {
        folder_ = std::make_unique<AppFolder>();
        TestSheet().save(QString::fromStdString(folder_->Path("tiles.bmp")), "BMP");
        EditorFixture::SetUp();
        InstallWindowViews();
        // Wide enough for the panel, which reaches beyond the window's design width.
        GameWindow().resize(800, 600);
        GameWindow().show();
        Open();
    }
    void TearDown() override
    {
        if (editor.InEditor) MapEditorCancel();
        MapEditor().Close();
        GameWindow().hide();
        views::Install({});
        EditorFixture::TearDown();
        folder_.reset();
    }
    static MapEditorPanel& Panel() { return MapEditor(); }

private:
    std::unique_ptr<AppFolder> folder_;
};

}  // namespace orv::test
