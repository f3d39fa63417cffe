// The drawing objects' life cycle: the check for the sheet files, loss and restore, release.
#include "ui/surfaces.h"

#include <QGuiApplication>
#include <QScreen>

#include <memory>

#include "gfx/picture_sheets.h"
#include "platform/program_end.h"
#include "widgets/msgbox.h"
#include "platform/paths.h"

namespace orv {
namespace {

// Holds the QObject that every screen connection uses as its context. Destroying it makes Qt drop
// all of those connections at once. It stays empty until WatchScreenChanges creates it, and while
// it is set it also shows that the watching is already in place.
std::unique_ptr<QObject>& ScreenWatcher()
{
    static std::unique_ptr<QObject> watcher;
    return watcher;
}

void WatchScreen(QScreen* screen)
{
    // The connection uses the watcher as its context, so this runs only after WatchScreenChanges
    // has created the watcher.
    QObject::connect(screen, &QScreen::geometryChanged, ScreenWatcher().get(), [] { MarkSurfacesLost(); });
}

}  // namespace

SurfaceSet& Surfaces()
{
    static SurfaceSet surfaces;
    return surfaces;
}

void InitSurfaces()
{
    // All three are asked for before acting, so one message covers any number missing.
    if (!MissingSheets(AppDir()).empty()) {
        ShowMessage("You dont have the graphics files in the same directory as this executable!");
        GameDestroy();
    }
    Surfaces().Create(AppDir());
}

bool NeedToRestoreSurfaces() { return Surfaces().NeedsRestore(); }

void RestoreSurfaces() { Surfaces().Restore(); }

void DestroyDirectX()
{
    // Reset before the release so that all screen signals are disconnected and none can mark a
    // loss on surfaces that are being torn down.
    ScreenWatcher().reset();
    Surfaces().Release();
}

void MarkSurfacesLost() { Surfaces().MarkLost(); }

void WatchScreenChanges()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Only a GUI application has screens. A second call stops here because the watcher exists,
    // which keeps every connection from being made twice.
    if (!app || ScreenWatcher()) return;
    ScreenWatcher() = std::make_unique<QObject>();
    QObject* context = ScreenWatcher().get();
    for (QScreen* screen : QGuiApplication::screens()) WatchScreen(screen);
    // A new screen needs its own geometry watch, and its arrival counts as a loss straight away.
    QObject::connect(app, &QGuiApplication::screenAdded, context, [](QScreen* screen) {
        WatchScreen(screen);
        MarkSurfacesLost();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, context, [] { MarkSurfacesLost(); });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, context, [] { MarkSurfacesLost(); });
}

}  // namespace orv
