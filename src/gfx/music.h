// Background music: one MIDI piece at a time, played by FluidSynth on a thread of its own.
#pragma once

#include <string>

#include "core/views.h"

namespace orv {

// Starts the music thread, which loads the soundfont and opens the audio output. Optional: the
// first PlayMusic does it too. Returns at once; a piece asked for meanwhile starts when ready.
void InitMusic();

// Stops and releases whatever plays. Never blocks for long and never reports anything.
void StopMusic();

// Stops and releases everything, then plays the standard MIDI file fileName once from its
// beginning, asynchronously. The name is taken relative to the current working directory. A
// missing or unreadable file, a missing soundfont or a machine without sound leaves the game
// silent: no message, at most one line on stderr for the whole run.
void PlayMusic(const std::string& fileName);

// The music's volume, 0..100 percent of the game's usual loudness (clamped), or silent while
// muted. Takes effect at once, also on a piece already playing, and lasts for the run.
void SetMusicVolume(int percent, bool muted);
// The share of the usual loudness in force (0 silent, 1 the usual), for tests.
double MusicGainFactor();

// The maps' music as the game's view plays it.
class MusicPlayerView final : public MusicView {
public:
    void StopMusic() override { orv::StopMusic(); }
    void PlayMusic(const std::string& fileName) override { orv::PlayMusic(fileName); }
};

// The player's state, for tests and diagnostics.
struct MusicStatus {
    bool playing = false;   // a piece was opened and started, and has not been stopped or ended
    std::string fileName;   // the name last given to PlayMusic; empty after StopMusic
    int starts = 0;         // how many pieces have been started
    int tick = 0;           // the playing piece's position in MIDI ticks (0 when silent)
};

// Waits until the commands already given have been carried out (the first may wait for the
// soundfont to load), then reports. Not for the game loop.
MusicStatus CurrentMusic();

// Where the music goes. Speakers: the first audio driver that works, "pulseaudio" then "alsa"
// (the environment variable ORVANE_AUDIO_DRIVER names another, or "none" for Nowhere). Nowhere:
// the music thread runs the synthesizer itself and drops the sound, so the player's logic works
// on machines without a sound device.
enum class MusicOutput { Speakers, Nowhere };

struct MusicSetup {
    MusicOutput output = MusicOutput::Speakers;
    std::string soundFont;   // empty: $ORVANE_SOUNDFONT, else the best installed General MIDI soundfont
    double speed = 1.0;      // Nowhere only: how many times faster than real time the music runs
};

// Stops the music thread (releasing everything and clearing the status) and makes the next
// command start it again with setup. For tests; the game uses the defaults.
void SetUpMusicForTests(const MusicSetup& setup);

}  // namespace orv
