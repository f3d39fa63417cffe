// Picture buttons: mouse, keyboard, focus mark and what screen readers hear.
#include "widgets/picture_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace orv {
namespace {

// A screen reader's view of a picture button: a button with its words and a press action.
class PictureButtonAccessible : public QAccessibleWidget {
public:
    // The Button role makes screen readers announce the picture as a button rather than as a
    // label.
    explicit PictureButtonAccessible(PictureButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    // Only the standard press action is offered, and doAction matches exactly that name.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        // clicked() is emitted directly here, not through a mouse event, so the enabled check is
        // made by hand.
        if (action == pressAction() && widget()->isEnabled()) emit static_cast<PictureButton*>(widget())->clicked();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Focusable follows the focus policy, so a panel button set to Qt::NoFocus is not reported
        // as focusable.
        s.focusable = widget()->focusPolicy() != Qt::NoFocus;
        return s;
    }
};

QAccessibleInterface* PictureButtonFactory(const QString& className, QObject* object)
{
    // Returning null for any other class or object leaves those to Qt's other factories and its
    // defaults.
    if (className == QLatin1String(PictureButton::staticMetaObject.className()) && object && object->isWidgetType())
        return new PictureButtonAccessible(static_cast<PictureButton*>(object));
    return nullptr;
}

void InstallAccessibleFactory()
{
    // The static is initialised once, so the factory is installed only once however many buttons
    // are built.
    static const bool installed = [] {
        QAccessible::installFactory(&PictureButtonFactory);
        return true;
    }();
    (void)installed;
}

bool IsEnter(const QKeyEvent* key)
{
    // The keypad modifier is removed so the keypad's Enter counts as plain Enter. Any other
    // modifier, such as Shift+Enter, is not taken as Enter.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

void Press(PictureButton* button)
{
    // The guards matter because main and cancel are QPointers that may already be null, and a
    // hidden or disabled button must not react to window keys.
    if (button && button->isVisible() && button->isEnabled()) emit button->clicked();
}

}  // namespace

PictureButton::PictureButton(QWidget* parent) : QLabel(parent)
{
    InstallAccessibleFactory();
    setFocusPolicy(Qt::StrongFocus);
}

PictureButton::PictureButton(const QImage& picture, const QString& words, QWidget* parent) : PictureButton(parent)
{
    SetPicture(picture);
    setAccessibleName(words);
}

// Accepting the press stops it reaching the parent. It also makes this widget the one that
// receives the matching release.
void PictureButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the button cancels the click, as it does on a push button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        // Auto-repeats are accepted but do not set the flag, so a held Space yields one click on
        // release.
        if (!event->isAutoRepeat()) spaceHeld_ = true;
        event->accept();
        return;
    }
    // Keys the button does not use go to QLabel's handling, so they can still reach the window and
    // its WindowKeys filter.
    QLabel::keyPressEvent(event);
}

void PictureButton::keyReleaseEvent(QKeyEvent* event)
{
    // Like a push button, the press happens when Space is let go.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && spaceHeld_) {
        // Cleared before the signal, so a release without a press made while focused never clicks.
        spaceHeld_ = false;
        event->accept();
        emit clicked();
        return;
    }
    QLabel::keyReleaseEvent(event);
}

void PictureButton::focusOutEvent(QFocusEvent* event)
{
    // Losing focus cancels a held Space, so letting it go elsewhere does not click. The repaint
    // removes the focus mark.
    spaceHeld_ = false;
    QLabel::focusOutEvent(event);
    update();
}

void PictureButton::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    // A lit gold line inside the picture's own frame, with a glow and a faint gold wash over
    // the ground: the lettering's colours, so the mark reads as part of the button.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Insets 7.5 on each side. For a 200x34 button the mark's rectangle is 185x19, starting at
    // (7.5, 7.5).
    const QRectF inner = QRectF(rect()).adjusted(7.5, 7.5, -7.5, -7.5);
    p.setPen(Qt::NoPen);
    // Three passes over the same rounded rectangle: a wash at alpha 22, a 4-pixel glow at alpha
    // 80, then the 1.5-pixel bright line drawn last, on top.
    p.setBrush(QColor(255, 216, 110, 22));
    p.drawRoundedRect(inner, 3, 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 216, 110, 80), 4));
    p.drawRoundedRect(inner, 3, 3);
    p.setPen(QPen(QColor(255, 236, 160), 1.5));
    p.drawRoundedRect(inner, 3, 3);
}

void NamePicture(QLabel* picture, const QString& words)
{
    // Only the name is set. The picture takes no focus and keeps its label role, so it is read but
    // never pressed.
    picture->setAccessibleName(words);
}

WindowKeys::WindowKeys(QWidget* window, PictureButton* main, PictureButton* cancel)
    : QObject(window), window_(window), main_(main), cancel_(cancel)
{
    // The filter is the window's child, so it is destroyed along with the window.
    window->installEventFilter(this);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Objects other than the window, and events other than key presses, pass through unchanged.
    if (watched != window_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    // Only keys that no control of the window took reach the window itself.
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsEnter(key)) {
        // A focused picture button wins over the main action, so Enter on Cancel presses Cancel.
        // Focus on any other kind of control falls back to main.
        auto* focused = qobject_cast<PictureButton*>(window_->focusWidget());
        PictureButton* target = focused ? focused : main_.data();
        // With neither target, Enter is not consumed and goes on as usual.
        if (!target) return QObject::eventFilter(watched, event);
        // Repeats are swallowed without acting, so holding Enter presses once.
        if (!key->isAutoRepeat()) Press(target);
        return true;
    }
    // When there is no cancel button, or it has been destroyed, Escape is not consumed.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && cancel_) {
        if (!key->isAutoRepeat()) Press(cancel_);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orv
