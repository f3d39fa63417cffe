// The map-editor panel picMapEditor: the tile palette with its scroll bar, the layer and
// attribute options, the chosen tile, and the Properties, Send and Cancel buttons, beside the
// game view whose clicks paint the map.
#pragma once

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QWidget>

#include "editors/windows/map_controls.h"
#include "editors/windows/map_dialogs.h"

namespace orv {

// picBackSelect: the whole tile sheet, 7 x 255 tiles, moved up and down inside the palette.
// Presses and moves with the buttons held choose the tile; the chosen tile is outlined.
class TileSheetView : public QWidget {
    Q_OBJECT
public:
    explicit TileSheetView(QWidget* parent);
    void SetSheet(const QImage& sheet);
    const QImage& Sheet() const { return sheet_; }

signals:
    // Button codes as the game view's (1 left, 2 right, 4 middle, or-ed); x, y in pixels of
    // the whole sheet.
    void choose(int buttons, int x, int y);
    void wheelSteps(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QImage sheet_;
};

class MapEditorPanel : public QWidget {
    Q_OBJECT
public:
    // Fills the window's picMapEditor and listens to its game view.
    explicit MapEditorPanel(QWidget* picMapEditor);

    QWidget* picBack;
    TileSheetView* picBackSelect;
    QScrollBar* scrlPicture;
    QGroupBox* fraLayers;
    QRadioButton* optGround;
    QRadioButton* optMask;
    QRadioButton* optAnim;
    QRadioButton* optFringe;
    MapButton* cmdClear;
    QGroupBox* fraAttribs;
    QRadioButton* optBlocked;
    QRadioButton* optWarp;
    QRadioButton* optItem;
    QRadioButton* optNpcAvoid;
    QRadioButton* optKey;
    QRadioButton* optKeyOpen;
    MapButton* cmdClear2;
    QRadioButton* optLayers;
    QRadioButton* optAttribs;
    QLabel* picSelect;
    MapButton* cmdProperties;
    MapButton* cmdSend;
    MapButton* cmdCancel;
    // Beyond the classic panel: the chosen tile's number, and undo and redo by mouse.
    QLabel* lblTile;
    MapButton* cmdUndo;
    MapButton* cmdRedo;

    // The rest of MapEditorInit: the sheet loaded anew, the controls showing the choices that
    // were kept, the panel shown over the side column.
    void Open();
    // Hidden, with the game view's tooltip gone (Send, Cancel, a map that arrived).
    void Close();
    // A map arrived: the warp and properties dialogs close without storing, the panel hides.
    void CloseForArrivedMap();
    // A map from the cache became current: the panel stays; the properties dialog, which
    // shows the map left behind, closes without storing.
    void KeepOnChangedMap();

    // The dialogs open now, for the map's arrival (and tests).
    frmMapWarp* OpenWarpDialog() const { return warp_; }
    frmMapProperties* OpenPropertiesDialog() const { return properties_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowChoices();
    void ShowChosenTile();
    void RefreshHistory();
    void ShowTileTip(int x, int y);
    void OpenAttributeDialog(int attribute);
    void OpenProperties();

    QImage background_;
    QPointer<frmMapWarp> warp_;
    QPointer<frmMapProperties> properties_;
    QString lastTip_;
};

// The panel of the main window, made on first use.
MapEditorPanel& MapEditor();

// The editor view's two hooks.
void OpenMapEditorPanel();
void CloseMapEditorForArrivedMap();
void KeepMapEditorOnChangedMap();

}  // namespace orv
