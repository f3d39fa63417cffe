// Finding text in the chat log.
#include "ui/chat_find.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>

#include "game/movement.h"
#include "platform/keyboard.h"

namespace orv {

// Searches from the log's current cursor, so a match that is already selected is stepped over and
// pressing Next again moves on to the following one.
bool FindInChatLog(QPlainTextEdit& log, const QString& text, FindDirection direction, MatchCase matchCase)
{
    // Returns before the cursor is touched, so the log's selection is kept; Find relies on this to
    // show no "not found" for an empty box.
    if (text.isEmpty()) return false;
    // Empty flags mean a forward search that ignores case.
    QTextDocument::FindFlags flags;
    if (direction == FindDirection::Previous) flags |= QTextDocument::FindBackward;
    if (matchCase == MatchCase::Match) flags |= QTextDocument::FindCaseSensitively;

    QTextDocument* document = log.document();
    QTextCursor found = document->find(text, log.textCursor(), flags);
    // Only one retry. A forward search restarts from a fresh cursor at position 0, and a backward
    // one restarts from the end. With a single "orc" in the log, a second Next fails past it and
    // the retry selects the same "orc" again, returning true.
    if (found.isNull()) {
        // Once round: from the other end of the log.
        QTextCursor from(document);
        if (direction == FindDirection::Previous) from.movePosition(QTextCursor::End);
        found = document->find(text, from, flags);
    }
    if (found.isNull()) return false;
    // Selecting the match moves the log's own cursor, so the next search continues from this
    // match.
    log.setTextCursor(found);
    log.ensureCursorVisible();
    return true;
}

// The bar is a sibling of the log, drawn over it rather than inside it. The log is held by
// reference and watched by this bar's filter, so it must outlive the bar.
ChatFindBar::ChatFindBar(QPlainTextEdit& log, QWidget* focusAfter)
    : QFrame(log.parentWidget()), log_(log), focusAfter_(focusAfter)
{
    setObjectName("findBar");
    // Lets the style sheet paint the frame's background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("QFrame#findBar { background: rgb(22, 20, 32); border: 1px solid rgb(176, 124, 56); }"
                  "QLabel, QCheckBox { color: rgb(230, 220, 200); }"
                  "QLineEdit { background: black; color: white; border: 1px solid rgb(96, 62, 28); }"
                  "QPushButton { color: rgb(230, 220, 200); background: rgb(40, 32, 48); border: 1px solid rgb(96, 62, 28); padding: 0 4px; }");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    txtFind = new QLineEdit(this);
    txtFind->setPlaceholderText("Find in the log");
    txtFind->setMinimumWidth(120);
    auto* previous = new QPushButton("Previous", this);
    auto* next = new QPushButton("Next", this);
    chkMatchCase = new QCheckBox("Match case", this);
    lblResult = new QLabel(this);
    lblResult->setMinimumWidth(56);
    auto* close = new QPushButton("x", this);
    for (QWidget* control : {static_cast<QWidget*>(previous), static_cast<QWidget*>(next),
                             static_cast<QWidget*>(chkMatchCase), static_cast<QWidget*>(close)})
        control->setFocusPolicy(Qt::NoFocus);  // the text box keeps the keyboard
    row->addWidget(txtFind);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(chkMatchCase);
    row->addWidget(lblResult);
    row->addWidget(close);
    connect(previous, &QPushButton::clicked, this, [this] { Find(FindDirection::Previous); });
    connect(next, &QPushButton::clicked, this, [this] { Find(FindDirection::Next); });
    connect(close, &QPushButton::clicked, this, [this] { Close(); });
    // Editing the text clears the result, so "not found" never stays beside text that has not been
    // searched.
    connect(txtFind, &QLineEdit::textChanged, lblResult, &QLabel::clear);
    // Two filters: the text box for keys and focus, and the log for resizes and moves.
    txtFind->installEventFilter(this);
    log_.installEventFilter(this);
    hide();
}

void ChatFindBar::Place()
{
    // Sizes the bar to its hint first, so width() is its preferred width.
    adjustSize();
    const QRect area = log_.geometry();
    // Keeps a 16-pixel gap at the log's right. For a log 641 wide at x 0 and a preferred width of
    // 400, x is 640 - 16 - 400 + 1 = 225. A log 100 wide gives a bar 84 wide, and the width never
    // goes below 0.
    const int barWidth = std::min(width(), std::max(0, area.width() - 16));
    setGeometry(area.right() - 16 - barWidth + 1, area.top() + 1, barWidth, height());
}

void ChatFindBar::Open()
{
    Place();
    show();
    // As a sibling, the bar must be raised to sit above the log.
    raise();
    txtFind->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old text lets new typing replace it.
    txtFind->selectAll();
}

void ChatFindBar::Close()
{
    hide();
    lblResult->clear();
    // Hiding the box ends its focus, which resumes the game keys; the keyboard then goes to
    // focusAfter_ when there is one.
    if (focusAfter_) focusAfter_->setFocus(Qt::OtherFocusReason);
}

bool ChatFindBar::Find(FindDirection direction)
{
    const bool found = FindInChatLog(log_, txtFind->text(), direction,
        chkMatchCase->isChecked() ? MatchCase::Match : MatchCase::Ignore);
    lblResult->setText(found || txtFind->text().isEmpty() ? QString() : QStringLiteral("not found"));
    return found;
}

bool ChatFindBar::HasKeyboard() const { return isVisible() && txtFind->hasFocus(); }

bool ChatFindBar::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden bar is not moved; Open places it anyway.
    if (watched == &log_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        if (isVisible()) Place();
    } else if (watched == txtFind && event->type() == QEvent::FocusIn) {
        // Keys held for the game are let go; while typing here none counts as held.
        ReleaseHeldKeys();
        SetGameKeysSuspended(true);
    } else if (watched == txtFind && event->type() == QEvent::FocusOut) {
        SetGameKeysSuspended(false);
    } else if (watched == txtFind && event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
            // Shift+Enter searches backward; returning true keeps the key from the line edit.
            Find(key.modifiers() & Qt::ShiftModifier ? FindDirection::Previous : FindDirection::Next);
            return true;
        }
        if (key.key() == Qt::Key_Escape) {
            Close();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace orv
