// The chat log: lines, their colours and the scrolling, through the received chat messages.
#include <QScrollBar>
#include <QTextBlock>

#include "core/chat_palette.h"
#include "dispatch/dispatch.h"
#include "protocol/wire.h"
#include "support/feed.h"
#include "ui/chat_log.h"
#include "window_fixture.h"

namespace orv::test {
namespace {

using ChatLogTest = WindowTest;

// The log's lines, each run written as text{palette number}: "" for an empty line.
std::vector<std::string> Lines()
{
    // Each block is one line and each fragment a run of one format; its foreground colour is
    // mapped back to a palette number, -1 if none matches, the last match winning.
    std::vector<std::string> lines;
    const QTextDocument* document = GameWindow().txtChat->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        std::string line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QRgb colour = fragment.charFormat().foreground().color().rgb();
            int number = -1;
            for (int i = 0; i < ChatColourCount; ++i)
                if (ChatPalette[static_cast<std::size_t>(i)] == colour) number = i;
            line += fragment.text().toStdString() + "{" + std::to_string(number) + "}";
        }
        lines.push_back(line);
    }
    return lines;
}

// Each case clears the log and feeds the whole message through HandleData; the colour field reads
// like a number with leading blanks skipped, trailing letters ignored and halves rounded to even,
// and anything outside 0 to 15 adds no line.
TEST_F(ChatLogTest, ChatMessagesAddTheirLineInTheirColour)
{
    struct Case {
        const char* name;
        std::vector<std::string> message;
        std::vector<std::string> lines;  // the whole log afterwards
    };
    const std::vector<std::string> unchanged{""};
    const Case table[] = {
        {"a palette number", {"mapmsg", "Hello", "14"}, {"", "Hello{14}"}},
        {"letters only read as 0", {"mapmsg", "Hello", "abc"}, {"", "Hello{0}"}},
        {"above the palette", {"mapmsg", "Hello", "16"}, unchanged},
        {"below the palette", {"mapmsg", "Hello", "-1"}, unchanged},
        {"too large for 16 bits", {"mapmsg", "Hello", "70000"}, unchanged},
        {"a half rounds to even, down", {"mapmsg", "Hello", "4.5"}, {"", "Hello{4}"}},
        {"a half rounds to even, up", {"mapmsg", "Hello", "5.5"}, {"", "Hello{6}"}},
        {"leading blanks and trailing letters", {"mapmsg", "Hello", "  12px"}, {"", "Hello{12}"}},
        {"no colour field", {"mapmsg", "Hello"}, unchanged},
        {"no fields", {"mapmsg"}, unchanged},
        {"an empty text adds an empty line", {"mapmsg", "", "3"}, {"", ""}},
        {"the text's own breaks", {"saymsg", "one\r\ntwo\r\nthree", "9"}, {"", "one{9}", "two{9}", "three{9}"}},
        {"saymsg", {"saymsg", "a: hi", "15"}, {"", "a: hi{15}"}},
        {"broadcastmsg", {"broadcastmsg", "b", "1"}, {"", "b{1}"}},
        {"globalmsg", {"globalmsg", "c", "2"}, {"", "c{2}"}},
        {"playermsg", {"playermsg", "d", "7"}, {"", "d{7}"}},
        {"adminmsg", {"adminmsg", "e", "8"}, {"", "e{8}"}},
        {"names in any letter case", {"MapMsg", "f", "11"}, {"", "f{11}"}},
        {"high single-byte characters", {"mapmsg", "caf\xe9", "10"}, {"", "caf\xc3\xa9{10}"}},
        {"markup and entities as they came", {"mapmsg", "<b>hi</b> &lt;3", "4"}, {"", "<b>hi</b> &lt;3{4}"}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        // A cleared log still holds one empty line, which is why every expected log begins with
        // "".
        GameWindow().txtChat->clear();
        // The high byte is read as Latin-1, so it comes back as its UTF-8 form.
        HandleData(Compose(c.message));
        EXPECT_EQ(Lines(), c.lines);
    }
}

// The bad colour 99 drops only its own line; earlier lines keep their colours, and the plain text
// starts with the empty first line.
TEST_F(ChatLogTest, EveryLineKeepsItsOwnColour)
{
    HandleData(Compose({"saymsg", "first", "12"}));
    HandleData(Compose({"mapmsg", "second", "2"}));
    AddText("third", Purple);  // the client's own lines go the same way
    HandleData(Compose({"globalmsg", "bad", "99"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"", "first{12}", "second{2}", "third{5}"}));
    EXPECT_EQ(GameWindow().txtChat->toPlainText(), "\nfirst\nsecond\nthird");
}

// Sixty lines at 800x600 make the log scroll; after the player scrolls to the top, a new line
// brings the bar back to its maximum with the last line inside the viewport.
TEST_F(ChatLogTest, TheNewestLineComesIntoViewAfterScrollingUp)
{
    frmOrvane& w = window();
    w.resize(800, 600);
    for (int i = 0; i < 60; ++i) AddText("line " + std::to_string(i), White);
    // Processing events lets the layout update the scroll range before it is read.
    QCoreApplication::processEvents();
    QScrollBar* bar = w.txtChat->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    bar->setValue(0);  // the player reads older lines
    AddText("newest", Yellow);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
    const QRect last = w.txtChat->cursorRect(QTextCursor(w.txtChat->document()->lastBlock()));
    EXPECT_TRUE(w.txtChat->viewport()->rect().contains(last)) << last.y();
}

// In "\nalpha\nbeta\ngamma", positions 7 to 11 hold "beta"; after appending, the same text stays
// selected and the caret stays at the selection's moving end, which is from when selected
// backwards.
TEST(ChatLogAlone, ASelectionStaysWhileLinesArrive)
{
    QPlainTextEdit log;
    SetUpChatLog(log, nullptr);
    for (const char* line : {"alpha", "beta", "gamma"}) AppendChatLine(log, line, White);
    const auto select = [&](int from, int to) {
        QTextCursor cursor = log.textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        log.setTextCursor(cursor);
    };
    // "\nalpha\nbeta\ngamma": "beta" in the middle, then the end of the newest line up to the
    // very end of the log, each selected forwards and backwards.
    const auto end = [&] { return log.document()->characterCount() - 1; };
    struct Case {
        bool atEnd;
        bool backwards;
    };
    for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        const int from = c.atEnd ? end() - 3 : 7;
        const int to = c.atEnd ? end() : 11;
        c.backwards ? select(to, from) : select(from, to);
        const QString selected = log.textCursor().selectedText();
        AppendChatLine(log, "delta", Yellow);
        EXPECT_EQ(log.textCursor().selectedText(), selected) << c.atEnd << c.backwards;
        EXPECT_EQ(log.textCursor().position(), c.backwards ? from : to);
    }
    // With nothing selected the caret rests one character before the end, as before.
    log.moveCursor(QTextCursor::Start);
    AppendChatLine(log, "epsilon", White);
    EXPECT_FALSE(log.textCursor().hasSelection());
    EXPECT_EQ(log.textCursor().position(), log.document()->characterCount() - 2);
}

// Only palette numbers 0 to 15 are accepted: others return false and add nothing.
TEST(ChatLogAlone, BadColourLeavesAnyLogUnchanged)
{
    QPlainTextEdit log;
    SetUpChatLog(log, nullptr);
    EXPECT_TRUE(AppendChatLine(log, "kept", Lime));
    for (int bad : {-1, 16, 1000, -32768}) EXPECT_FALSE(AppendChatLine(log, "lost", bad)) << bad;
    EXPECT_EQ(log.toPlainText(), "\nkept");
}

}  // namespace
}  // namespace orv::test
