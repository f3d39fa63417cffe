// The chat log: every line the player reads during play, one colour per line.
#pragma once

#include <QPlainTextEdit>

#include <string_view>

namespace orv {

// Appends text as a new line at the end of the log in palette colour `colour`: the line
// break goes before the text (the log's first line stays empty), the text keeps its own
// line breaks, and the newest line is brought into view even when the log was scrolled
// up. A selection the player made stays as it was (the caret rests at the end only when
// nothing is selected). A colour outside 0..15 adds nothing and leaves the log unchanged;
// returns false then.
// The log keeps its newest 10,000 lines, and whole lines of about 4 million characters at
// most (only lines far longer than any in play reach that); the oldest go first.
bool AppendChatLine(QPlainTextEdit& log, std::string_view text, int colour);

// Makes a text view into a chat log: read-only, rich text, no focus of its own (whenever it
// gets the focus, the focus goes on to `focusTarget`).
void SetUpChatLog(QPlainTextEdit& log, QWidget* focusTarget);

// AddText for code of the windows: the line goes through the game's view, as every chat line does.
void AddText(std::string_view text, int colour);

}  // namespace orv
