// Scaling the composed frame for the screen, and saving it as a screenshot.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>

namespace orv {

// The frame with every pixel repeated scale x scale times (nearest neighbour); a scale below
// 1 counts as 1. A null frame stays null.
QImage ScaleFrame(const QImage& frame, int scale);

// "orvane-2026-12-13_02-45-07.png": sortable by name, no characters that a file system refuses.
QString ScreenshotFileName(const QDateTime& when);

// The "screenshots" folder in the user's pictures folder, or in the user's data folder where
// there is no pictures folder.
QString ScreenshotFolder();

// Writes the frame, scaled, as a PNG into folder (created when missing), named by when; a name
// already taken gets "-2", "-3"... Returns the file's full path, or no value when the frame is
// empty or the file cannot be written.
std::optional<QString> SaveScreenshot(const QImage& frame, int scale, const QString& folder, const QDateTime& when);

}  // namespace orv
