// Pictures of the map editor: the panel's ground with its sockets, and its dialogs' ground.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <vector>

namespace orv::art {

// The panel's background at the given size (Format_RGB32): the dark ground in a gold frame,
// with a sunken gold socket just outside each rectangle of sockets (the tile palette, the
// chosen tile) and a fine engraved rule above the Send and Cancel buttons at ruleY.
QImage MapEditorPanelPicture(QSize size, const std::vector<QRect>& sockets, int ruleY);

// A dialog's ground: the dark ground with a thin gold frame at its edge.
QImage MapDialogPicture(QSize size);

}  // namespace orv::art
