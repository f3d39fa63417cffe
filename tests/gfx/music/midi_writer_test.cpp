// The MIDI file encoding and the composing notation of the music generator.
#include <gtest/gtest.h>

#include <stdexcept>

#include "midi_writer.h"
#include "score.h"

namespace orv::midi {
namespace {

// Seven bits per byte, most significant first, with the high bit set on every byte but the last:
// 0x80 gives 0x81 0x00 and 0x2000 (64 × 128) gives 0xC0 0x00. Four bytes hold at most 0x0FFFFFFF;
// larger values encode as that maximum.
TEST(MidiWriter, VariableLengthQuantities)
{
    const struct {
        std::uint32_t value;
        Bytes bytes;
    } cases[] = {
        {0x00, {0x00}},
        {0x40, {0x40}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x2000, {0xC0, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
        {0x200000, {0x81, 0x80, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},  // beyond the format: clamped
    };
    for (const auto& c : cases) EXPECT_EQ(VariableLength(c.value), c.bytes) << std::hex << c.value;
}

TEST(MidiWriter, OneNoteFileByteForByte)
{
    Track track;
    track.Tempo(0, 120);
    track.Note(0, 480, 0, 60, 100);
    // The header chunk has length 6 and division 0x01E0 = 480; the track chunk's 20 bytes are
    // tempo 7, note-on 4, note-off 5 and end of track 4. The 480-tick delta is 0x83 0x60 (3 × 128
    // + 96), and the note-off carries velocity 64.
    const Bytes expected = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x01, 0xE0,  // format 1, one track, 480 per quarter
        'M', 'T', 'r', 'k', 0, 0, 0, 20,
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000 microseconds a quarter
        0x00, 0x90, 60, 100,
        0x83, 0x60, 0x80, 60, 64,  // 480 ticks later
        0x00, 0xFF, 0x2F, 0x00,
    };
    EXPECT_EQ(EncodeFile({track}, 480), expected);
}

TEST(MidiWriter, WithinATickSetUpComesFirstAndNoteOffsBeforeNoteOns)
{
    Track track;
    track.Note(0, 480, 1, 64, 90);
    track.Note(480, 480, 1, 64, 90);  // the same key again: its note-off must not cut it
    track.Program(480, 1, 40);
    track.EndAt(2000);
    // Track::Encode gives the track chunk alone, 26 bytes. At tick 480 the program change comes
    // first, then the first note's off, then the second note's on, so equal keys on the same
    // channel do not cancel. The end at 2000 is 1040 ticks after the off at 960, encoded 0x88 0x10
    // (8 × 128 + 16).
    const Bytes expected = {
        'M', 'T', 'r', 'k', 0, 0, 0, 26,
        0x00, 0x91, 64, 90,
        0x83, 0x60, 0xC1, 40,
        0x00, 0x81, 64, 64,
        0x00, 0x91, 64, 90,
        0x83, 0x60, 0x81, 64, 64,
        0x88, 0x10, 0xFF, 0x2F, 0x00,  // the end, 1040 ticks after the last note-off
    };
    EXPECT_EQ(track.Encode(), expected);
}

TEST(Notation, PitchNames)
{
    const struct {
        const char* pitch;
        int key;
    } cases[] = {{"C4", 60}, {"A4", 69}, {"F#5", 78}, {"Bb2", 46}, {"E1", 28}, {"Cb4", 59}, {"B#3", 60}};
    for (const auto& c : cases) EXPECT_EQ(Key(c.pitch), c.key) << c.pitch;
}

TEST(Notation, LinesAdvanceByTheirDurations)
{
    Score score("t", 120, 4, 4, 0, false);
    Instrument& instrument = score.Add("p", 0, 0, 100, 64, 0);
    // Durations in ticks are q 480, e. 360, s 120, h 960 and w 1920; the bar sign adds nothing.
    // Line returns its end tick: 480 + 360 + 120 + 960 = 1920 from 0, 100 + 1920 = 2020 for "G4w",
    // and the start for an empty line.
    EXPECT_EQ(instrument.Line(0, "C4q D4e. rs | E4h", 80), 1920u);
    EXPECT_EQ(instrument.Line(100, "G4w", 80), 2020u);
    EXPECT_EQ(instrument.Line(0, "", 80), 0u);
}

TEST(Notation, MalformedWritingIsRefused)
{
    Score score("t", 120, 4, 4, 0, false);
    Instrument& instrument = score.Add("p", 0, 0, 100, 64, 0);
    // Refused: an unknown letter, no duration, an unknown duration, no octave, two dots, a
    // two-digit octave, a bare rest, an unknown rest duration and a leading dot.
    for (const char* line : {"H4q", "C4", "C4x", "Cq", "C4q..", "C44q", "r", "rx", ".4q"})
        EXPECT_THROW(instrument.Line(0, line, 80), std::invalid_argument) << line;
    for (const char* chords : {"Fx", "H", "C:", "C:x", "Cmaj9"})
        EXPECT_THROW(score.Progression(0, chords), std::invalid_argument) << chords;
}

TEST(Notation, ProgressionsInFourFourAndSixEight)
{
    const Score common("t", 120, 4, 4, 0, false);
    // In 4/4 a chord without a count fills a bar of 1920 and ":2" lasts two beats of 480; the bar
    // sign does not pad, so C7 starts right after Dm's 960. F's root is 5, Dm is 0, 3, 7 and C7 is
    // 0, 4, 7, 10.
    const auto spans = common.Progression(960, "F Dm:2 | C7");
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].start, 960u);
    EXPECT_EQ(spans[1].start, 960u + 1920);
    EXPECT_EQ(spans[2].start, 960u + 1920 + 960);
    EXPECT_EQ(spans[2].length, 1920u);
    EXPECT_EQ(spans[0].root, 5);
    EXPECT_EQ(spans[1].intervals, (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(spans[2].intervals, (std::vector<int>{0, 4, 7, 10}));

    const Score compound("t", 120, 6, 8, 0, false);
    // In 6/8 a beat is an eighth of 240, so G:3 lasts 720 and a bare chord fills the 1440-tick
    // bar.
    const auto halves = compound.Progression(0, "G:3 D:3 C");
    EXPECT_EQ(halves[1].start, 720u);
    EXPECT_EQ(halves[2].length, 1440u);
}

}  // namespace
}  // namespace orv::midi
