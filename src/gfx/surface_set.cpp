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
    composed_ = false;
}

void SurfaceSet::Release()
{
    backBuffer_ = QImage();
    sheets_ = Sheets{};
    created_ = false;
    lost_ = false;
    composed_ = false;
}

bool SurfaceSet::NeedsRestore() const
{
    if (!created_) return false;
    return lost_ || backBuffer_.size() != QSize(ViewWidth, ViewHeight);
}

namespace {

bool AttackInView()
{
    const long long here = session.Local() ? session.Local()->Map : 0;
    for (const PlayerRec& p : session.Players)
        if (p.Attacking != 0 && !p.Name.IsBlank() && p.Map == here) return true;
    for (const MapNpcRec& n : scene.MapNpcs)
        if (n.Attacking != 0 && n.Num != 0) return true;
    return false;
}

// Compares the live state but the animation with a copy without copying it first: most
// passes change nothing.
bool UnchangedButAnimation(const FrameInputs& shown)
{
    return shown.LocalIndex == session.LocalIndex && shown.InEditor == editor.InEditor && shown.ChatInput == input.ChatInput && shown.Here == scene
        && shown.Players == session.Players && shown.Items == session.Items && shown.Npcs == session.Npcs;
}

}  // namespace

FrameInputs FrameInputs::Current()
{
    return {session.LocalIndex, session.Players, session.Items, session.Npcs, orv::scene, editor.InEditor,
            input.ChatInput, loop.MapAnim};
}

QRect AnimatedArea(const MapRec& map)
{
    QRect area;
    for (int y = 0; y <= MaxMapY; ++y)
        for (int x = 0; x <= MaxMapX; ++x)
            if (map.TileAt(x, y)->Anim > 0) area |= QRect(x * TileSize, y * TileSize, TileSize, TileSize);
    return area;
}

QRect SurfaceSet::Compose(std::int32_t now)
{
    if (!created_) return {};
    const QRect whole(0, 0, ViewWidth, ViewHeight);
    if (composed_ && backBuffer_.size() == whole.size() && !AttackInView() && UnchangedButAnimation(shown_)) {
        if (shown_.MapAnim == loop.MapAnim) return {};
        // The animation changes only the animated tiles; whatever stands or is written on
        // them is composed again with them, in the frame's own order.
        shown_.MapAnim = loop.MapAnim;
        const QRect area = AnimatedArea(scene.CurrentMap);
        if (!area.isEmpty()) ComposeFrame(backBuffer_, sheets_, now, area);
        return area;
    }
    ComposeFrame(backBuffer_, sheets_, now);
    shown_ = FrameInputs::Current();
    composed_ = true;
    return whole;
}

}  // namespace orv
