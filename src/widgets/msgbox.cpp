// Message boxes over QMessageBox.
#include "widgets/msgbox.h"

#include <QMessageBox>

#include "platform/text.h"

namespace orv {

void ShowMessage(std::string_view text)
{
    QMessageBox box(QMessageBox::NoIcon, ToQString(GameTitle), ToQString(text), QMessageBox::Ok);
    box.exec();
}

bool AskYesNo(std::string_view text)
{
    QMessageBox box(QMessageBox::NoIcon, ToQString(GameTitle), ToQString(text), QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace orv
