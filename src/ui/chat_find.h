// The chat log's find bar: a small bar over the log that finds text in it.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace orv {

enum class FindDirection { Next, Previous };
enum class MatchCase { Ignore, Match };

// Selects the next (or previous) occurrence of text in the log after (before) its caret or
// selection, going round past the end (start) once; the log scrolls to it. False, and the
// log unchanged, when the text is empty or not in the log (lines dropped by the log's cap
// are gone and are not found).
bool FindInChatLog(QPlainTextEdit& log, const QString& text, FindDirection direction, MatchCase matchCase);

class ChatFindBar : public QFrame {
    Q_OBJECT
public:
    // A hidden bar over the top right corner of log, a child of log's parent; closing it hands
    // the keyboard to focusAfter.
    ChatFindBar(QPlainTextEdit& log, QWidget* focusAfter);

    // Shows the bar over the log and gives its text box the keyboard.
    void Open();
    void Close();
    // Finds the box's text in the log; says "not found" in the bar when it is not there.
    bool Find(FindDirection direction);
    // True while the bar's text box has the keyboard: typed keys are then not the game's.
    bool HasKeyboard() const;
    // Keeps the bar over the log's corner when the log moves or changes size.
    void Place();

    QLineEdit* txtFind;
    QCheckBox* chkMatchCase;
    QLabel* lblResult;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit& log_;
    QWidget* focusAfter_;
};

}  // namespace orv
