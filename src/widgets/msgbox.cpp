// Message boxes over QMessageBox.
#include "widgets/msgbox.h"

#include <QMessageBox>

#include "platform/text.h"

namespace orv {
namespace {

// The texts come from the server ("alertmsg") as well as from us: shown exactly as they are,
// never taken for markup, which QMessageBox would do by default with "<b>" or "&lt;".
int RunBox(std::string_view text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::NoIcon, ToQString(GameTitle), ToQString(text), buttons);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

}  // namespace

void ShowMessage(std::string_view text) { RunBox(text, QMessageBox::Ok); }

bool AskYesNo(std::string_view text) { return RunBox(text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes; }

}  // namespace orv
