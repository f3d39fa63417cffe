// A picture that acts as a button: emits clicked() on a release inside it.
#pragma once

#include <QImage>
#include <QLabel>
#include <QMouseEvent>

namespace orv {

class PictureButton : public QLabel {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr) : QLabel(parent) {}
    PictureButton(const QImage& picture, QWidget* parent) : QLabel(parent) { SetPicture(picture); }

    void SetPicture(const QImage& picture) { setPixmap(QPixmap::fromImage(picture)); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace orv
