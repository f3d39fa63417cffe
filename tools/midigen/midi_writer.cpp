// Encoding of MIDI events, tracks and files.
#include "midi_writer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace orv::midi {
namespace {

// Data bytes must keep the high bit clear, so out-of-range values are clamped to 0..127 instead of
// spilling into a status byte.
std::uint8_t Data(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 127)); }
// The event kind (0x80, 0x90, 0xB0, 0xC0) fills the high nibble and the clamped channel fills the
// low nibble.
std::uint8_t Status(int kind, int channel) { return static_cast<std::uint8_t>(kind | std::clamp(channel, 0, 15)); }

void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// Writes the low size bytes of value, most significant first; value 6 with size 4 gives 00 00 00
// 06.
void AppendBigEndian(Bytes& to, std::uint32_t value, int size)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) to.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A meta event is FF, its type, the payload length as a variable-length quantity, then the
// payload.
Bytes Meta(std::uint8_t type, const Bytes& payload)
{
    Bytes bytes{0xFF, type};
    Append(bytes, VariableLength(static_cast<std::uint32_t>(payload.size())));
    Append(bytes, payload);
    return bytes;
}

}  // namespace

Bytes VariableLength(std::uint32_t value)
{
    value = std::min<std::uint32_t>(value, 0x0FFFFFFF);
    // Builds the 7-bit groups from the least significant up and sets the continuation bit on all
    // but the first, which ends up last after the reversal; 200 gives {48, 81}, reversed to 81 48.
    Bytes reversed{static_cast<std::uint8_t>(value & 0x7F)};
    for (value >>= 7; value != 0; value >>= 7) reversed.push_back(static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    return Bytes(reversed.rbegin(), reversed.rend());
}

void Track::Add(std::uint32_t tick, Order order, Bytes bytes) { events_.push_back({tick, order, std::move(bytes)}); }

void Track::Name(std::string_view text) { Add(0, Order::Meta, Meta(0x03, Bytes(text.begin(), text.end()))); }

void Track::Tempo(std::uint32_t tick, double beatsPerMinute)
{
    // Microseconds per quarter note. 120 bpm gives 500000, written as the three bytes 07 A1 20;
    // tempos below 1 bpm count as 1, and the result is capped at 24 bits.
    const double micros = std::clamp(60'000'000.0 / std::max(beatsPerMinute, 1.0), 1.0, double(0xFFFFFF));
    Bytes payload;
    AppendBigEndian(payload, static_cast<std::uint32_t>(std::lround(micros)), 3);
    Add(tick, Order::Meta, Meta(0x51, payload));
}

void Track::TimeSignature(std::uint32_t tick, int numerator, int denominatorPowerOfTwo)
{
    // 24 clocks per metronome click and 8 thirty-seconds per quarter: the usual values.
    Add(tick, Order::Meta, Meta(0x58, {Data(numerator), Data(denominatorPowerOfTwo), 24, 8}));
}

void Track::KeySignature(std::uint32_t tick, int sharpsOrFlats, bool minor)
{
    // The count is stored as a signed byte, so one flat (-1) is written as 0xFF.
    const auto key = static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(sharpsOrFlats, -7, 7)));
    Add(tick, Order::Meta, Meta(0x59, {key, static_cast<std::uint8_t>(minor ? 1 : 0)}));
}

void Track::Program(std::uint32_t tick, int channel, int program)
{
    Add(tick, Order::Setup, {Status(0xC0, channel), Data(program)});
}

void Track::Controller(std::uint32_t tick, int channel, int controller, int value)
{
    Add(tick, Order::Setup, {Status(0xB0, channel), Data(controller), Data(value)});
}

void Track::Note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity)
{
    // Velocity 0 would be read as a note-off.
    const auto loudness = static_cast<std::uint8_t>(std::clamp(velocity, 1, 127));
    Add(tick, Order::NoteOn, {Status(0x90, channel), Data(key), loudness});
    Add(tick + std::max<std::uint32_t>(length, 1), Order::NoteOff, {Status(0x80, channel), Data(key), 64});
}

// end_ only ever grows, so several calls keep the latest tick.
void Track::EndAt(std::uint32_t tick) { end_ = std::max(end_, tick); }

std::uint32_t Track::LastTick() const
{
    std::uint32_t last = end_;
    for (const Event& event : events_) last = std::max(last, event.tick);
    return last;
}

Bytes Track::Encode() const
{
    // Sorting pointers leaves events_ untouched, so Encode can stay const; stable_sort keeps
    // insertion order among events with equal tick and order.
    std::vector<const Event*> sorted;
    for (const Event& event : events_) sorted.push_back(&event);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Event* a, const Event* b) {
        return a->tick != b->tick ? a->tick < b->tick : a->order < b->order;
    });

    Bytes body;
    std::uint32_t now = 0;
    for (const Event* event : sorted) {
        // Each event stores the ticks since the one before it; the sort keeps these deltas from
        // going negative.
        Append(body, VariableLength(event->tick - now));
        Append(body, event->bytes);
        now = event->tick;
    }
    // The end-of-track delta reaches LastTick, which counts the EndAt tick as well as the latest
    // event.
    Append(body, VariableLength(LastTick() - now));
    Append(body, Meta(0x2F, {}));

    Bytes chunk{'M', 'T', 'r', 'k'};
    AppendBigEndian(chunk, static_cast<std::uint32_t>(body.size()), 4);
    Append(chunk, body);
    return chunk;
}

Bytes EncodeFile(const std::vector<Track>& tracks, int ticksPerQuarter)
{
    Bytes file{'M', 'T', 'h', 'd'};
    AppendBigEndian(file, 6, 4);
    AppendBigEndian(file, 1, 2);
    AppendBigEndian(file, static_cast<std::uint32_t>(tracks.size()), 2);
    // Division is clamped to 15 bits because a set top bit would select SMPTE timing instead of
    // ticks per quarter.
    AppendBigEndian(file, static_cast<std::uint32_t>(std::clamp(ticksPerQuarter, 1, 0x7FFF)), 2);
    for (const Track& track : tracks) Append(file, track.Encode());
    return file;
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream state after close reflects a failure in opening, writing or flushing.
    return static_cast<bool>(out);
}

}  // namespace orv::midi
