// The controls shared by the map editor's panel and dialogs: gold picture buttons that light
// up under the pointer, and the style sheet of labels, options, bars, boxes and lists.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include "widgets/picture_button.h"

namespace orv {

// A button drawn in the game's gold lettering, with its own look at rest, under the pointer
// and held down; emits clicked() on a left release inside it (PictureButton).
class MapButton : public PictureButton {
    Q_OBJECT
public:
    MapButton(const QString& words, const QRect& where, QWidget* parent);
    const QString& Words() const { return words_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowLook();
    QString words_;
    bool hover_ = false;
    bool held_ = false;
};

// A drop-down list with a gold arrow (a style sheet cannot draw one without a picture file).
class MapChoiceList : public QComboBox {
    Q_OBJECT
public:
    explicit MapChoiceList(QWidget* parent) : QComboBox(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The style sheet of the map editor's controls on its dark ground.
QString MapControlsStyle();
// The same look for the tooltips of a widget outside the editor's own (the game view).
QString MapToolTipStyle();

// A label in the controls' lettering at the given place, showing its text as plain text.
QLabel* AddMapLabel(QWidget* parent, const QString& text, const QRect& where);
// A scroll bar with its range and starting value, one step per unit.
QScrollBar* AddMapBar(QWidget* parent, Qt::Orientation orientation, const QRect& where, int min, int max, int value);

}  // namespace orv
