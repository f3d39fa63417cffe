// The five pieces: town, fields, dungeon, castle and battle.
#include "pieces.h"

#include <stdexcept>

namespace orv::midi {
namespace {

// General MIDI programs (0-based) and percussion keys used below.
enum Program {
    kCelesta = 8, kChurchOrgan = 19, kNylonGuitar = 24, kAcousticBass = 32, kCello = 42, kContrabass = 43,
    kPizzicato = 45, kHarp = 46, kTimpani = 47, kStrings = 48, kSlowStrings = 49, kTrumpet = 56, kTuba = 58,
    kFrenchHorn = 60, kBrass = 61, kOboe = 68, kFlute = 73,
};
enum Percussion {
    kKick = 36, kSnare = 38, kClosedHat = 42, kCrash = 49, kTambourine = 54, kTriangle = 81,
};
// Channel 9 is the General MIDI percussion channel; Score::Add sends no program change on it, so
// the 0 passed as the drum program is never written.
constexpr int kDrums = 9;

// Every line of a section must fill exactly the bars its chords cover.
void Expect(std::uint32_t got, std::uint32_t want, const char* what)
{
    // Line returns the tick after its last note. Comparing that tick with the end of the chord
    // spans keeps melody and harmony the same length.
    if (got != want) throw std::logic_error(std::string("piece length mismatch: ") + what);
}

// The tick where the last span ends; spans must not be empty.
std::uint32_t End(const std::vector<Span>& spans) { return spans.back().start + spans.back().length; }

// A warm market-town air in F major: flute over a nylon-string lute and bass, a tambourine.
Piece Town()
{
    // Title, 120 quarters a minute, 4/4, one flat, major: F major.
    Score s("Orvane Town", 120, 4, 4, -1, false);
    // The last three numbers go to controllers 7 (volume), 10 (pan) and 91 (reverb) at tick 0.
    Instrument& flute = s.Add("Flute", 0, kFlute, 100, 76, 50);
    Instrument& lute = s.Add("Lute", 1, kNylonGuitar, 92, 48, 40);
    Instrument& bass = s.Add("Bass", 2, kAcousticBass, 96, 64, 20);
    Instrument& strings = s.Add("Strings", 3, kStrings, 62, 80, 60);
    Instrument& drums = s.Add("Tambourine", kDrums, 0, 70, 40, 30);
    const std::uint32_t q = Score::kQuarter;

    // Each word is a pitch with one octave digit, then a duration letter (w, h, q, e, s) and an
    // optional dot that adds half. Bar lines only separate words, and every bar here adds up to
    // four quarters.
    const std::string a = "C5q F5q A5q G5e F5e | F5q. E5e D5q A5q | Bb5q A5e G5e F5q D5q | E5q. F5e G5h |"
                          "A5q G5e F5e C6q A5q | C6q. Bb5e A5q E5q | D6q Bb5q G5q E5q |";
    const std::string b = "D6e C6e Bb5e A5e Bb5q F5q | A5q. G5e F5h | G5e A5e Bb5e C6e D6q Bb5q | E5q G5q C6h |"
                          "F6q. E6e D6q A5q | Bb5q. C6e D6q F5q | G5q Bb5q D6q C6e Bb5e | Bb5q G5q E5q C5q";
    // Sections start at bars 1, 9, 17 and 25 after a one-bar intro. In A, "Bb:2 C:2" are two
    // quarters each, so together they fill one bar and the section covers bars 1 to 8.
    const auto intro = s.Progression(0, "F");
    const auto sectionA = s.Progression(s.Bars(1), "F Dm Bb C F Am Bb:2 C:2 F");
    const auto sectionB = s.Progression(s.Bars(9), "Bb F Gm C Dm Bb Gm C7");
    const auto sectionA2 = s.Progression(s.Bars(17), "F Dm Bb C F Am Bb:2 C:2 F");
    const auto ending = s.Progression(s.Bars(25), "F");

    // a is seven bars and "F5h. rq" adds the eighth, which ends the melody at bar 9, where
    // sectionA ends.
    Expect(flute.Line(s.Bars(1), a + "F5h. rq", 84), End(sectionA), "town A");
    Expect(flute.Line(s.Bars(9), b, 84), End(sectionB), "town B");
    // a plus "F5q C5q D5q E5q | F5w" is nine bars, from bar 17 to bar 26, so the final melody also
    // covers the ending chord and is checked against it.
    Expect(flute.Line(s.Bars(17), a + "F5q C5q D5q E5q | F5w", 86), End(ending), "town A2");

    // The patterned accompaniment runs through the intro and the three sections; the ending bar is
    // held separately below.
    for (const auto* section : {&intro, &sectionA, &sectionB, &sectionA2}) {
        // Digits index root-position chord tones in eighths. For F in octave 3 the tones are F3 A3
        // C4 F4 A4 C5, so "02345432" plays F3 C4 F4 A4 C5 A4 F4 C4.
        Arpeggiate(lute, *section, 3, q / 2, "02345432", 62);
        // A '.' extends the note before it, so the root and the fifth each last two quarters, cut
        // to 0.9 of that.
        Arpeggiate(bass, *section, 2, q, "0.2.", 80, 0.9);
    }
    // The F chord is voiced closest to A3 (57): F3, A3 and C4 (53, 57, 60), struck once and held
    // the whole bar.
    Strike(lute, ending, Key("A3"), s.Bar(), "x", 70, 1.0);
    Arpeggiate(bass, ending, 2, s.Bar(), "0", 84);
    Strike(strings, sectionB, Key("A4"), s.Bar(), "x", 58);
    Strike(strings, sectionA2, Key("A4"), s.Bar(), "x", 50);
    Strike(strings, ending, Key("A4"), s.Bar(), "x", 56);
    // Sixteen sixteenths fill one 4/4 bar. 'x' strikes at the base velocity and 'o' 25 softer,
    // over bars 1 to 24.
    Beat(drums, s.Bars(1), s.Bars(24), q / 4, kTambourine, "....x.......x..o", 52);

    // The last two bars slow down. Finish counts these changes in the piece's length in seconds.
    s.Tempo(s.Bars(24), 112);
    s.Tempo(s.Bars(25), 96);
    // The pieces end at bar 26; Finish adds half a bar so the last chord can ring.
    return s.Finish("music1.mid", s.Bars(26));
}

// An open-fields pastoral in G major and 6/8: oboe over a rolling harp, pizzicato, a triangle.
Piece Fields()
{
    // 108 quarters a minute in 6/8 with one sharp: G major.
    Score s("Green Fields", 108, 6, 8, 1, false);
    Instrument& oboe = s.Add("Oboe", 0, kOboe, 96, 72, 55);
    Instrument& harp = s.Add("Harp", 1, kHarp, 94, 52, 50);
    Instrument& pizzicato = s.Add("Pizzicato", 2, kPizzicato, 96, 64, 40);
    Instrument& strings = s.Add("Strings", 3, kSlowStrings, 64, 84, 70);
    Instrument& drums = s.Add("Triangle", kDrums, 0, 60, 90, 60);
    // In 6/8 each unit is an eighth, so a six-symbol pattern fills one bar.
    const std::uint32_t e = s.Unit();

    const std::string a = "D5q B4e D5q G5e | E5q. G5q E5e | D5q B4e G4q B4e | A4q B4e A4q F#4e |"
                          "G4q B4e E5q G5e | G5q E5e C5q E5e | D5q E5e F#5q A5e |";
    const std::string b = "G5q E5e C5q E5e | D5q B4e D5q G5e | C5q A4e C5q E5e | D5q F#5e A5q. |"
                          "B5q G5e E5q G5e | A5q G5e E5q C5e | D5q F#5e A5q C6e | B5q. G5q.";
    const auto intro = s.Progression(0, "G");
    const auto sectionA = s.Progression(s.Bars(1), "G C G D Em C D G");
    const auto sectionB = s.Progression(s.Bars(9), "C G Am D Em C D7 G");
    const auto sectionA2 = s.Progression(s.Bars(17), "G C G D Em C D G");
    const auto ending = s.Progression(s.Bars(25), "G");

    // The melody ends on a dotted half, six eighths, which completes bar 8.
    Expect(oboe.Line(s.Bars(1), a + "G5h.", 80), End(sectionA), "fields A");
    Expect(oboe.Line(s.Bars(9), b, 82), End(sectionB), "fields B");
    Expect(oboe.Line(s.Bars(17), a + "G5q. B4q. | G4h.", 78), End(ending), "fields A2");

    for (const auto* section : {&intro, &sectionA, &sectionB, &sectionA2}) {
        Arpeggiate(harp, *section, 3, e, "023432", 64);
        // Root held for three eighths, then the fifth for three.
        Arpeggiate(pizzicato, *section, 2, e, "0..2..", 84);
    }
    // The trailing '.' holds the last harp note, C5 of the chord, to the bar's end.
    Arpeggiate(harp, ending, 3, e, "02345.", 60);
    Arpeggiate(pizzicato, ending, 2, s.Bar(), "0", 80);
    Strike(strings, sectionB, Key("G4"), s.Bar(), "x", 56);
    Strike(strings, sectionA2, Key("G4"), s.Bar(), "x", 48);
    Strike(strings, ending, Key("G4"), s.Bar(), "x", 52);
    // Step is a whole bar and "x." alternates, so the triangle sounds every other bar.
    Beat(drums, s.Bars(1), s.Bars(24), s.Bar(), kTriangle, "x.", 44);

    s.Tempo(s.Bars(24), 100);
    s.Tempo(s.Bars(25), 88);
    return s.Finish("music2.mid", s.Bars(26));
}

// A slow D-minor descent: organ and contrabass under a cello, timpani and a cold celesta.
Piece Dungeon()
{
    // 58 quarters a minute with one flat, in minor: D minor, with one progression for the whole
    // piece.
    Score s("Deep Halls", 58, 4, 4, -1, true);
    Instrument& cello = s.Add("Cello", 0, kCello, 104, 56, 70);
    Instrument& organ = s.Add("Organ", 1, kChurchOrgan, 58, 72, 80);
    Instrument& contrabass = s.Add("Contrabass", 2, kContrabass, 100, 64, 60);
    Instrument& timpani = s.Add("Timpani", 3, kTimpani, 90, 64, 70);
    Instrument& celesta = s.Add("Celesta", 4, kCelesta, 60, 96, 100);

    // Ten one-bar chords, then Gm and A sharing bar 10, then Dm in bar 11, which ends at bar 12,
    // matching Finish.
    const auto chords = s.Progression(0, "Dm Dm Bb A Dm Gm Eb A Dm Bb Gm:2 A:2 Dm");
    // The opening "rw" moves time by a bar without sounding a note.
    const std::string line = "rw | A3h. G3e F3e | F3h. D3q | E3q. F3e E3q C#3q | D3w | Bb3h. A3e G3e |"
                             "Bb3q. G3e Eb3h | C#3h. E3q | D4h. C4e A3e | Bb3h. F3q | G3q Bb3q A3q C#4q | D4w";
    Expect(cello.Line(0, line, 76, 0.97), End(chords), "dungeon cello");
    Strike(organ, chords, Key("A3"), s.Bar(), "x", 60, 0.98);
    Arpeggiate(contrabass, chords, 2, s.Bar(), "0", 78, 0.98);
    // Mostly rests: four single celesta notes, each placed by rests before it.
    const std::string drops = "rw | rh A5q rq | rw | rw | rw | rq. D6e rh | rw | rh. E5q | rw | rh F5q rq | rw | rw";
    Expect(celesta.Line(0, drops, 48, 0.6), End(chords), "dungeon celesta");
    // Timpani are played directly with Note, not with a pattern: half-bar D2 strokes on bars 0, 4,
    // 8 and 11, and A1 on the second half of bars 3 and 7.
    for (int bar : {0, 4, 8, 11}) timpani.Note(s.Bars(bar), s.Bar() / 2, Key("D2"), 70);
    for (int bar : {3, 7}) timpani.Note(s.Bars(bar) + s.Bar() / 2, s.Bar() / 2, Key("A1"), 62);

    s.Tempo(s.Bars(11), 50);
    return s.Finish("music3.mid", s.Bars(12));
}

// A stately castle march in D major: trumpet, horns, strings, tuba, timpani and a snare.
Piece Castle()
{
    // 88 quarters a minute with two sharps: D major.
    Score s("Castle Gate", 88, 4, 4, 2, false);
    Instrument& trumpet = s.Add("Trumpet", 0, kTrumpet, 92, 70, 50);
    Instrument& horns = s.Add("Horns", 1, kFrenchHorn, 74, 52, 60);
    Instrument& strings = s.Add("Strings", 2, kStrings, 72, 84, 50);
    Instrument& tuba = s.Add("Tuba", 3, kTuba, 88, 60, 40);
    Instrument& timpani = s.Add("Timpani", 4, kTimpani, 84, 64, 50);
    Instrument& drums = s.Add("Drums", kDrums, 0, 78, 64, 40);
    const std::uint32_t q = Score::kQuarter;

    const auto intro = s.Progression(0, "D");
    const auto sectionA = s.Progression(s.Bars(1), "D G A D Bm G E7 A");
    const auto sectionB = s.Progression(s.Bars(9), "G D Em A D G A7 D");
    const auto ending = s.Progression(s.Bars(17), "D");
    Expect(trumpet.Line(s.Bars(1),
                        "D5q. D5e F#5q A5q | B5q. A5e G5q D5q | E5q. F#5e E5q C#5q | D5h. A4q |"
                        "B4q. C#5e D5q F#5q | G5q. F#5e E5q D5q | E5q. D5e B4q G#4q | A4h. rq",
                        86),
           End(sectionA), "castle A");
    // This line is nine bars, B plus the ending bar, so it is checked against the ending's end at
    // bar 18.
    Expect(trumpet.Line(s.Bars(9),
                        "B4q D5q G5q. F#5e | F#5q. E5e D5q A4q | G5q. F#5e E5q B4q | C#5q. D5e E5h |"
                        "F#5q. F#5e A5q F#5q | G5q. F#5e G5q B5q | A5q. G5e E5q C#5q | D5h A4q C#5q | D5h. rq",
                        90),
           End(ending), "castle B");

    for (const auto* section : {&intro, &sectionA, &sectionB}) {
        // Four detached quarter-note chords per bar (gate 0.6).
        Strike(strings, *section, Key("A4"), q, "xxxx", 64, 0.6);
        Arpeggiate(tuba, *section, 2, q, "0.2.", 76, 0.85);
        // '-' rests without extending, so the timpani strike the root on beat one only.
        Arpeggiate(timpani, *section, 2, q, "0---", 64, 0.5);
    }
    Strike(horns, sectionA, Key("D4"), q, "x.x.", 56);
    Strike(horns, sectionB, Key("D4"), q, "x.x.", 62);
    // Chord held three quarters, then a beat's rest to close.
    Strike(horns, ending, Key("D4"), q, "x..-", 72);
    Strike(strings, ending, Key("A4"), q, "x..-", 72);
    Arpeggiate(tuba, ending, 2, q, "0..-", 84);
    // A roll: thirteen sixteenth strokes on the root, then three silent sixteenths.
    Arpeggiate(timpani, ending, 2, q / 4, "0000000000000---", 56, 0.9);

    // 'X' adds 20 to the snare velocity; the kick falls on beats one and three, both through bar
    // 16.
    Beat(drums, 0, s.Bars(17), q / 4, kSnare, "X..ox...x..ox.o.", 58);
    Beat(drums, 0, s.Bars(17), q / 4, kKick, "x.......x.......", 62);
    // A step of eight bars over sixteen bars puts crashes on bars 1 and 9.
    Beat(drums, s.Bars(1), s.Bars(16), s.Bars(8), kCrash, "x", 60);
    Beat(drums, s.Bars(17), s.Bar(), s.Bar(), kCrash, "X", 70);

    s.Tempo(s.Bars(16), 80);
    s.Tempo(s.Bars(17), 72);
    return s.Finish("music4.mid", s.Bars(18));
}

// A driving E-minor battle: brass over a string ostinato, low strings, timpani and drums.
Piece Battle()
{
    // 144 quarters a minute, one sharp, minor: E minor.
    Score s("Steel and Fire", 144, 4, 4, 1, true);
    Instrument& brass = s.Add("Brass", 0, kBrass, 96, 70, 40);
    Instrument& ostinato = s.Add("Strings", 1, kStrings, 84, 44, 40);
    Instrument& low = s.Add("Low strings", 2, kContrabass, 92, 64, 30);
    Instrument& timpani = s.Add("Timpani", 3, kTimpani, 88, 64, 40);
    Instrument& horns = s.Add("Horns", 4, kFrenchHorn, 70, 88, 50);
    Instrument& drums = s.Add("Drums", kDrums, 0, 84, 64, 30);
    const std::uint32_t q = Score::kQuarter;

    const std::string a = "E5q. B4e E5q G5q | G5q. E5e C5q E5q | F#5q. E5e D5q A4q | B4q. D#5e F#5h |"
                          "G5q. F#5e E5q B5q | C6q. B5e G5q E5q | A5q. G5e F#5q D5q | D#5h B4h";
    const std::string b = "A4e B4e C5e E5e A5h | G5q. F#5e E5h | E5e F#5e G5e C6e G5h | F#5q. G5e A5h |"
                          "C6q. B5e A5q E5q | G5q. F#5e E5q B4q | D#5q. E5e F#5h | A5q F#5q D#5q B4q";
    const auto intro = s.Progression(0, "Em");
    const auto sectionA = s.Progression(s.Bars(1), "Em C D B Em C D B");
    const auto sectionB = s.Progression(s.Bars(9), "Am Em C D Am Em B B7");
    const auto sectionA2 = s.Progression(s.Bars(17), "Em C D B Em C D B");
    const auto ending = s.Progression(s.Bars(25), "Em");
    Expect(brass.Line(s.Bars(1), a, 88, 0.85), End(sectionA), "battle A");
    Expect(brass.Line(s.Bars(9), b, 90, 0.85), End(sectionB), "battle B");
    Expect(brass.Line(s.Bars(17), a + "| E5h. rq", 94, 0.85), End(ending), "battle A2");

    for (const auto* section : {&intro, &sectionA, &sectionB, &sectionA2}) {
        // In octave 4 an E minor chord gives E4 G4 B4 for digits 0, 1 and 2, so "02120212" rocks
        // between them in eighths.
        Arpeggiate(ostinato, *section, 4, q / 2, "02120212", 66, 0.5);
        Arpeggiate(low, *section, 2, q / 2, "00000000", 70, 0.6);
        Arpeggiate(timpani, *section, 2, q, "0-0-", 66, 0.5);
    }
    Strike(horns, sectionB, Key("E4"), s.Bar(), "x", 64);
    for (Instrument* instrument : {&ostinato, &horns}) Strike(*instrument, ending, Key("G4"), q, "x..-", 76);
    Arpeggiate(low, ending, 2, q, "0..-", 84);
    Arpeggiate(timpani, ending, 2, q / 4, "0000000000000---", 60, 0.9);

    // The groove stops at bar 25. The snare and crashes start at bar 1 and run groove minus one
    // bar, so they stop at bar 25 too.
    const std::uint32_t groove = s.Bars(25);
    Beat(drums, 0, groove, q / 4, kKick, "x.....x.x.......", 72);
    Beat(drums, s.Bars(1), groove - s.Bars(1), q / 4, kSnare, "....x.......x..o", 66);
    Beat(drums, 0, groove, q / 4, kClosedHat, "x.o.x.o.x.o.x.o.", 50);
    // Crashes mark bars 1, 9 and 17.
    Beat(drums, s.Bars(1), groove - s.Bars(1), s.Bars(8), kCrash, "x", 66);
    Beat(drums, s.Bars(25), s.Bar(), s.Bar(), kCrash, "X", 70);
    Beat(drums, s.Bars(25), s.Bar(), s.Bar(), kKick, "X", 70);

    // The only tempo change slows the final bar.
    s.Tempo(s.Bars(25), 120);
    return s.Finish("music5.mid", s.Bars(26));
}

}  // namespace

// The order matches the file names music1 to music5.
std::vector<Piece> ComposeAll() { return {Town(), Fields(), Dungeon(), Castle(), Battle()}; }

}  // namespace orv::midi
