// Picture buttons.
#include "widgets/picture_button.h"

namespace orv {

void PictureButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace orv
