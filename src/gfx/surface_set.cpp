// Creating, losing and restoring the drawing objects.
#include "gfx/surface_set.h"

#include "protocol/constants.h"
#include "gfx/renderer.h"

namespace orv {

void SurfaceSet::Create(const std::string& folder)
{
    backBuffer_ = QImage(ViewWidth, ViewHeight, QImage::Format_RGB32);
    backBuffer_.fill(Qt::black);
    sheets_ = LoadSheets(folder);
    created_ = true;
    lost_ = false;
}

void SurfaceSet::Release()
{
    backBuffer_ = QImage();
    sheets_ = Sheets{};
    created_ = false;
    lost_ = false;
}

bool SurfaceSet::NeedsRestore() const
{
    if (!created_) return false;
    return lost_ || backBuffer_.size() != QSize(ViewWidth, ViewHeight);
}

void SurfaceSet::Compose(std::int32_t now)
{
    if (created_) ComposeFrame(backBuffer_, sheets_, now);
}

}  // namespace orv
