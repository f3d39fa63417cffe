// The player's remembered choices (scale, music volume, mute), kept with QSettings.
#pragma once

#include <QSettings>

#include <memory>

namespace orv {

constexpr int SmallestScale = 1;
constexpr int LargestScale = 3;
constexpr int LoudestVolume = 100;
constexpr int VolumeStep = 10;

struct PlayerSettings {
    int scale = 0;        // 1..3; 0: not chosen (2 on a screen of device pixel ratio 2 or more, else 1)
    int volume = 80;      // music volume in percent, 0..100
    bool muted = false;
};

// Reads the choices; a missing, unreadable or out-of-range value keeps its default.
PlayerSettings ReadSettings(QSettings& store);
void WriteSettings(QSettings& store, const PlayerSettings& settings);

// The store in the user's configuration folder (~/.config/orvane/orvane.conf on Linux).
std::unique_ptr<QSettings> UserSettingsStore();

// The choices in force for this run (read at start, overridden by the command line for the
// run, changed by the function keys).
PlayerSettings& CurrentSettings();
// Writes one part of the current choices to the user's store (a key changed it); the other
// part stays as remembered, so a command line's value is not kept by accident.
enum class SettingsPart { Scale, Sound };
void SaveCurrentSettings(SettingsPart part);
// Tests keep their changes off the user's store.
void KeepSettingsInMemoryForTests();
bool SettingsKeptInMemory();

}  // namespace orv
