// The map-editor panel and its routing of the game view's mouse to the editor.
#include "editors/windows/map_editor_panel.h"

#include <QButtonGroup>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/map_editor_art.h"
#include "core/state.h"
#include "editors/map_editor.h"
#include "editors/map_edits.h"
#include "editors/windows/map_dialogs.h"
#include "gfx/picture_sheets.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "ui/frm_orvane.h"
#include "widgets/msgbox.h"

namespace orv {
namespace {

constexpr int kSheetWidth = 224;
// The sheet view is this tall while only a 224-pixel window of it shows; scrolling moves the view
// up inside that window.
constexpr int kSheetHeight = 8160;  // 255 rows of tiles
// Scroll-bar units moved per wheel notch.
constexpr int kWheelRows = 3;
const QRect kPalette(8, 8, 241, 225);
const QRect kChosenTile(120, 304, 32, 32);
const QColor kChosenOutline(255, 216, 110);

MapEditorPanel* thePanel = nullptr;

// Held buttons are OR-ed together, so a drag with left and right held sends both bits.
int ButtonCode(Qt::MouseButtons buttons)
{
    int code = 0;
    if (buttons & Qt::LeftButton) code |= LeftButton;
    if (buttons & Qt::RightButton) code |= RightButton;
    // The middle button has no named constant here and takes the literal bit 4.
    if (buttons & Qt::MiddleButton) code |= 4;
    return code;
}

QRadioButton* AddOption(QWidget* parent, const QString& caption, const QRect& where)
{
    auto* option = new QRadioButton(caption, parent);
    option->setGeometry(where);
    // The keyboard stays with the game view: arrow keys walk, they do not move the options.
    option->setFocusPolicy(Qt::NoFocus);
    option->setCursor(Qt::PointingHandCursor);
    return option;
}

QGroupBox* AddFrame(QWidget* parent, const QString& caption, const QRect& where)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setGeometry(where);
    frame->setFlat(false);
    return frame;
}

}  // namespace

TileSheetView::TileSheetView(QWidget* parent) : QWidget(parent)
{
    // The paint event fills every pixel it is asked for, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void TileSheetView::SetSheet(const QImage& sheet)
{
    sheet_ = sheet;
    update();
}

void TileSheetView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // Rows below the picture show nothing.
    p.fillRect(event->rect(), Qt::black);
    // Only the exposed rectangle is copied from the sheet, which keeps repaints of the tall sheet
    // cheap.
    if (!sheet_.isNull()) p.drawImage(event->rect().topLeft(), sheet_, event->rect());
    const MapEditorChoices& c = editor.MapChoices;
    // The chosen cell is framed twice: a black square on its outer pixels, then a gold one just
    // inside it, so the frame shows on both light and dark tiles.
    const QRect chosen(int(c.EditorTileX) * TileSize, int(c.EditorTileY) * TileSize, TileSize, TileSize);
    p.setPen(QPen(Qt::black, 1));
    // adjusted(0, 0, -1, -1) keeps a one-pixel outline inside the cell, since drawRect covers one
    // pixel more than the rectangle's width and height.
    p.drawRect(chosen.adjusted(0, 0, -1, -1));
    p.setPen(QPen(kChosenOutline, 1));
    p.drawRect(chosen.adjusted(1, 1, -2, -2));
}

void TileSheetView::mousePressEvent(QMouseEvent* event)
{
    // A press sends the button that caused it, while a move sends every button held; floor keeps
    // points left of or above the sheet negative instead of rounding them to 0.
    emit choose(ButtonCode(event->button()), int(std::floor(event->position().x())), int(std::floor(event->position().y())));
    event->accept();
}

void TileSheetView::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held the sheet keeps the pointer, also beyond its edges.
    emit choose(ButtonCode(event->buttons()), int(std::floor(event->position().x())), int(std::floor(event->position().y())));
    event->accept();
}

void TileSheetView::wheelEvent(QWheelEvent* event)
{
    // One notch is 120 units, so finer wheel deltas below that divide to 0 and are dropped.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) emit wheelSteps(steps);
    event->accept();
}

MapEditorPanel::MapEditorPanel(QWidget* picMapEditor) : QWidget(picMapEditor)
{
    setGeometry(0, 0, picMapEditor->width(), picMapEditor->height());
    setStyleSheet(MapControlsStyle());
    // The background is drawn once here and only copied in paintEvent.
    background_ = art::MapEditorPanelPicture(size(), {kPalette, kChosenTile}, 378);

    picBack = new QWidget(this);
    // picBack is a fixed 224x224 window; the tall sheet view inside it is clipped to that window.
    picBack->setGeometry(8, 8, 224, 224);
    picBackSelect = new TileSheetView(picBack);
    picBackSelect->setGeometry(0, 0, kSheetWidth, kSheetHeight);
    // The bar counts rows of the sheet from 0 to 255.
    scrlPicture = AddMapBar(this, Qt::Vertical, {232, 8, 17, 225}, 0, 255, 0);
    // This replaces the page step of 15 that AddMapBar worked out for 0..255.
    scrlPicture->setPageStep(7);  // one palette of rows
    scrlPicture->setFocusPolicy(Qt::NoFocus);

    fraLayers = AddFrame(this, "Layers", {8, 240, 97, 137});
    optGround = AddOption(fraLayers, "Ground", {8, 24, 81, 17});
    optMask = AddOption(fraLayers, "Mask", {8, 40, 81, 17});
    optAnim = AddOption(fraLayers, "Animation", {8, 56, 81, 17});
    optFringe = AddOption(fraLayers, "Fringe", {8, 72, 81, 17});
    cmdClear = new MapButton("Clear", {8, 96, 81, 18}, fraLayers);

    // Both frames take the same place; optLayers shows one and hides the other, and the attributes
    // frame starts hidden.
    fraAttribs = AddFrame(this, "Attributes", {8, 240, 97, 137});
    optBlocked = AddOption(fraAttribs, "Blocked", {8, 16, 81, 17});
    optWarp = AddOption(fraAttribs, "Warp", {8, 32, 81, 17});
    optItem = AddOption(fraAttribs, "Item", {8, 48, 81, 18});
    optNpcAvoid = AddOption(fraAttribs, "Npc Avoid", {8, 64, 81, 18});
    optKey = AddOption(fraAttribs, "Key", {8, 80, 81, 18});
    optKeyOpen = AddOption(fraAttribs, "Key Open", {8, 96, 81, 16});
    cmdClear2 = new MapButton("Clear", {8, 112, 81, 18}, fraAttribs);
    fraAttribs->hide();

    optLayers = AddOption(this, "Layers", {120, 248, 105, 17});
    optAttribs = AddOption(this, "Attributes", {120, 264, 105, 17});
    // Explicit groups: a panel's own options would otherwise count the frames' options among
    // their siblings.
    for (const auto& options : {std::vector<QRadioButton*>{optGround, optMask, optAnim, optFringe},
             std::vector<QRadioButton*>{optBlocked, optWarp, optItem, optNpcAvoid, optKey, optKeyOpen},
             std::vector<QRadioButton*>{optLayers, optAttribs}}) {
        // A QButtonGroup is exclusive by default, so exactly one option in each group stays
        // checked.
        auto* group = new QButtonGroup(this);
        for (QRadioButton* option : options) group->addButton(option);
    }
    lblTile = AddMapLabel(this, "", {120, 283, 129, 17});
    picSelect = new QLabel(this);
    picSelect->setGeometry(kChosenTile);
    cmdProperties = new MapButton("Properties", {160, 304, 89, 33}, this);
    cmdUndo = new MapButton("Undo", {120, 346, 62, 22}, this);
    cmdRedo = new MapButton("Redo", {187, 346, 62, 22}, this);
    cmdSend = new MapButton("Send", {8, 384, 113, 33}, this);
    cmdCancel = new MapButton("Cancel", {136, 384, 113, 33}, this);
    // The keyboard stays with the game view here too: the panel's buttons take no focus.
    for (MapButton* button : {cmdClear, cmdClear2, cmdProperties, cmdUndo, cmdRedo, cmdSend, cmdCancel})
        button->setFocusPolicy(Qt::NoFocus);
    cmdUndo->setToolTip("Undo the last change (Ctrl+Z)");
    cmdRedo->setToolTip("Redo the change undone last (Ctrl+Y or Ctrl+Shift+Z)");
    cmdSend->setToolTip("Send the map to the server");
    cmdCancel->setToolTip("Throw the changes away");

    // Choosing and scrolling the tile sheet.
    connect(picBackSelect, &TileSheetView::choose, this, [this](int buttons, int x, int y) {
        const QImage& sheet = picBackSelect->Sheet();
        // The grid comes from the sheet's real size, so a missing or smaller picture limits which
        // tiles can be chosen.
        MapEditorChooseTile(buttons, x, y, TileSheetGrid(sheet.width(), sheet.height()));
        ShowChosenTile();
    });
    connect(picBackSelect, &TileSheetView::wheelSteps, this,
        [this](int steps) { scrlPicture->setValue(scrlPicture->value() - steps * kWheelRows); });
    // MapEditorTileScroll turns a row value into the sheet view's vertical offset.
    connect(scrlPicture, &QScrollBar::valueChanged, this, [this](int value) { picBackSelect->move(0, MapEditorTileScroll(value)); });

    // The two option groups; the four attributes with data ask for it on every click.
    const auto layerOption = [this](QRadioButton* option, EditorLayer layer) {
        connect(option, &QRadioButton::toggled, this, [layer](bool on) {
            // toggled(false) on the option being left writes nothing; only the newly checked
            // option sets the layer.
            if (on) editor.MapChoices.Layer = layer;
        });
    };
    layerOption(optGround, EditorLayer::Ground);
    layerOption(optMask, EditorLayer::Mask);
    layerOption(optAnim, EditorLayer::Anim);
    layerOption(optFringe, EditorLayer::Fringe);
    const auto attributeOption = [this](QRadioButton* option, TileType type, bool asks) {
        connect(option, &QRadioButton::toggled, this, [type](bool on) {
            // Only the newly checked option writes its attribute.
            if (on) editor.MapChoices.Attribute = type;
        });
        // clicked also fires on an option already checked, so clicking warp, item, key or key open
        // again asks for its data again; toggled fires only when the check changes.
        if (asks) connect(option, &QRadioButton::clicked, this, [this, type] { OpenAttributeDialog(type); });
    };
    attributeOption(optBlocked, TileBlocked, false);
    attributeOption(optWarp, TileWarp, true);
    attributeOption(optItem, TileItem, true);
    attributeOption(optNpcAvoid, TileNpcAvoid, false);
    attributeOption(optKey, TileKey, true);
    attributeOption(optKeyOpen, TileKeyOpen, true);
    connect(optLayers, &QRadioButton::toggled, this, [this](bool on) {
        // Only optLayers is connected: as the group is exclusive, choosing Attributes unchecks
        // Layers and this same handler switches the mode and the frames.
        editor.MapChoices.Mode = on ? EditorMode::Layers : EditorMode::Attributes;
        fraLayers->setVisible(on);
        fraAttribs->setVisible(!on);
    });

    connect(cmdClear, &PictureButton::clicked, this, [this] {
        // AskYesNo is passed on as the way to ask before clearing; the history buttons are
        // refreshed afterwards.
        MapEditorClearLayer(AskYesNo);
        RefreshHistory();
    });
    connect(cmdClear2, &PictureButton::clicked, this, [this] {
        MapEditorClearAttribs(AskYesNo);
        RefreshHistory();
    });
    connect(cmdProperties, &PictureButton::clicked, this, [this] { OpenProperties(); });
    connect(cmdSend, &PictureButton::clicked, this, [this] {
        // The panel closes right after sending, as it does after cancelling.
        MapEditorSend();
        Close();
    });
    connect(cmdCancel, &PictureButton::clicked, this, [this] {
        MapEditorCancel();
        Close();
    });
    const auto undo = [this] {
        MapEditorUndo();
        RefreshHistory();
    };
    const auto redo = [this] {
        MapEditorRedo();
        RefreshHistory();
    };
    connect(cmdUndo, &PictureButton::clicked, this, undo);
    connect(cmdRedo, &PictureButton::clicked, this, redo);
    // Window-wide while the panel is shown: a hidden panel's shortcuts do not fire.
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::Undo)}) {
        auto* shortcut = new QShortcut(keys, this, undo);
        // WindowShortcut makes the keys work wherever the focus is in the window, including the
        // game view.
        shortcut->setContext(Qt::WindowShortcut);
    }
    // Redo answers to both Ctrl+Shift+Z and Ctrl+Y.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        auto* shortcut = new QShortcut(keys, this, redo);
        shortcut->setContext(Qt::WindowShortcut);
    }

    // The game view: presses and drags paint; the tooltip tells what lies under the pointer.
    GameScreen* screen = GameWindow().picScreen;
    // The tooltips of the game view take the editor's colours (their style comes from the view).
    screen->setStyleSheet(screen->styleSheet() + MapToolTipStyle());
    connect(screen, &GameScreen::mouseDown, this, [this](int button, int shift, int x, int y) {
        // Every press may add an undo step, so the history buttons are refreshed each time.
        MapEditorMouse(MouseAction::Down, button, shift, x, y);
        RefreshHistory();
        lastTip_.clear();  // a press hides the tooltip; show it again, with what the press changed
        ShowTileTip(x, y);
    });
    connect(screen, &GameScreen::mouseMove, this, [this](int buttons, int shift, int x, int y) {
        MapEditorMouse(MouseAction::Move, buttons, shift, x, y);
        // A move with no button held only hovers and changes nothing, so the history is refreshed
        // only on drags.
        if (buttons != 0) RefreshHistory();
        ShowTileTip(x, y);
    });
}

void MapEditorPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The panel's only drawing is the prepared background picture.
    p.drawImage(0, 0, background_);
}

void MapEditorPanel::Open()
{
    // The sheet is read from disk on every opening, so a changed tiles file shows the next time
    // the panel opens.
    picBackSelect->SetSheet(QImage(ToQString(AppPath(TilesFile))));
    ShowChoices();
    RefreshHistory();
    lastTip_.clear();
    // Mouse tracking sends moves with no button held, which the tooltips need; Close turns it off
    // again.
    GameWindow().picScreen->setMouseTracking(true);
    QWidget* frame = parentWidget();
    // The panel fills its parent frame, so the frame is what is shown and raised.
    frame->show();
    frame->raise();
}

void MapEditorPanel::Close()
{
    parentWidget()->hide();
    GameWindow().picScreen->setMouseTracking(false);
    QToolTip::hideText();
    lastTip_.clear();
}

void MapEditorPanel::CloseForArrivedMap()
{
    if (warp_) warp_->reject();
    if (properties_) properties_->reject();
    // The editor's history is ended before the panel closes.
    MapEditorEndHistory();
    Close();
}

void MapEditorPanel::KeepOnChangedMap()
{
    if (properties_) properties_->reject();
    // The panel stays open; only the history buttons are brought up to date.
    RefreshHistory();
}

void MapEditorPanel::ShowChoices()
{
    // setChecked below fires the toggled handlers, which write into editor.MapChoices; the copy is
    // written back at the end so the stored choices come out as they were.
    const MapEditorChoices c = editor.MapChoices;  // the toggles below write it back
    (c.Mode == EditorMode::Layers ? optLayers : optAttribs)->setChecked(true);
    // The frames are set by hand too, because setChecked on an option already checked fires no
    // toggled signal.
    fraLayers->setVisible(c.Mode == EditorMode::Layers);
    fraAttribs->setVisible(c.Mode == EditorMode::Attributes);
    QRadioButton* layers[] = {optGround, optMask, optAnim, optFringe};
    // This indexing needs EditorLayer's values to run 0 to 3 in the order of this array.
    layers[static_cast<int>(c.Layer)]->setChecked(true);
    QRadioButton* attributes[] = {optBlocked, optWarp, optItem, optNpcAvoid, optKey, optKeyOpen};
    // An attribute outside Blocked..KeyOpen is shown as the nearest end; the array needs those
    // tile types to be consecutive and in this order.
    const int attribute = std::clamp<int>(c.Attribute, TileBlocked, TileKeyOpen);
    // setChecked emits no clicked, so restoring an attribute never opens its dialog.
    attributes[attribute - TileBlocked]->setChecked(true);
    scrlPicture->setValue(c.TileScroll);
    // The sheet is moved here as well, since setValue fires valueChanged only when the value
    // changes.
    picBackSelect->move(0, MapEditorTileScroll(c.TileScroll));
    editor.MapChoices = c;
    ShowChosenTile();
}

void MapEditorPanel::ShowChosenTile()
{
    const MapEditorChoices& c = editor.MapChoices;
    QImage block(TileSize, TileSize, QImage::Format_RGB32);
    // A black block is shown when the sheet is missing.
    block.fill(Qt::black);
    const QImage& sheet = picBackSelect->Sheet();
    if (!sheet.isNull()) {
        QPainter p(&block);
        p.drawImage(QPoint(0, 0), sheet, QRect(int(c.EditorTileX) * TileSize, int(c.EditorTileY) * TileSize, TileSize, TileSize));
    }
    picSelect->setPixmap(QPixmap::fromImage(block));
    lblTile->setText(QString("Tile %1").arg(ChosenTileNumber(c)));
    // Repainting the sheet moves its gold frame to the new choice.
    picBackSelect->update();
}

void MapEditorPanel::RefreshHistory()
{
    // Both buttons are off outside the editor, whatever the history holds.
    cmdUndo->setEnabled(editor.InEditor && MapEditorHistory().canUndo());
    cmdRedo->setEnabled(editor.InEditor && MapEditorHistory().canRedo());
}

void MapEditorPanel::ShowTileTip(int x, int y)
{
    if (!editor.InEditor) return;
    const QString text = ToQString(MapEditorTileInfo(x, y));
    // An unchanged tip is skipped while it is visible, or when it is empty; clearing lastTip_
    // forces the next call to show it again.
    if (text == lastTip_ && (text.isEmpty() || QToolTip::isVisible())) return;
    lastTip_ = text;
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // No rectangle to leave: the tip changes with each tile here, and the view's Leave hides it.
    GameScreen* screen = GameWindow().picScreen;
    // The tip is placed down and to the right of the pointer, in screen coordinates.
    QToolTip::showText(screen->mapToGlobal(QPoint(x + 14, y + 18)), text, screen);
}

void MapEditorPanel::OpenAttributeDialog(int attribute)
{
    QWidget* window = &GameWindow();
    // Blocked and Npc Avoid carry no data and fall to default, opening no dialog.
    switch (attribute) {
    case TileWarp: {
        frmMapWarp dialog(window);
        warp_ = &dialog;
        dialog.RunModal();
        break;
    }
    case TileItem: {
        frmMapItem dialog(window);
        dialog.RunModal();
        break;
    }
    case TileKey: {
        frmMapKey dialog(window);
        dialog.RunModal();
        break;
    }
    case TileKeyOpen: {
        frmKeyOpen dialog(window);
        dialog.RunModal();
        break;
    }
    default: break;
    }
}

void MapEditorPanel::OpenProperties()
{
    frmMapProperties dialog(&GameWindow());
    properties_ = &dialog;
    dialog.RunModal();
    // The properties may have added an undo step, so the history buttons are refreshed.
    RefreshHistory();
}

MapEditorPanel& MapEditor()
{
    // The panel is made on the first call and kept for every later one.
    if (!thePanel) thePanel = new MapEditorPanel(GameWindow().picMapEditor);  // lives with the window
    return *thePanel;
}

void OpenMapEditorPanel() { MapEditor().Open(); }

void CloseMapEditorForArrivedMap() { MapEditor().CloseForArrivedMap(); }
void KeepMapEditorOnChangedMap() { MapEditor().KeepOnChangedMap(); }

}  // namespace orv
