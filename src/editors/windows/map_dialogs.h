// The map editor's dialogs: warp, item, key and key-open collect the data of an attribute
// before it is painted; the properties dialog edits the map's fields that are not tiles.
// Each is modal, made when opened and discarded when closed; "Cancel" stores nothing.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <array>

#include "editors/windows/map_controls.h"
#include "ui/game_dialog.h"

namespace orv {

// The frame of the map dialogs: the dark ground with a gold edge, the controls' style.
class MapDialog : public GameDialog {
    Q_OBJECT
public:
    MapDialog(const QString& caption, QSize size, QWidget* parent);

    MapButton* cmdOk = nullptr;
    MapButton* cmdCancel = nullptr;

protected:
    // The two buttons at their places; "Ok" runs accept, which stores and closes.
    void AddButtons(const QRect& ok, const QRect& cancel);
    virtual void Ok() = 0;
};

// "Map Warp": the target map (1..1000, repaired to "1" on any other change) and position.
class frmMapWarp : public MapDialog {
    Q_OBJECT
public:
    explicit frmMapWarp(QWidget* parent = nullptr);
    QLabel* Label1;
    QLineEdit* txtMap;
    QLabel* Label2;
    QScrollBar* scrlX;
    QLabel* lblX;
    QLabel* Label3;
    QScrollBar* scrlY;
    QLabel* lblY;

protected:
    void Ok() override;
};

// "Map Item": the item lying on the tile and its value.
class frmMapItem : public MapDialog {
    Q_OBJECT
public:
    explicit frmMapItem(QWidget* parent = nullptr);
    QLabel* Label1;
    QLabel* lblName;
    QLabel* Label2;
    QScrollBar* scrlItem;
    QLabel* lblItem;
    QLabel* Label3;
    QScrollBar* scrlValue;
    QLabel* lblValue;

protected:
    void Ok() override;
};

// "Map Key": the key item a key door asks for, and whether it is taken away.
class frmMapKey : public MapDialog {
    Q_OBJECT
public:
    explicit frmMapKey(QWidget* parent = nullptr);
    QLabel* Label1;
    QLabel* lblName;
    QLabel* Label2;
    QScrollBar* scrlItem;
    QLabel* lblItem;
    QCheckBox* chkTake;

protected:
    void Ok() override;
};

// "Key Open": the position of the key tile that this tile opens.
class frmKeyOpen : public MapDialog {
    Q_OBJECT
public:
    explicit frmKeyOpen(QWidget* parent = nullptr);
    QLabel* Label1;
    QScrollBar* scrlX;
    QLabel* lblX;
    QLabel* Label2;
    QScrollBar* scrlY;
    QLabel* lblY;

protected:
    void Ok() override;
};

// "Map Properties": name, links, moral, shop, music, boot point and the five NPC slots of the
// current map. "Ok" stores them as one undo step of the editor; a number that does not fit
// its field is refused with a message box, and the dialog stays open.
class frmMapProperties : public MapDialog {
    Q_OBJECT
public:
    explicit frmMapProperties(QWidget* parent = nullptr);
    QLabel* Label1;
    QLineEdit* txtName;
    QLabel* Label2;
    QLineEdit* txtUp;
    QLabel* Label4;
    QLineEdit* txtLeft;
    QLabel* Label3;
    QLineEdit* txtDown;
    QLabel* Label5;
    QLineEdit* txtRight;
    QLabel* Label6;
    QComboBox* cmbMoral;
    QLabel* Label12;
    QComboBox* cmbShop;
    QLabel* Label10;
    QScrollBar* scrlMusic;
    QLabel* lblMusic;
    QLabel* Label7;
    QLineEdit* txtBootMap;
    QLabel* Label8;
    QLineEdit* txtBootX;
    QLabel* Label9;
    QLineEdit* txtBootY;
    QLabel* Label11;
    std::array<QComboBox*, 5> cmbNpc{};

protected:
    void Ok() override;
};

}  // namespace orv
