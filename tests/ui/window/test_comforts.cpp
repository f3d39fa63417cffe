// The player's comforts in the main window: the chat log's find bar, screenshots and the
// music's keys.
#include <QDir>
#include <QClipboard>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>

#include "core/chat_palette.h"
#include "gfx/music.h"
#include "platform/settings.h"
#include "ui/chat_log.h"
#include "ui/comfort_keys.h"
#include "window_fixture.h"

namespace orv::test {
namespace {

// Shares the window fixture, which reuses one window for the whole program, so each test here
// first restores the comfort state that earlier tests may have changed.
class ComfortsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Settings are kept in memory and then reset to a default PlayerSettings, so the volume,
        // mute and scale values each test expects start from the same defaults whatever ran
        // before.
        KeepSettingsInMemoryForTests();
        CurrentSettings() = PlayerSettings{};
        // The find bar can be left open by an earlier test; closing it makes key presses reach the
        // chat line and the game unless a test opens the bar itself.
        window().findBar->Close();
    }

    // Sends both press and release, so no key is left held for later steps. An empty text means
    // the key types no character.
    static void PressKey(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        // To the native window, which hands it on to the focused control, as the system does.
        QCoreApplication::sendEvent(GameWindow().windowHandle(), &press);
        // Without the release, the keyboard state would still report the key as down in the checks
        // that follow.
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(GameWindow().windowHandle(), &release);
    }

    // Returns the text after the last newline of the chat log, which is the whole log when it
    // holds one line and an empty string when it is empty.
    static QString LastLogLine()
    {
        const QString text = GameWindow().txtChat->toPlainText();
        return text.section('\n', -1);
    }
};

// More lines than the log keeps: the oldest whisper is gone, the later ones are found.
void FillPastTheCap(QPlainTextEdit& log)
{
    for (int n = 0; n < 10100; ++n) {
        std::string line = "line " + std::to_string(n);
        // Only these three lines mention the oak or the gate, so every find below can land on one
        // of them alone.
        if (n == 50) line = "Ann whispers: the key is under the old oak";
        if (n == 9000) line = "Bob whispers: Meet me at the GATE";
        if (n == 9500) line = "Cid whispers: the gate is shut";
        AppendChatLine(log, line, White);
    }
}

TEST_F(ComfortsTest, FindingGoesBothWaysRoundTheLogAndHonoursTheCase)
{
    QPlainTextEdit& log = *window().txtChat;
    FillPastTheCap(log);
    ASSERT_EQ(log.document()->blockCount(), 10000);

    EXPECT_FALSE(FindInChatLog(log, "old oak", FindDirection::Previous, MatchCase::Ignore));  // dropped by the cap
    EXPECT_FALSE(FindInChatLog(log, "", FindDirection::Next, MatchCase::Ignore));

    // Each step searches from the caret that the step before left behind, so the order of the rows
    // is what the test proves. A search past the last match wraps round to the other end.
    const struct {
        FindDirection direction;
        MatchCase matchCase;
        const char* line;
    } steps[] = {
        // From the caret at the end: back to the newest, then the older, then round again.
        {FindDirection::Previous, MatchCase::Ignore, "Cid whispers: the gate is shut"},
        {FindDirection::Previous, MatchCase::Ignore, "Bob whispers: Meet me at the GATE"},
        {FindDirection::Previous, MatchCase::Ignore, "Cid whispers: the gate is shut"},
        {FindDirection::Next, MatchCase::Ignore, "Bob whispers: Meet me at the GATE"},
        {FindDirection::Next, MatchCase::Ignore, "Cid whispers: the gate is shut"},
        // Matching the case, only the capitals are found, whichever way.
        {FindDirection::Next, MatchCase::Match, "Bob whispers: Meet me at the GATE"},
        {FindDirection::Previous, MatchCase::Match, "Bob whispers: Meet me at the GATE"},
    };
    for (const auto& step : steps) {
        // Ignore-case rows look for lowercase "gate" so that Bob's "GATE" is found only by
        // ignoring the case. Match-case rows look for "GATE", which only Bob's line holds, so with
        // one match both directions wrap back onto it.
        const QString text = step.matchCase == MatchCase::Match ? "GATE" : "gate";
        ASSERT_TRUE(FindInChatLog(log, text, step.direction, step.matchCase)) << step.line;
        EXPECT_EQ(log.textCursor().block().text(), step.line);
        // The selection must cover exactly the match, whatever its case, and not the whole line.
        EXPECT_EQ(log.textCursor().selectedText().toLower(), "gate");
    }
    // Neither "gate" nor "GATE" equals "Gate" when the case is matched.
    EXPECT_FALSE(FindInChatLog(log, "Gate", FindDirection::Next, MatchCase::Match));
}

TEST_F(ComfortsTest, TheFindBarOpensWithF3AndKeepsItsTypingFromTheChatLine)
{
    frmOrvane& w = window();
    AppendChatLine(*w.txtChat, "Ann whispers: hello there", White);
    AppendChatLine(*w.txtChat, "line after", White);
    input.ChatInput.clear();

    PressKey(Qt::Key_F3);
    ASSERT_TRUE(w.findBar->isVisible());
    ASSERT_TRUE(w.findBar->HasKeyboard());
    QTest::keyClicks(w.findBar->txtFind, "whisp");
    // Qt's letter keys are consecutive, so the key code is found by offset from E; for example 'r'
    // gives Key_E + 13, which is Key_R. Unlike keyClicks, these keys go through the native window
    // first, as real typing does.
    for (QChar c : QString("ers")) PressKey(Qt::Key_E + (c.unicode() - 'e'), QString(c));
    EXPECT_EQ(w.findBar->txtFind->text(), "whispers");
    EXPECT_EQ(input.ChatInput, "");
    // Keys held while typing there neither walk nor attack.
    OverrideKeyState(VkUp, true);
    OverrideKeyState(VkControl, true);
    EXPECT_FALSE(KeyIsDown(VkUp));
    EXPECT_FALSE(KeyIsDown(VkControl));

    PressKey(Qt::Key_Return, "\r");
    EXPECT_EQ(w.txtChat->textCursor().block().text(), "Ann whispers: hello there");
    EXPECT_EQ(input.ChatInput, "");
    EXPECT_TRUE(link.Sent().empty());
    // A found line can be copied.
    w.txtChat->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "whispers");

    w.findBar->txtFind->setText("nowhere");
    EXPECT_FALSE(w.findBar->Find(FindDirection::Next));
    EXPECT_EQ(w.findBar->lblResult->text(), "not found");

    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(w.findBar->isVisible());
    // Once the bar closes, the override still in place is reported again.
    EXPECT_TRUE(KeyIsDown(VkUp));
    ClearKeyOverrides();
    // Typing reaches the chat line again.
    PressKey(Qt::Key_H, "h");
    EXPECT_EQ(input.ChatInput, "h");
}

TEST_F(ComfortsTest, F12SavesTheShownFrameAndSaysWhere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    frmOrvane& w = window();
    // With an empty frame shown, the screenshot writes no file at all.
    w.picScreen->ShowFrame(QImage());
    TakeScreenshot(dir.path());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    QImage frame(512, 384, QImage::Format_RGB32);
    // The gradient makes each pixel depend on its place, so a shifted or flipped save fails the
    // comparison; & 255 wraps values past 255.
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 512; ++x) frame.setPixel(x, y, qRgb(x & 255, y & 255, (x + y) & 255));
    w.picScreen->ShowFrame(frame);
    // A fixed time gives a known file name, built as orvane-YYYY-MM-DD_HH-MM-SS.png.
    TakeScreenshot(dir.path(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    const QString path = dir.filePath("orvane-2026-01-02_03-04-05.png");
    ASSERT_TRUE(QFileInfo::exists(path));
    // The saved PNG may load in another pixel format, so it is converted before the exact
    // comparison.
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), frame);
    EXPECT_EQ(LastLogLine(), "Screenshot saved: " + path);
}

TEST_F(ComfortsTest, MusicKeysChangeTheVolumeAndMute)
{
    CurrentSettings().volume = 50;
    ApplyMusicSettings();
    // Gain is the volume as a fraction: 50 gives 0.5.
    EXPECT_DOUBLE_EQ(MusicGainFactor(), 0.5);

    // F9 lowers the volume by 10 and F10 raises it by 10. F8 and the media mute key toggle mute.
    // While muted the gain is 0 but F9 still changes the stored volume (40 to 30); F10 at 30 gives
    // 40 and unmuted.
    const struct {
        int key;
        int volume;
        bool muted;
        double gain;
        const char* said;
    } steps[] = {
        {Qt::Key_F9, 40, false, 0.4, "Music volume 40%."},
        {Qt::Key_F8, 40, true, 0.0, "Music muted (volume 40%)."},
        {Qt::Key_F9, 30, true, 0.0, "Music muted (volume 30%)."},
        {Qt::Key_F8, 30, false, 0.3, "Music volume 30%."},
        {Qt::Key_VolumeMute, 30, true, 0.0, "Music muted (volume 30%)."},
        {Qt::Key_F10, 40, false, 0.4, "Music volume 40%."},
    };
    for (const auto& step : steps) {
        PressKey(step.key);
        EXPECT_EQ(CurrentSettings().volume, step.volume) << step.said;
        EXPECT_EQ(CurrentSettings().muted, step.muted) << step.said;
        EXPECT_NEAR(MusicGainFactor(), step.gain, 1e-9) << step.said;
        EXPECT_EQ(LastLogLine(), step.said);
    }
    // Steps are clamped to 0..100: 95 + 10 stops at 100 and 5 − 10 stops at 0.
    CurrentSettings().volume = 95;
    PressKey(Qt::Key_F10);
    EXPECT_EQ(CurrentSettings().volume, 100);
    CurrentSettings().volume = 5;
    PressKey(Qt::Key_F9);
    EXPECT_EQ(CurrentSettings().volume, 0);
    // None of it is a request to the server.
    EXPECT_TRUE(link.Sent().empty());
}

TEST_F(ComfortsTest, ScaleKeysAreRememberedForTheNextStart)
{
    // F7 stores scale 3 and only announces it for the next start, while F5 storing 1 is reported
    // as already in effect.
    PressKey(Qt::Key_F7);
    EXPECT_EQ(CurrentSettings().scale, 3);
    EXPECT_EQ(LastLogLine(), "The game will be shown at 3x from its next start.");
    PressKey(Qt::Key_F5);
    EXPECT_EQ(CurrentSettings().scale, 1);
    EXPECT_EQ(LastLogLine(), "The game is shown at 1x.");
}

}  // namespace
}  // namespace orv::test
