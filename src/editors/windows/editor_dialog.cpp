// The editors' common frame, look and controls.
#include "editors/windows/editor_dialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>

#include <algorithm>

#include "art/menu_drawings.h"
#include "platform/text.h"

namespace orv {
namespace {

// The game window's colours: a dark violet ground, bronze edges, gold and parchment words.
const QString kStyle = R"(
QLabel { font: bold 13px 'Arial'; color: rgb(230, 214, 170); background: transparent; }
QLabel#value { color: rgb(255, 216, 110); }
QLabel#picture { background: black; border: 1px solid rgb(176, 124, 56); }
QLineEdit, QComboBox, QListWidget {
    font: bold 13px 'Arial'; color: rgb(240, 228, 196); background: rgb(10, 9, 16);
    border: 1px solid rgb(96, 62, 28); border-radius: 2px;
    selection-background-color: rgb(120, 78, 30); selection-color: white; }
QLineEdit, QComboBox { padding: 1px 5px; }
QComboBox { combobox-popup: 0; }
QLineEdit:focus, QComboBox:focus, QListWidget:focus { border: 1px solid rgb(255, 216, 110); }
QComboBox::drop-down { width: 18px; border-left: 1px solid rgb(96, 62, 28); }
QComboBox QAbstractItemView { background: rgb(10, 9, 16); color: rgb(240, 228, 196);
    border: 1px solid rgb(176, 124, 56); selection-background-color: rgb(120, 78, 30); }
QListWidget::item { padding: 1px 3px; }
QListWidget::item:selected { background: rgb(120, 78, 30); color: white; }
QGroupBox { font: bold 13px 'Arial'; color: rgb(255, 216, 110); border: 1px solid rgb(176, 124, 56);
    border-radius: 4px; margin-top: 9px; padding-top: 6px; background: rgba(0, 0, 0, 70); }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; }
QCheckBox { font: bold 13px 'Arial'; color: rgb(230, 214, 170); spacing: 6px; }
)";

// Check boxes and the lists' pop-ups keep the platform's drawing in these colours.
QPalette ControlPalette(QPalette pal)
{
    // These colours repeat kStyle's: Base is the boxes' ground in the sheet, and Highlight and
    // Button are its bronze edge and selection.
    pal.setColor(QPalette::Window, QColor(22, 20, 32));
    pal.setColor(QPalette::Base, QColor(10, 9, 16));
    pal.setColor(QPalette::AlternateBase, QColor(22, 20, 32));
    pal.setColor(QPalette::Button, QColor(120, 78, 30));
    pal.setColor(QPalette::ButtonText, QColor(255, 216, 110));
    pal.setColor(QPalette::WindowText, QColor(230, 214, 170));
    pal.setColor(QPalette::Text, QColor(240, 228, 196));
    pal.setColor(QPalette::Light, QColor(176, 124, 56));
    pal.setColor(QPalette::Midlight, QColor(150, 104, 46));
    pal.setColor(QPalette::Mid, QColor(96, 62, 28));
    pal.setColor(QPalette::Dark, QColor(48, 30, 12));
    pal.setColor(QPalette::Shadow, Qt::black);
    pal.setColor(QPalette::Highlight, QColor(176, 124, 56));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    return pal;
}

// Named copies of the sheet's gold and bronze for the parts that are painted by hand below.
const QColor kGold(255, 216, 110);
const QColor kBronzeEdge(176, 124, 56);
const QColor kBronze(120, 78, 30);
const QColor kBronzeDark(60, 38, 14);
const QColor kTrack(14, 12, 22);

// A triangle pointing in the arrow's direction, centred in the box.
void PaintArrow(QPainter& p, const QRectF& box, Qt::ArrowType arrow, const QColor& colour)
{
    // h is 22% of the shorter side. For a 16 by 16 box, h = 3.52, so a left or right arrow is
    // about 7 pixels tall and 6 wide.
    const double h = std::min(box.width(), box.height()) * 0.22;
    const QPointF c = box.center();
    QPolygonF triangle;
    switch (arrow) {
    case Qt::LeftArrow: triangle << c + QPointF(-h, 0) << c + QPointF(h * 0.7, -h) << c + QPointF(h * 0.7, h); break;
    case Qt::RightArrow: triangle << c + QPointF(h, 0) << c + QPointF(-h * 0.7, -h) << c + QPointF(-h * 0.7, h); break;
    case Qt::UpArrow: triangle << c + QPointF(0, -h) << c + QPointF(-h, h * 0.7) << c + QPointF(h, h * 0.7); break;
    // DownArrow and every other arrow type take this branch.
    default: triangle << c + QPointF(0, h) << c + QPointF(-h, -h * 0.7) << c + QPointF(h, -h * 0.7); break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(triangle);
}

// A raised bronze plate: the arrows and the handle of the scroll bars.
void PaintPlate(QPainter& p, const QRectF& r, bool pressed, bool hover)
{
    // Some styles give zero-sized arrow areas; an empty rectangle paints nothing.
    if (r.isEmpty()) return;
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    // Hover brightens the top colour by a quarter, capped at 255: 170, 118, 52 becomes 212, 147,
    // 65.
    const double lift = hover ? 1.25 : 1.0;
    fill.setColorAt(0, pressed ? kBronzeDark : QColor(std::min(255, int(170 * lift)), std::min(255, int(118 * lift)), int(52 * lift)));
    // A pressed plate reverses the gradient, dark on top and bronze below, so it looks sunk.
    fill.setColorAt(1, pressed ? kBronze : kBronzeDark);
    p.setPen(QPen(kBronzeEdge, 1));
    p.setBrush(fill);
    // The half-pixel inset keeps the one-pixel pen on whole pixels inside the rectangle.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}

// Scroll bars in bronze and gold: the platform's geometry and behaviour, the game's colours.
class BronzeScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The option carries the bar's current value and state, and subControlRect asks the
        // platform style for each part's place, so the geometry stays the platform's.
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const auto part = [&](QStyle::SubControl sc) {
            return QRectF(style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, this));
        };
        const auto pressed = [&](QStyle::SubControl sc) {
            // A part counts as pressed only while it is the active sub-control and the bar is
            // sunken, that is, held by the mouse.
            return (opt.activeSubControls & sc) && (opt.state & QStyle::State_Sunken);
        };
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        // The base class never paints, so the whole area is filled first and nothing of the
        // platform's look shows through.
        p.fillRect(rect(), kTrack);
        p.setPen(QPen(QColor(96, 62, 28), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        const bool horizontal = orientation() == Qt::Horizontal;
        const QRectF sub = part(QStyle::SC_ScrollBarSubLine), add = part(QStyle::SC_ScrollBarAddLine);
        PaintPlate(p, sub, pressed(QStyle::SC_ScrollBarSubLine), false);
        PaintArrow(p, sub, horizontal ? Qt::LeftArrow : Qt::UpArrow, kGold);
        PaintPlate(p, add, pressed(QStyle::SC_ScrollBarAddLine), false);
        PaintArrow(p, add, horizontal ? Qt::RightArrow : Qt::DownArrow, kGold);
        // The focus outline is drawn before the handle, so the handle covers it where they
        // overlap.
        if (hasFocus()) {
            p.setPen(QPen(kGold, 1));
            p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        // The handle is inset one pixel so it sits inside the track's border.
        const QRectF handle = part(QStyle::SC_ScrollBarSlider).adjusted(1, 1, -1, -1);
        PaintPlate(p, handle, isSliderDown(), underMouse());
        // Three grip lines across the handle's middle.
        p.setPen(QPen(QColor(255, 216, 110, 150), 1));
        const QPointF c = handle.center();
        for (int i = -1; i <= 1; ++i) {
            // Lines run 3 pixels apart, offset by half a pixel to stay sharp; a horizontal bar
            // gets vertical lines.
            if (horizontal) p.drawLine(c + QPointF(i * 3 + 0.5, -3), c + QPointF(i * 3 + 0.5, 3));
            else p.drawLine(c + QPointF(-3, i * 3 + 0.5), c + QPointF(3, i * 3 + 0.5));
        }
    }
};

// A drop-down list whose arrow is drawn in gold over the styled box.
class GoldArrowList : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The styled box is painted first, then the gold arrow is drawn over the style's arrow
        // area.
        QComboBox::paintEvent(event);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        PaintArrow(p, style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this),
            Qt::DownArrow, kGold);
    }
};

}  // namespace

void UseBronzeScrollBars(QAbstractScrollArea* area)
{
    // The area takes ownership of the new bars and replaces its current ones.
    area->setVerticalScrollBar(new BronzeScrollBar(Qt::Vertical, area));
    area->setHorizontalScrollBar(new BronzeScrollBar(Qt::Horizontal, area));
}

ArtButton::ArtButton(const QString& words, QWidget* parent) : QPushButton(words, parent)
{
    // Enter is the window's (EditorDialog::keyPressEvent), not the button's own.
    setAutoDefault(false);
    // WA_Hover repaints the button when the pointer enters or leaves, so the hover look in
    // paintEvent follows underMouse.
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void ArtButton::paintEvent(QPaintEvent*)
{
    // Pressed wins over hover, and hover wins over rest.
    const art::ButtonLook look = isDown() ? art::ButtonLook::Pressed
        : underMouse()                    ? art::ButtonLook::Hover
                                          : art::ButtonLook::Normal;
    QPainter p(this);
    // The picture is drawn anew at the button's current size on every paint, from the trimmed
    // words.
    p.drawImage(0, 0, art::Button(text().trimmed(), size(), look));
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 216, 110), 1, Qt::DotLine));
        // The dotted outline is inset 4 pixels; the right and bottom take one more, because
        // QRect's right and bottom edges are inclusive.
        p.drawRect(rect().adjusted(4, 4, -5, -5));
    }
}

EditorDialog::EditorDialog(const QString& caption, const QString& heading, QSize size)
{
    setObjectName("editor");
    setWindowTitle(caption);
    setFixedSize(size);
    // The palette covers what the sheet leaves to the platform: check boxes and the lists'
    // pop-ups.
    setPalette(ControlPalette(palette()));
    setStyleSheet(kStyle);
    heading_ = new QLabel(this);
    // The heading is 320 by 55, centred across and 10 down. In a 400-wide window it starts at x =
    // 40 and ends at y = 65, above HeadingBottom.
    heading_->setGeometry((size.width() - 320) / 2, 10, 320, 55);
    SetHeading(heading);
}

void EditorDialog::paintEvent(QPaintEvent*)
{
    // ground_ starts out null, so the first paint builds it. After that it is rebuilt only if the
    // size changes, which setFixedSize normally prevents.
    if (ground_.size() != size()) ground_ = art::HeaderFrame(size());
    QPainter p(this);
    p.drawImage(0, 0, ground_);
}

void EditorDialog::SetHeading(const QString& words)
{
    // The heading is a picture, so its words are also given as the accessible name.
    heading_->setPixmap(QPixmap::fromImage(art::Header(words)));
    heading_->setAccessibleName(words);
}

// Kept in a QPointer, so a button that has been deleted reads as null and Enter then presses
// nothing.
void EditorDialog::SetDefaultButton(QPushButton* button) { defaultButton_ = button; }

void EditorDialog::keyPressEvent(QKeyEvent* event)
{
    // Return or the keypad's Enter counts only with no modifier other than the keypad's own, so
    // Shift+Enter goes to QDialog.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!enter) {
        // Every other key, Escape among them, gets QDialog's handling.
        QDialog::keyPressEvent(event);
        return;
    }
    // Only keys that no control took reach the window: the focused button, or else the default.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    QPushButton* target = focused ? focused : defaultButton_.data();
    // Auto-repeat is ignored, so holding Enter clicks once. A hidden or disabled target is not
    // clicked, but the key is still accepted below, so QDialog's own Enter handling never runs.
    if (target && target->isVisible() && target->isEnabled() && !event->isAutoRepeat()) target->click();
    event->accept();
}

void EditorDialog::Centre()
{
    // Without a primary screen the window stays where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

int EditorDialog::RunModal()
{
    Centre();
    // The result is QDialog's code from exec, once the window closes.
    return exec();
}

void EditorDialog::ShowCentred()
{
    Centre();
    show();
}

QLabel* EditorDialog::AddCaption(QWidget* parent, const QString& text, const QRect& where)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(where);
    // Remembered until the next control added takes it as its name.
    caption_ = label;
    return label;
}

void EditorDialog::NameByCaption(QWidget* control)
{
    // The caption is cleared after use, so a second control added after it gets no name from it.
    if (!caption_) return;
    // Buddying passes the caption's shortcut on to the control.
    caption_->setBuddy(control);
    control->setAccessibleName(caption_->text());
    caption_ = nullptr;
}

QLabel* EditorDialog::AddValue(QWidget* parent, const QRect& where)
{
    auto* label = new QLabel(parent);
    // The object name selects the sheet's gold QLabel#value rule.
    label->setObjectName("value");
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(where);
    return label;
}

QLineEdit* EditorDialog::AddTextBox(QWidget* parent, const QRect& where)
{
    auto* box = new QLineEdit(parent);
    box->setGeometry(where);
    NameByCaption(box);
    return box;
}

QComboBox* EditorDialog::AddList(QWidget* parent, const std::vector<std::string>& entries, const QRect& where)
{
    auto* list = new GoldArrowList(parent);
    // The bronze bars go on the pop-up's view, the part that scrolls.
    UseBronzeScrollBars(list->view());
    list->setGeometry(where);
    list->setEditable(false);
    // With combobox-popup: 0 in the sheet, the pop-up is a scrolling list capped here at 14 rows.
    list->setMaxVisibleItems(14);
    for (const std::string& entry : entries) list->addItem(Shown(entry));
    // Lists start with no selection; SelectPosition chooses one later.
    list->setCurrentIndex(-1);
    NameByCaption(list);
    return list;
}

QScrollBar* EditorDialog::AddScroll(QWidget* parent, const ScrollRange& range, const QRect& where)
{
    auto* bar = new BronzeScrollBar(Qt::Horizontal, parent);
    bar->setGeometry(where);
    // The range is set before the value, so a start inside it is kept as it is; QScrollBar clamps
    // a start outside it.
    bar->setRange(range.min, range.max);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setValue(range.start);
    // The bars are the only way to set their values: they take the keyboard (arrows, Page
    // Up and Down, Home and End) like any other control.
    bar->setFocusPolicy(Qt::StrongFocus);
    NameByCaption(bar);
    return bar;
}

QGroupBox* EditorDialog::AddFrame(const QString& title, const QRect& where)
{
    // Frames always belong to the window itself, unlike the controls, whose parent may be a frame.
    auto* frame = new QGroupBox(title, this);
    frame->setGeometry(where);
    return frame;
}

ArtButton* EditorDialog::AddButton(const QString& words, const QRect& where)
{
    auto* button = new ArtButton(words, this);
    button->setGeometry(where);
    return button;
}

void EditorDialog::MirrorNumber(QScrollBar* bar, QLabel* label)
{
    // The label is set now for the current value, then follows each change. The label is the
    // connection's context, so the connection ends when the label is deleted.
    label->setText(Shown(NumberLabel(bar->value())));
    connect(bar, &QScrollBar::valueChanged, label, [label](int value) { label->setText(Shown(NumberLabel(value))); });
}

QLabel* EditorDialog::AddPicture(QWidget* parent, QPoint where)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName("picture");
    // 34 is the 32-pixel picture plus the one-pixel border on each side.
    picture->setGeometry(QRect(where, QSize(34, 34)));
    picture->setAlignment(Qt::AlignCenter);
    return picture;
}

void SelectPosition(QComboBox* list, std::optional<int> position)
{
    // No value, or a position at or past the list's count, clears the selection with -1.
    list->setCurrentIndex(position && *position < list->count() ? *position : -1);
}

std::optional<int> SelectedPosition(const QComboBox* list)
{
    const int position = list->currentIndex();
    // An index of -1, meaning no selection, becomes no value.
    return position >= 0 ? std::optional<int>(position) : std::nullopt;
}

std::string TextOf(const QLineEdit* box) { return ToGameText(box->text()); }

QString Shown(std::string_view text) { return ToQString(text); }

}  // namespace orv
