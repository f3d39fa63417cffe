// The chat log: coloured lines appended at the end, the focus passed on to the game view.
#include "ui/chat_log.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

#include "core/chat_palette.h"
#include "core/views.h"
#include "platform/text.h"

namespace orv {
namespace {

// A long session would otherwise make every layout of the log slower; the oldest lines go first.
constexpr int MaxChatLines = 10000;
// Lines are short in play (a few hundred characters at most), but a server may send lines as
// long as a message can be: the oldest lines also go while the log holds more than this.
constexpr int MaxChatCharacters = 4 << 20;

// Drops whole lines from the top until the log is within MaxChatCharacters; the newest line
// stays, however long.
void DropOldestBeyondCharacterCap(QTextDocument& document)
{
    int excess = document.characterCount() - MaxChatCharacters;
    if (excess <= 0) return;
    QTextBlock keep = document.firstBlock();
    while (excess > 0 && keep != document.lastBlock()) {
        excess -= keep.length();  // the line and its break
        keep = keep.next();
    }
    QTextCursor cursor(&document);
    cursor.setPosition(keep.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Hands the keyboard focus on whenever the log receives it, so typed keys reach the chat line.
class FocusForwarder : public QObject {
public:
    FocusForwarder(QObject* parent, QWidget* target) : QObject(parent), target_(target) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && target_) target_->setFocus(Qt::OtherFocusReason);
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* target_;
};

}  // namespace

bool AppendChatLine(QPlainTextEdit& log, std::string_view text, int colour)
{
    // The colour is looked up before anything is inserted, so a bad one changes nothing.
    const auto rgb = PaletteColour(colour);
    if (!rgb) return false;

    QTextDocument* document = log.document();
    // The player's selection (made to copy lines) stays while lines arrive. A copy of the
    // log's cursor follows the document's changes: lines dropped at the top shift it.
    QTextCursor selection = log.textCursor();
    const bool selecting = selection.hasSelection();
    const int endBefore = document->characterCount() - 1;
    const int anchorBefore = selection.anchor();
    const int positionBefore = selection.position();

    QTextCursor caret(document);
    caret.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(QColor::fromRgb(*rgb));
    // The break goes before the text; "\r\n" inside the text also becomes one break each.
    caret.insertText(QStringLiteral("\r\n") + ToQString(text), format);
    DropOldestBeyondCharacterCap(*document);

    if (selecting) {
        // An end of the selection at the old end of the log would have moved along with the
        // insertion: it goes back by what the other end moved (the lines dropped at the top).
        int anchor = selection.anchor();
        int position = selection.position();
        if (anchorBefore == endBefore) anchor = std::max(0, endBefore - (positionBefore - position));
        if (positionBefore == endBefore) position = std::max(0, endBefore - (anchorBefore - anchor));
        selection.setPosition(anchor);
        selection.setPosition(position, QTextCursor::KeepAnchor);
        log.setTextCursor(selection);
        if (QScrollBar* bar = log.verticalScrollBar()) bar->setValue(bar->maximum());
        return true;
    }

    // Show the end first (the newest line may be empty), then rest the caret one character
    // before the end; the view keeps the newest line in sight even if the user had scrolled up.
    log.setTextCursor(caret);
    log.ensureCursorVisible();
    const int length = document->characterCount() - 1;  // without the document's own last separator
    caret.setPosition(std::max(0, length - 1));
    log.setTextCursor(caret);
    log.ensureCursorVisible();
    if (QScrollBar* bar = log.verticalScrollBar()) bar->setValue(bar->maximum());
    return true;
}

void SetUpChatLog(QPlainTextEdit& log, QWidget* focusTarget)
{
    log.setReadOnly(true);
    log.setUndoRedoEnabled(false);
    log.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    log.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    log.document()->setMaximumBlockCount(MaxChatLines);
    log.installEventFilter(new FocusForwarder(&log, focusTarget));
}

void AddText(std::string_view text, int colour) { views::Game().AddText(text, colour); }

}  // namespace orv
