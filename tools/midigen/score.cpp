// The composing notation: parsing pitches, note lines and chords, and laying out figures.
#include "score.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orv::midi {
namespace {

// A letter's index is its natural pitch class; '.' holds the sharp slots, so PitchClass rejects
// it.
const std::string kLetters = "C.D.EF.G.A.B";

// Splits text at blanks and bar lines.
std::vector<std::string_view> Words(std::string_view text)
{
    constexpr std::string_view kSeparators = " \t\n|";
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = text.find_first_not_of(kSeparators, at);
        if (begin == std::string_view::npos) break;
        // When no separator follows, npos is cut back to the end of the text.
        const std::size_t end = std::min(text.find_first_of(kSeparators, begin), text.size());
        words.push_back(text.substr(begin, end - begin));
        at = end;
    }
    return words;
}

[[noreturn]] void Malformed(std::string_view what, std::string_view text)
{
    throw std::invalid_argument(std::string(what) + " '" + std::string(text) + "'");
}

// The pitch class (0..11) of a note name at the front of text ("C", "F#", "Bb"); consumes it.
int PitchClass(std::string_view& text)
{
    // "Bb" finds B at 11, and the 'b' lowers it to 10.
    const std::size_t letter = text.empty() ? std::string::npos : kLetters.find(text[0]);
    if (letter == std::string::npos || text[0] == '.') Malformed("no note name in", text);
    int pitch = static_cast<int>(letter);
    text.remove_prefix(1);
    if (!text.empty() && (text[0] == '#' || text[0] == 'b')) {
        pitch += text[0] == '#' ? 1 : -1;
        text.remove_prefix(1);
    }
    // Adding 12 wraps Cb (-1) round to 11.
    return (pitch + 12) % 12;
}

// Consumes the octave digits at the front of text and gives the key of the pitch class in it.
int KeyIn(int pitchClass, std::string_view& text, std::string_view whole)
{
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    // Exactly one digit, so octaves run 0 to 9.
    if (digits == 0 || digits > 1) Malformed("no octave in", whole);
    const int octave = text[0] - '0';
    text.remove_prefix(digits);
    // The letter's octave decides, so B#3 is C4 and Cb4 is B3.
    const int natural = static_cast<int>(kLetters.find(whole[0]));
    const int shift = pitchClass - natural;
    // The key is 12 × (octave + 1) + pitch, so C4 = 60. The accidental shift wraps into -6..6: B#3
    // has shift -11, wrapped to +1, giving 60; Cb4 has shift 11, wrapped to -1, giving 59.
    return 12 * (octave + 1) + natural + (shift > 6 ? shift - 12 : shift < -6 ? shift + 12 : shift);
}

// A chord suffix and its semitone steps above the root.
struct Quality {
    std::string_view suffix;
    std::vector<int> intervals;
};

const std::vector<Quality>& Qualities()
{
    // The suffix must match exactly, so "m7" never matches the "m" entry.
    static const std::vector<Quality> qualities = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},   {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"dim", {0, 3, 6}},      {"sus4", {0, 5, 7}},    {"sus2", {0, 2, 7}},
    };
    return qualities;
}

// Chord tones upward from the root in octave, over three octaves.
std::vector<int> RootPosition(const Span& span, int octave)
{
    std::vector<int> keys;
    // Three octaves of tones, so pattern digits from 0 to three times the tone count minus one
    // reach distinct keys.
    for (int up = 0; up < 3; ++up)
        for (int interval : span.intervals) keys.push_back(12 * (octave + 1 + up) + span.root + interval);
    return keys;
}

// Each chord tone in the octave nearest to center, lowest first: smooth voice leading for free.
std::vector<int> CloseVoicing(const Span& span, int center)
{
    std::vector<int> keys;
    for (int interval : span.intervals) {
        const int pitchClass = (span.root + interval) % 12;
        // Starts from the highest key of that pitch class at or below center, then lifts it an
        // octave if it sits more than six below, leaving each tone within -6..+5 of center.
        int key = center - ((center - pitchClass) % 12 + 12) % 12;
        if (center - key > 6) key += 12;
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Runs pattern over every span, calling strike(tick, length, symbol) for each note it sounds.
template <typename Strike>
void Lay(const std::vector<Span>& spans, std::uint32_t step, std::string_view pattern, Strike strike)
{
    // An empty pattern or a zero step lays nothing, which keeps the loop below from never ending.
    if (pattern.empty() || step == 0) return;
    for (const Span& span : spans) {
        const std::uint32_t end = span.start + span.length;
        std::size_t index = 0;
        // The pattern index restarts at each span, so figures line up with the chord's start and
        // wrap as needed.
        for (std::uint32_t tick = span.start; tick < end; tick += step, ++index) {
            const char symbol = pattern[index % pattern.size()];
            if (symbol == '.' || symbol == '-') continue;
            std::uint32_t length = step;
            // Each following '.' lengthens the note by a step and '-' stops it. The length is cut
            // at the span's end, so notes never reach into the next chord.
            for (std::size_t next = index + 1; tick + length < end && pattern[next % pattern.size()] == '.'; ++next)
                length += step;
            strike(tick, std::min(length, end - tick), symbol);
        }
    }
}

}  // namespace

int Key(std::string_view pitch)
{
    std::string_view rest = pitch;
    const int pitchClass = PitchClass(rest);
    const int key = KeyIn(pitchClass, rest, pitch);
    // "A4" gives 69; "A4x" or "A" throws.
    if (!rest.empty()) Malformed("trailing characters in pitch", pitch);
    return key;
}

void Instrument::Note(std::uint32_t tick, std::uint32_t length, int key, int velocity, double gate)
{
    // A little deterministic unevenness keeps repeated notes from sounding mechanical.
    const int lilt = static_cast<int>((tick / 7 + static_cast<std::uint32_t>(key) * 13) % 7) - 3;
    // The gate shortens the sounding length, rounding down, but never below one tick; a length of
    // 100 with gate 0.85 sounds 85 ticks.
    const auto sounding = static_cast<std::uint32_t>(std::max(1.0, std::floor(length * gate)));
    // Velocity gets the metric accent (+8 on a bar start, +3 on a beat) and the offset;
    // Track::Note then clamps it to 1..127.
    track.Note(tick, sounding, channel_, key, velocity + score_->Accent(tick) + lilt);
}

std::uint32_t Instrument::Line(std::uint32_t start, std::string_view notes, int velocity, double gate)
{
    std::uint32_t tick = start;
    for (std::string_view word : Words(notes)) {
        std::string_view rest = word;
        int key = -1;
        // Words never yields an empty word, so a first character is always there. 'r' marks a
        // rest.
        if (rest[0] == 'r') {
            rest.remove_prefix(1);
        } else {
            const int pitchClass = PitchClass(rest);
            key = KeyIn(pitchClass, rest, word);
        }
        static const std::string kDurations = "whqes";
        const std::size_t duration = rest.empty() ? std::string::npos : kDurations.find(rest[0]);
        if (duration == std::string::npos) Malformed("no duration in", word);
        // A whole note is four quarters, halved once per letter index: w, h, q, e, s. A dot adds
        // half, so "q." is 1.5 quarters.
        std::uint32_t length = 4 * Score::kQuarter >> duration;
        rest.remove_prefix(1);
        if (!rest.empty() && rest[0] == '.') {
            length += length / 2;
            rest.remove_prefix(1);
        }
        if (!rest.empty()) Malformed("trailing characters in note", word);
        // Rests only move time forward.
        if (key >= 0) Note(tick, length, key, velocity, gate);
        tick += length;
    }
    return tick;
}

Score::Score(std::string_view title, double quartersPerMinute, int numerator, int denominator, int keySharps,
             bool minor)
    : title_(title), tempos_{{0, quartersPerMinute}}, numerator_(numerator), denominator_(denominator),
      keySharps_(keySharps), minor_(minor)
{
}

void Score::Tempo(std::uint32_t tick, double quartersPerMinute) { tempos_.push_back({tick, quartersPerMinute}); }

Instrument& Score::Add(std::string_view name, int channel, int program, int volume, int pan, int reverb)
{
    Instrument& instrument = instruments_.emplace_back(*this, channel);
    instrument.track.Name(name);
    // The percussion channel gets no program change.
    if (channel != 9) instrument.track.Program(0, channel, program);
    instrument.track.Controller(0, channel, 7, volume);
    instrument.track.Controller(0, channel, 10, pan);
    instrument.track.Controller(0, channel, 91, reverb);
    return instrument;
}

int Score::Accent(std::uint32_t tick) const
{
    // Compound meters (6/8, 9/8, 12/8) beat in groups of three units.
    const std::uint32_t beat = (denominator_ == 8 && numerator_ % 3 == 0) ? 3 * Unit() : Unit();
    // A bar start takes the larger accent even though it is also a beat.
    if (tick % Bar() == 0) return 8;
    if (tick % beat == 0) return 3;
    return 0;
}

std::vector<Span> Score::Progression(std::uint32_t start, std::string_view chords) const
{
    std::vector<Span> spans;
    for (std::string_view word : Words(chords)) {
        Span span;
        span.start = start;
        // Each chord lasts a bar unless ":n" gives it n units.
        span.length = Bar();
        const std::size_t colon = word.find(':');
        if (colon != std::string_view::npos) {
            const std::string units(word.substr(colon + 1));
            if (units.empty() || units.find_first_not_of("0123456789") != std::string::npos)
                Malformed("bad length in chord", word);
            span.length = static_cast<std::uint32_t>(std::stoi(units)) * Unit();
        }
        std::string_view name = word.substr(0, colon);
        // PitchClass consumes the root, leaving only the suffix in name: "F#m7" gives root 6 and
        // suffix "m7".
        span.root = PitchClass(name);
        const auto quality = std::find_if(Qualities().begin(), Qualities().end(),
                                          [&](const Quality& q) { return q.suffix == name; });
        if (quality == Qualities().end()) Malformed("unknown chord", word);
        span.intervals = quality->intervals;
        spans.push_back(span);
        // Spans follow one another with no gaps.
        start += span.length;
    }
    return spans;
}

Piece Score::Finish(std::string fileName, std::uint32_t end) const
{
    // Half a bar more lets the last chord ring out before the track ends.
    const std::uint32_t trackEnd = end + Bar() / 2;
    Track conductor;
    conductor.Name(title_);
    // The time signature stores the denominator as a power of two: 8 gives 3, 2 gives 1, and
    // anything else is written as 2 (a quarter).
    conductor.TimeSignature(0, numerator_, denominator_ == 8 ? 3 : denominator_ == 2 ? 1 : 2);
    conductor.KeySignature(0, keySharps_, minor_);
    for (const TempoChange& change : tempos_) conductor.Tempo(change.tick, change.quartersPerMinute);
    conductor.EndAt(trackEnd);

    // The conductor track, with name, meter, key and tempos, comes first, followed by one copied
    // track per instrument.
    std::vector<Track> tracks{conductor};
    for (const Instrument& instrument : instruments_) {
        tracks.push_back(instrument.track);
        // The copies are extended so every track ends at the same tick; the instruments' own
        // tracks are left as they are.
        tracks.back().EndAt(trackEnd);
    }

    double seconds = 0;
    // Adds up each tempo segment as ticks / kQuarter quarters × 60 / tempo, with segments cut at
    // trackEnd. Town gives 96 quarters at 120 (48 s), 4 at 112 (about 2.1 s) and 6 at 96 (3.75 s),
    // about 53.9 s.
    for (std::size_t i = 0; i < tempos_.size(); ++i) {
        const std::uint32_t from = std::min(tempos_[i].tick, trackEnd);
        const std::uint32_t to = i + 1 < tempos_.size() ? std::min(tempos_[i + 1].tick, trackEnd) : trackEnd;
        seconds += (to - from) / double(kQuarter) * 60.0 / tempos_[i].quartersPerMinute;
    }
    return {std::move(fileName), title_, EncodeFile(tracks, kQuarter), seconds};
}

void Arpeggiate(Instrument& instrument, const std::vector<Span>& spans, int octave, std::uint32_t step,
                std::string_view pattern, int velocity, double gate)
{
    for (const Span& span : spans) {
        const std::vector<int> keys = RootPosition(span, octave);
        Lay({span}, step, pattern, [&](std::uint32_t tick, std::uint32_t length, char symbol) {
            // Lay skips '.' and '-', so every other symbol must be a digit.
            if (symbol < '0' || symbol > '9') Malformed("bad figure", pattern);
            // The digit wraps modulo the tone count, so with a triad's nine tones '9' picks index
            // 0.
            instrument.Note(tick, length, keys[static_cast<std::size_t>(symbol - '0') % keys.size()], velocity, gate);
        });
    }
}

void Strike(Instrument& instrument, const std::vector<Span>& spans, int center, std::uint32_t step,
            std::string_view pattern, int velocity, double gate)
{
    for (const Span& span : spans) {
        const std::vector<int> keys = CloseVoicing(span, center);
        Lay({span}, step, pattern, [&](std::uint32_t tick, std::uint32_t length, char symbol) {
            // Only 'x' may strike; it sounds every tone of the close voicing together.
            if (symbol != 'x') Malformed("bad chord pattern", pattern);
            for (int key : keys) instrument.Note(tick, length, key, velocity, gate);
        });
    }
}

void Beat(Instrument& drums, std::uint32_t start, std::uint32_t length, std::uint32_t step, int key,
          std::string_view pattern, int velocity)
{
    // A single span across the whole range; its root and interval are unused and only set the
    // timing.
    const Span whole{start, length, 0, {0}};
    Lay({whole}, step, pattern, [&](std::uint32_t tick, std::uint32_t, char symbol) {
        // 999 marks any symbol other than X, o and x, which throws below.
        const int shade = symbol == 'X' ? 20 : symbol == 'o' ? -25 : symbol == 'x' ? 0 : 999;
        if (shade == 999) Malformed("bad beat", pattern);
        // Each drum hit lasts exactly one step with gate 1.0; the length Lay computes from '.' is
        // ignored.
        drums.Note(tick, step, key, velocity + shade, 1.0);
    });
}

}  // namespace orv::midi
