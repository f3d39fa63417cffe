// The map editor's shared controls.
#include "editors/windows/map_controls.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "art/menu_drawings.h"

namespace orv {

// The words are also the accessible name, since the button shows only a picture; ShowLook runs
// here so the button has its picture before it is first shown.
MapButton::MapButton(const QString& words, const QRect& where, QWidget* parent) : PictureButton(parent), words_(words)
{
    setGeometry(where);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(words);
    ShowLook();
}

void MapButton::ShowLook()
{
    // Held wins over hover, and hover shows only while enabled, so a press shows as pressed even
    // if the pointer also lies over the button.
    art::ButtonLook look = art::ButtonLook::Normal;
    if (held_) look = art::ButtonLook::Pressed;
    else if (hover_ && isEnabled()) look = art::ButtonLook::Hover;
    QImage picture = art::Button(words_, size(), look);
    // A button that cannot be used now is shown faded.
    if (!isEnabled()) {
        // Passing through grayscale drops all colour; the second conversion brings the faded
        // picture back to a 32-bit format before it is handed to SetPicture.
        QImage faded = picture.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
        picture = faded;
    }
    SetPicture(picture);
}

void MapButton::enterEvent(QEnterEvent* event)
{
    hover_ = true;
    ShowLook();
    PictureButton::enterEvent(event);
}

void MapButton::leaveEvent(QEvent* event)
{
    // Clearing held_ as the pointer leaves means a press dragged off the button shows the resting
    // look, not a pressed one.
    hover_ = false;
    held_ = false;
    ShowLook();
    PictureButton::leaveEvent(event);
}

void MapButton::mousePressEvent(QMouseEvent* event)
{
    // Only the left button shows the pressed look; other buttons still reach PictureButton
    // unchanged.
    if (event->button() == Qt::LeftButton) {
        held_ = true;
        ShowLook();
    }
    PictureButton::mousePressEvent(event);
}

void MapButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Any button's release ends the pressed look, whichever button started it.
    held_ = false;
    ShowLook();
    PictureButton::mouseReleaseEvent(event);
}

void MapButton::changeEvent(QEvent* event)
{
    // Redrawing on EnabledChange keeps the faded look in step with setEnabled, as when the undo
    // and redo buttons are switched on and off.
    if (event->type() == QEvent::EnabledChange) ShowLook();
    PictureButton::changeEvent(event);
}

void MapChoiceList::paintEvent(QPaintEvent* event)
{
    // The combo box is drawn first, so the arrow lands on top of the drop-down area that the style
    // sheet leaves without an arrow image.
    QComboBox::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The centre sits 9.5 pixels from the right edge, inside the 16-pixel drop-down part; the
    // three points make a downward triangle 9 wide and 5 high.
    const QPointF centre(width() - 9.5, height() / 2.0 + 1);
    QPainterPath arrow;
    arrow.moveTo(centre + QPointF(-4.5, -2.5));
    arrow.lineTo(centre + QPointF(4.5, -2.5));
    arrow.lineTo(centre + QPointF(0, 2.5));
    arrow.closeSubpath();
    // Gold while usable, a dull brown-grey when disabled.
    p.fillPath(arrow, isEnabled() ? QColor(236, 190, 84) : QColor(110, 100, 90));
}

QString MapToolTipStyle()
{
    // Also appended to the end of MapControlsStyle, so the editor's own widgets and the game view
    // share one tooltip look.
    return "QToolTip { font: 12px 'Arial'; color: rgb(255, 240, 200); background: rgb(16, 14, 26);"
           " border: 1px solid rgb(176, 124, 56); padding: 2px; }";
}

QString MapControlsStyle()
{
    // Parchment letters on the dark ground; bronze edges, gold where something is chosen.
    return "QLabel, QRadioButton, QCheckBox { font: bold 12px 'Arial'; color: rgb(236, 214, 160); background: transparent; }"
           "QRadioButton:hover, QCheckBox:hover { color: rgb(255, 236, 180); }"
           "QRadioButton::indicator, QCheckBox::indicator { width: 11px; height: 11px; }"
           "QRadioButton::indicator { border: 1px solid rgb(176, 124, 56); border-radius: 6px; background: rgb(10, 9, 16); }"
           "QRadioButton::indicator:checked { background: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.4, fy: 0.4,"
           " stop: 0 rgb(255, 246, 196), stop: 0.45 rgb(236, 190, 84), stop: 0.6 rgb(150, 90, 28), stop: 0.61 rgb(10, 9, 16)); }"
           "QCheckBox::indicator { border: 1px solid rgb(176, 124, 56); background: rgb(10, 9, 16); }"
           "QCheckBox::indicator:checked { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,"
           " stop: 0 rgb(255, 246, 196), stop: 0.5 rgb(236, 190, 84), stop: 1 rgb(150, 90, 28)); }"
           "QGroupBox { font: bold 12px 'Arial'; color: rgb(246, 204, 96); border: 1px solid rgb(120, 82, 36);"
           " border-radius: 2px; margin-top: 7px; background: rgba(0, 0, 0, 70); }"
           "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 7px; padding: 0 3px; }"
           "QLineEdit { font: bold 12px 'Arial'; color: rgb(255, 240, 200); background: rgb(10, 9, 16);"
           " border: 1px solid rgb(176, 124, 56); padding: 0 4px; selection-background-color: rgb(150, 90, 28); }"
           "QLineEdit:focus { border: 1px solid rgb(255, 216, 110); }"
           "QComboBox { font: bold 12px 'Arial'; color: rgb(255, 240, 200); background: rgb(10, 9, 16);"
           " border: 1px solid rgb(176, 124, 56); padding: 0 4px; }"
           "QComboBox:focus { border: 1px solid rgb(255, 216, 110); }"
           "QComboBox::drop-down { border-left: 1px solid rgb(120, 82, 36); width: 16px; }"
           "QComboBox::down-arrow { image: none; width: 0; height: 0; }"
           "QComboBox QAbstractItemView { font: bold 12px 'Arial'; color: rgb(255, 240, 200); background: rgb(16, 14, 26);"
           " border: 1px solid rgb(176, 124, 56); selection-background-color: rgb(120, 70, 24); }"
           "QScrollBar { background: rgb(10, 9, 16); border: 1px solid rgb(96, 62, 28); margin: 0; }"
           "QScrollBar::handle { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 rgb(236, 190, 84),"
           " stop: 1 rgb(150, 90, 28)); border: 1px solid rgb(60, 38, 14); border-radius: 2px; }"
           "QScrollBar::handle:hover { background: rgb(255, 216, 110); }"
           "QScrollBar::handle:vertical { min-height: 18px; }"
           "QScrollBar::handle:horizontal { min-width: 18px; }"
           "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
           "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
        + MapToolTipStyle();
}

QLabel* AddMapLabel(QWidget* parent, const QString& text, const QRect& where)
{
    auto* label = new QLabel(parent);
    // Plain text means a name containing tags is shown as typed and never read as rich text.
    label->setTextFormat(Qt::PlainText);  // item names come from the server: never markup
    label->setText(text);
    label->setGeometry(where);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setIndent(3);  // clear of the bar or frame just before it
    return label;
}

QScrollBar* AddMapBar(QWidget* parent, Qt::Orientation orientation, const QRect& where, int min, int max, int value)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setGeometry(where);
    // The range is set before the value so a start outside the old default range is kept rather
    // than clamped early.
    bar->setRange(min, max);
    bar->setSingleStep(1);
    // A page is about a sixteenth of the range, so the long bars still move in a few clicks.
    bar->setPageStep(std::max(1, (max - min) / 16));
    bar->setValue(value);
    return bar;
}

}  // namespace orv
