// What the function keys of the player's comforts do in the game window.
#pragma once

#include <QDateTime>

#include "platform/game_keys.h"

namespace orv {

// Carries out the key's action: help, find bar, scale for the next start, music volume and
// mute (remembered), screenshot. Each one says what it did in the chat log.
void HandleComfortKey(ComfortKey key);

// The screenshot of F12: the game view's last frame at the window's scale, saved into folder
// (the user's screenshots folder when empty) and named by when; says where in the chat log.
void TakeScreenshot(const QString& folder = {}, const QDateTime& when = QDateTime::currentDateTime());

// The scale the game window is shown at: its device pixel ratio, rounded, at least 1.
int ShownScale();

// Applies the current volume and mute to the music.
void ApplyMusicSettings();

}  // namespace orv
