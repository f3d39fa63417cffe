// The debug window and its echo of received message names.
#include "menus/debug_window.h"

#include <QTextCursor>

#include "platform/text.h"

namespace orv {
namespace {
// Created on the first echo and kept for the rest of the run; it has no parent, so it is a window
// of its own.
frmDebug* window = nullptr;
}

frmDebug::frmDebug()
{
    setWindowTitle("Orvane Online (Debug)");
    resize(529, 515);
    txtDebug = new QPlainTextEdit(this);
    txtDebug->setGeometry(8, 8, 513, 497);
    txtDebug->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDebug->setReadOnly(true);
}

void AppendText(QPlainTextEdit* box, const QString& text, bool newLine)
{
    QTextCursor cursor = box->textCursor();
    cursor.movePosition(QTextCursor::End);
    // Text always goes at the end, wherever the reader has put the caret, and the view scrolls to
    // it.
    cursor.insertText(newLine ? text + "\r\n" : text);
    box->setTextCursor(cursor);
    box->ensureCursorVisible();
}

void EchoReceivedMessage(std::string_view name)
{
    if (!window) window = new frmDebug;
    // A window the player closed is shown again at the next echo.
    if (!window->isVisible()) window->show();
    AppendText(window->txtDebug, "((( Processed Packet " + ToQString(name) + " )))", true);
}

frmDebug* DebugWindow() { return window; }

}  // namespace orv
