// A picture that acts as a button: emits clicked() on a release inside it, or on Space while
// it has the keyboard focus; screen readers hear it as a button named by its words.
#pragma once

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace orv {

class PictureButton : public QLabel {
    Q_OBJECT
public:
    // Takes the keyboard focus by Tab and by click; a window that keeps the keyboard for
    // itself (the game window's panels) sets Qt::NoFocus.
    explicit PictureButton(QWidget* parent = nullptr);
    // words: what the picture says, the name a screen reader gives the button.
    PictureButton(const QImage& picture, const QString& words, QWidget* parent);

    void SetPicture(const QImage& picture) { setPixmap(QPixmap::fromImage(picture)); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The picture, and over it the focus mark while the button has the keyboard.
    void paintEvent(QPaintEvent* event) override;

private:
    bool spaceHeld_ = false;
};

// A picture that only shows words (a header, a title): screen readers read its words.
void NamePicture(QLabel* picture, const QString& words);

// The keys of a window whose buttons are pictures. Enter (Return or the keypad's Enter)
// presses the focused picture button, or else the window's main action when it has one;
// Escape presses its cancel button when it has one. Keys that a control uses itself (a list
// box's arrows, an open drop-down list) stay with the control; a held key does not repeat
// the action. Lives as long as the window.
class WindowKeys : public QObject {
    Q_OBJECT
public:
    WindowKeys(QWidget* window, PictureButton* main, PictureButton* cancel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QPointer<PictureButton> main_;
    QPointer<PictureButton> cancel_;
};

}  // namespace orv
