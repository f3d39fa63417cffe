// Reading and writing the player's remembered choices.
#include "platform/settings.h"

namespace orv {
namespace {

int ReadInt(QSettings& store, const char* key, int fallback, int low, int high)
{
    bool ok = false;
    const int value = store.value(key).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

bool& InMemoryOnly()
{
    static bool only = false;
    return only;
}

}  // namespace

PlayerSettings ReadSettings(QSettings& store)
{
    PlayerSettings settings;
    settings.scale = ReadInt(store, "display/scale", settings.scale, SmallestScale, LargestScale);
    settings.volume = ReadInt(store, "sound/volume", settings.volume, 0, LoudestVolume);
    // Only a stored 1 means muted; a missing, unreadable or out-of-range value gives 0, and with
    // it false.
    settings.muted = ReadInt(store, "sound/muted", 0, 0, 1) == 1;
    return settings;
}

void WriteSettings(QSettings& store, const PlayerSettings& settings)
{
    // A scale of 0 (not chosen) is not written, so any scale already in the store stays as it is.
    if (settings.scale >= SmallestScale && settings.scale <= LargestScale) store.setValue("display/scale", settings.scale);
    store.setValue("sound/volume", settings.volume);
    store.setValue("sound/muted", settings.muted ? 1 : 0);
    store.sync();
}

std::unique_ptr<QSettings> UserSettingsStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "orvane", "orvane");
}

PlayerSettings& CurrentSettings()
{
    static PlayerSettings settings;  // one for the whole run, like the program flags
    return settings;
}

// Rereads the store, replaces only the named part and writes everything back. A value that the
// command line set for the other part lives only in CurrentSettings, so it never reaches the
// store. Each call opens a fresh store and syncs it.
void SaveCurrentSettings(SettingsPart part)
{
    // Under KeepSettingsInMemoryForTests nothing is read or written.
    if (InMemoryOnly()) return;
    const std::unique_ptr<QSettings> store = UserSettingsStore();
    PlayerSettings kept = ReadSettings(*store);
    const PlayerSettings& now = CurrentSettings();
    if (part == SettingsPart::Scale) kept.scale = now.scale;
    else {
        kept.volume = now.volume;
        kept.muted = now.muted;
    }
    WriteSettings(*store, kept);
}

void KeepSettingsInMemoryForTests() { InMemoryOnly() = true; }

bool SettingsKeptInMemory() { return InMemoryOnly(); }

}  // namespace orv
