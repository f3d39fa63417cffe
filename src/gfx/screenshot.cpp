// Frame scaling and screenshots.
#include "gfx/screenshot.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace orv {

QImage ScaleFrame(const QImage& frame, int scale)
{
    // A scale of 0 or below becomes 1, and the frame is returned unscaled.
    scale = std::max(scale, 1);
    if (frame.isNull() || scale == 1) return frame;
    // Without smoothing, Qt's scaling repeats pixels exactly at integer factors.
    return frame.scaled(frame.width() * scale, frame.height() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QString ScreenshotFileName(const QDateTime& when)
{
    return "orvane-" + when.toString("yyyy-MM-dd_HH-mm-ss") + ".png";
}

QString ScreenshotFolder()
{
    // Uses the pictures folder plus "Orvane Online" only when it exists as a folder. Otherwise it
    // falls back to "orvane" in the generic data location.
    QString base = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/orvane";
    else
        base += "/Orvane Online";
    return base + "/screenshots";
}

std::optional<QString> SaveScreenshot(const QImage& frame, int scale, const QString& folder, const QDateTime& when)
{
    if (frame.isNull()) return std::nullopt;
    if (!QDir().mkpath(folder)) return std::nullopt;
    const QDir dir(folder);
    QString name = ScreenshotFileName(when);
    // chopped(4) drops ".png", so the second shot of one second becomes "orvane-…-2.png". The
    // search gives up at n 1000.
    for (int n = 2; QFileInfo::exists(dir.filePath(name)) && n < 1000; ++n)
        name = ScreenshotFileName(when).chopped(4) + "-" + QString::number(n) + ".png";
    const QString path = dir.filePath(name);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed save
    // leaves no partial PNG.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return std::nullopt;
    if (!ScaleFrame(frame, scale).save(&file, "PNG") || !file.commit()) return std::nullopt;
    return path;
}

}  // namespace orv
