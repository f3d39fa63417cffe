// The executable's folder.
#include "platform/paths.h"

#include <QCoreApplication>

namespace orv {
namespace {
std::string& Override()
{
    static std::string dir;
    return dir;
}
}  // namespace

std::string AppDir()
{
    if (!Override().empty()) return Override();
    return QCoreApplication::applicationDirPath().toStdString();
}

std::string AppPath(std::string_view relative) { return AppDir() + "/" + std::string(relative); }

void SetAppDirForTests(std::string dir) { Override() = std::move(dir); }

}  // namespace orv
