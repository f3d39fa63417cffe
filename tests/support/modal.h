// Driving modal dialogs and message boxes from tests.
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace orv::test {

// While alive, polls every 10 ms for an active modal widget and hands each new one to the
// handler (read its text, click a button). A modal left open longer than the watchdog
// time is closed and counted in Stuck(), so a forgotten dialog cannot hang a test.
class ModalDriver {
public:
    using Handler = std::function<void(QWidget*)>;
    explicit ModalDriver(Handler handler, int watchdogMs = 2000);
    ~ModalDriver();

    int Seen() const { return seen_; }
    int Stuck() const { return stuck_; }

private:
    void Poll();

    Handler handler_;
    QTimer timer_;
    QWidget* current_ = nullptr;
    qint64 openedAt_ = 0;
    int watchdogMs_;
    int seen_ = 0;
    int stuck_ = 0;
};

// The text and buttons of a message box, for assertions after it closed.
struct BoxSeen {
    std::string title;
    std::string text;
    std::string shown;  // the text as the box puts it on the screen
};

// Answers every message box: records it and presses the button with the given text
// ("OK", "&Yes", "&No" ... matched without '&' and case), or the default button.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(std::string button = "OK");
    std::vector<BoxSeen> boxes;
    // Runs while a box is open, before it is answered (for checks done inside the modal).
    std::function<void()> whileOpen;

private:
    std::string button_;
    ModalDriver driver_;
};

}  // namespace orv::test
