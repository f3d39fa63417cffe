// The player's comforts: help, find, scale, sound and screenshots, behind the function keys.
#include "ui/comfort_keys.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "core/chat_palette.h"
#include "gfx/music.h"
#include "gfx/screenshot.h"
#include "platform/settings.h"
#include "ui/chat_find.h"
#include "ui/chat_log.h"
#include "ui/frm_orvane.h"

namespace orv {
namespace {

// The text goes to the chat log as UTF-8 through AddText, in yellow unless another colour is
// given.
void Say(const QString& text, int colour = Yellow) { AddText(text.toStdString(), colour); }

void ChooseScale(int scale)
{
    CurrentSettings().scale = scale;
    SaveCurrentSettings(SettingsPart::Scale);
    // Only the setting changes. When the choice equals the current pixel ratio it is already in
    // effect; for example, at ratio 2 choosing 3 says "from its next start".
    if (scale == ShownScale()) Say(QString("The game is shown at %1x.").arg(scale));
    else Say(QString("The game will be shown at %1x from its next start.").arg(scale));
}

void SayVolume()
{
    const PlayerSettings& settings = CurrentSettings();
    Say(settings.muted ? QString("Music muted (volume %1%).").arg(settings.volume)
                       : QString("Music volume %1%.").arg(settings.volume));
}

void ChangeVolume(int by)
{
    PlayerSettings& settings = CurrentSettings();
    // The volume stays between 0 and LoudestVolume; turning it down leaves mute as it was.
    settings.volume = std::clamp(settings.volume + by, 0, LoudestVolume);
    // Asking for louder music means wanting to hear it.
    if (by > 0) settings.muted = false;
    // The music is changed first, then the setting is saved, then the result is reported.
    ApplyMusicSettings();
    SaveCurrentSettings(SettingsPart::Sound);
    SayVolume();
}

void ToggleMute()
{
    CurrentSettings().muted = !CurrentSettings().muted;
    ApplyMusicSettings();
    SaveCurrentSettings(SettingsPart::Sound);
    SayVolume();
}

}  // namespace

int ShownScale()
{
    const double ratio = GameWindowExists() ? GameWindow().picScreen->devicePixelRatioF() : 1.0;
    // Before the window exists the ratio is taken as 1. A ratio of 1.5 rounds to 2, and 0.4 rounds
    // to 0, which becomes 1.
    return std::max(1, static_cast<int>(std::lround(ratio)));
}

void ApplyMusicSettings() { SetMusicVolume(CurrentSettings().volume, CurrentSettings().muted); }

void TakeScreenshot(const QString& folder, const QDateTime& when)
{
    const QImage& frame = GameWindow().picScreen->Frame();
    // A null frame means nothing has been drawn yet, so nothing is saved.
    if (frame.isNull()) {
        Say("There is no game view to save yet.", Red);
        return;
    }
    // An empty folder means the default screenshot folder; an empty result means saving failed.
    const auto path = SaveScreenshot(frame, ShownScale(), folder.isEmpty() ? ScreenshotFolder() : folder, when);
    if (path) Say("Screenshot saved: " + *path);
    else Say("The screenshot could not be saved in " + (folder.isEmpty() ? ScreenshotFolder() : folder), Red);
}

void HandleComfortKey(ComfortKey key)
{
    switch (key) {
    case ComfortKey::Help:
        // Each non-empty help line becomes its own trimmed chat line.
        for (const QString& line : QString::fromStdString(ComfortKeysHelp()).split('\n', Qt::SkipEmptyParts))
            Say(line.trimmed());
        break;
    case ComfortKey::FindInLog: GameWindow().findBar->Open(); break;
    case ComfortKey::Scale1: ChooseScale(1); break;
    case ComfortKey::Scale2: ChooseScale(2); break;
    case ComfortKey::Scale3: ChooseScale(3); break;
    case ComfortKey::VolumeDown: ChangeVolume(-VolumeStep); break;
    case ComfortKey::VolumeUp: ChangeVolume(VolumeStep); break;
    case ComfortKey::Mute: ToggleMute(); break;
    case ComfortKey::Screenshot: TakeScreenshot(); break;
    }
}

}  // namespace orv
