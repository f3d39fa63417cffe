// The drawing objects of the game view: the back buffer and the three sheets, with their life cycle.
#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <string>

#include "core/state.h"
#include "gfx/picture_sheets.h"

namespace orv {

// Everything a frame is composed from but the clock: equal inputs give equal pixels.
struct FrameInputs {
    Long LocalIndex = 0;
    Table<PlayerRec, 1, MaxPlayers> Players;
    Table<ItemRec, 1, MaxItems> Items;
    Table<NpcRec, 1, MaxNpcs> Npcs;
    Scene Here;
    bool InEditor = false;
    std::string ChatInput;
    Byte MapAnim = 0;

    static FrameInputs Current();
    bool operator==(const FrameInputs&) const = default;
};

// The pixels of the map's tiles that have an animation picture: all that a flip of MapAnim
// changes.
QRect AnimatedArea(const MapRec& map);

// Nothing exists until Create; a loss (the screen changed under us) is remembered until
// Restore. Qt images cannot be lost, so a loss is only ever reported by the windows.
class SurfaceSet {
public:
    // Creates a black 512 x 384 back buffer and loads the sheets from folder, replacing
    // any earlier ones. The caller checks that the sheet files are there first.
    void Create(const std::string& folder);
    // Drops every drawing object; NeedsRestore is false again until the next Create.
    void Release();

    // Something invalidated the surfaces: the next pass must restore and create them again.
    void MarkLost() { lost_ = created_; }
    // True once created, when lost or when the back buffer is no longer a 512 x 384 image.
    bool NeedsRestore() const;
    // Clears the loss; the sheets are reloaded by the Create that follows.
    void Restore() { lost_ = false; }

    bool Created() const { return created_; }
    QImage& BackBuffer() { return backBuffer_; }
    const QImage& BackBuffer() const { return backBuffer_; }
    const Sheets& Pictures() const { return sheets_; }

    // Composes the frame at now into the back buffer (nothing before Create) unless the state
    // it shows is the one the back buffer already holds; an attack frame in view depends on the
    // clock, so a frame with one is always composed. When only the animation flipped, only the
    // area of the animated tiles is composed again. The area of the back buffer that changed:
    // empty when nothing did.
    QRect Compose(std::int32_t now);

private:
    FrameInputs shown_;
    bool composed_ = false;  // the back buffer holds the frame of shown_
    QImage backBuffer_;
    Sheets sheets_;
    bool created_ = false;
    bool lost_ = false;
};

}  // namespace orv
