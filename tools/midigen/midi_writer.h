// Builds standard MIDI files (format 1) from tracks of timed events.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::midi {

using Bytes = std::vector<std::uint8_t>;

// A number as a MIDI variable-length quantity: 7 bits a byte, high bit set on all but the last.
// Values above 0x0FFFFFFF (the largest the format allows) are clamped to it.
Bytes VariableLength(std::uint32_t value);

// One track of events at absolute tick positions. Events may be added in any order; Encode sorts
// them by time, keeping the order they were added within a tick, except that note-offs come
// before note-ons and set-up events (tempo, programs, controllers) come before notes.
// Channels are 0..15 (9 is percussion); keys and values are clamped to 0..127, velocities to 1..127.
class Track {
public:
    void Name(std::string_view text);
    void Tempo(std::uint32_t tick, double beatsPerMinute);
    void TimeSignature(std::uint32_t tick, int numerator, int denominatorPowerOfTwo);
    // sharpsOrFlats: -7..7 (negative: flats); minor: a minor key.
    void KeySignature(std::uint32_t tick, int sharpsOrFlats, bool minor);
    void Program(std::uint32_t tick, int channel, int program);
    void Controller(std::uint32_t tick, int channel, int controller, int value);
    // A note-on at tick and its note-off length ticks later (a length of 0 counts as 1).
    void Note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity);
    // The end-of-track event goes at the later of this tick and the last event.
    void EndAt(std::uint32_t tick);

    std::uint32_t LastTick() const;
    // The track chunk: "MTrk", its length, delta-timed events, end-of-track.
    Bytes Encode() const;

private:
    enum class Order { Meta, Setup, NoteOff, NoteOn };
    struct Event {
        std::uint32_t tick;
        Order order;
        Bytes bytes;
    };
    void Add(std::uint32_t tick, Order order, Bytes bytes);

    std::vector<Event> events_;
    std::uint32_t end_ = 0;
};

// A whole file: the "MThd" header (format 1, ticksPerQuarter) followed by every track.
Bytes EncodeFile(const std::vector<Track>& tracks, int ticksPerQuarter);

// Writes bytes to path, replacing it; false when the file cannot be written.
bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace orv::midi
