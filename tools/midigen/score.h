// A small notation for composing pieces in code: instruments, melody lines, chord progressions, figures.
#pragma once

#include "midi_writer.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace orv::midi {

// A finished piece: its file name, a title for people, the file's bytes and its length in seconds.
struct Piece {
    std::string fileName;
    std::string title;
    Bytes bytes;
    double seconds = 0;
};

// One chord held from start for length ticks: root key (0..11, C = 0) and intervals above it.
struct Span {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    int root = 0;
    std::vector<int> intervals;
};

// The MIDI key of a pitch written like "C4" (60), "F#5", "Bb2"; throws std::invalid_argument.
int Key(std::string_view pitch);

class Score;

// One instrument: a track on one channel. Velocities get the meter's accents added.
class Instrument {
public:
    Instrument(const Score& score, int channel) : score_(&score), channel_(channel) {}

    void Note(std::uint32_t tick, std::uint32_t length, int key, int velocity, double gate = 0.92);
    // Plays notes written like "C5q D5e. Bb4h rq | F#5w" from start: a pitch, then w h q e s
    // (whole to sixteenth), a dot adds half; "r" is a rest, "|" is ignored. Returns the tick
    // after the last note; throws std::invalid_argument on a malformed note.
    std::uint32_t Line(std::uint32_t start, std::string_view notes, int velocity, double gate = 0.92);

    Track track;

private:
    const Score* score_;
    int channel_;
};

// A piece under construction: the meter, the key, the tempo and its instruments.
class Score {
public:
    static constexpr std::uint32_t kQuarter = 480;

    // numerator/denominator: the time signature (4/4, 3/4, 6/8); keySharps negative for flats.
    Score(std::string_view title, double quartersPerMinute, int numerator, int denominator, int keySharps, bool minor);

    // A change of tempo from tick on (a ritardando is a few of them).
    void Tempo(std::uint32_t tick, double quartersPerMinute);

    // A new instrument on channel (9: percussion) with its program, volume, pan (64: middle) and reverb.
    Instrument& Add(std::string_view name, int channel, int program, int volume, int pan, int reverb);

    std::uint32_t Unit() const { return 4 * kQuarter / denominator_; }
    std::uint32_t Bar() const { return numerator_ * Unit(); }
    std::uint32_t Bars(int count) const { return static_cast<std::uint32_t>(count) * Bar(); }
    // Extra velocity for a note at tick: most on the bar's first beat, some on other beats.
    int Accent(std::uint32_t tick) const;

    // Chords written like "F Dm Bb:2 C:2 G7 Am" from start, each a bar long unless ":n" gives its
    // length in time-signature units. Throws std::invalid_argument on an unknown chord.
    std::vector<Span> Progression(std::uint32_t start, std::string_view chords) const;

    // The file, with the music ending at end (the end of the last bar; the release tail is added).
    Piece Finish(std::string fileName, std::uint32_t end) const;

private:
    struct TempoChange {
        std::uint32_t tick;
        double quartersPerMinute;
    };
    std::string title_;
    std::vector<TempoChange> tempos_;
    int numerator_;
    int denominator_;
    int keySharps_;
    bool minor_;
    std::deque<Instrument> instruments_;
};

// Broken chords: each span plays pattern from its start, one character per step ticks: a digit
// picks a chord tone counted upward from the root in octave (0 root, 1 third, 2 fifth, ...), "."
// holds the previous note, "-" rests. The pattern repeats to fill the span.
void Arpeggiate(Instrument& instrument, const std::vector<Span>& spans, int octave, std::uint32_t step,
                std::string_view pattern, int velocity, double gate = 0.95);

// Block chords voiced close to center (a key): "x" strikes the chord, "." holds it, "-" rests.
void Strike(Instrument& instrument, const std::vector<Span>& spans, int center, std::uint32_t step,
            std::string_view pattern, int velocity, double gate = 0.95);

// A percussion voice (a key of the General MIDI drum map) on a grid of step ticks for length ticks:
// "x" a hit, "X" an accented hit, "o" a soft hit, "." nothing. The pattern repeats.
void Beat(Instrument& drums, std::uint32_t start, std::uint32_t length, std::uint32_t step, int key,
          std::string_view pattern, int velocity);

}  // namespace orv::midi
