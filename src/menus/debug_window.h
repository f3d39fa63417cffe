// The debug window: with "-debug", one line per received message name.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include <string_view>

namespace orv {

class frmDebug : public QWidget {
    Q_OBJECT
public:
    frmDebug();
    QPlainTextEdit* txtDebug;
};

// Shows the debug window if hidden and appends "((( Processed Packet NAME )))".
void EchoReceivedMessage(std::string_view name);
// The window, if it was ever created (for tests).
frmDebug* DebugWindow();

// Appends text (and a line break when newLine is set) and puts the caret at the end.
void AppendText(QPlainTextEdit* box, const QString& text, bool newLine);

}  // namespace orv
