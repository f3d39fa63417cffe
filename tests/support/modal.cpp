// Modal dialog driver for tests.
#include "support/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QPushButton>

#include "support/shown_text.h"

namespace orv::test {

// The timer starts at once, but Poll only runs while the event loop is serviced, for example
// inside a modal's own exec loop.
ModalDriver::ModalDriver(Handler handler, int watchdogMs) : handler_(std::move(handler)), watchdogMs_(watchdogMs)
{
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

ModalDriver::~ModalDriver() { timer_.stop(); }

// The handler is called once for each distinct modal widget; later polls that find the same widget
// only check how long it has been open.
void ModalDriver::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
        // Clearing this lets a modal that reuses the same address later count as new.
        current_ = nullptr;
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A newly seen modal starts its watchdog clock. The early return keeps it from being judged
    // stuck on the same tick.
    if (modal != current_) {
        current_ = modal;
        openedAt_ = now;
        ++seen_;
        handler_(modal);
        return;
    }
    // With the default 2000 ms, a box first seen at time t is forced shut on the first poll after
    // t+2000.
    if (now - openedAt_ > watchdogMs_) {
        ++stuck_;
        modal->close();
        // Rejecting ends a dialog's exec() so the code that opened it can go on.
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        // If the widget is still the active modal on the next poll, it counts as newly seen and
        // goes to the handler again.
        current_ = nullptr;
    }
}

MessageBoxAnswerer::MessageBoxAnswerer(std::string button)
    : button_(std::move(button)), driver_([this](QWidget* w) {
          auto* box = qobject_cast<QMessageBox*>(w);
          // Other modals are not answered here and are left to the watchdog.
          if (!box) return;
          boxes.push_back(
              {box->windowTitle().toStdString(), box->text().toStdString(), ShownText(*box).toStdString()});
          if (whileOpen) whileOpen();
          // Ampersands and case are dropped on both sides, so "&Yes" matches a button shown as
          // "Yes".
          const QString wanted = QString::fromStdString(button_).remove('&').toLower();
          for (QAbstractButton* b : box->buttons()) {
              if (b->text().remove('&').toLower() == wanted) {
                  b->click();
                  return;
              }
          }
          // With no matching text, the default button is pressed, or the box is accepted if it has
          // none.
          if (box->defaultButton()) box->defaultButton()->click();
          else box->accept();
      })
{
}

}  // namespace orv::test
