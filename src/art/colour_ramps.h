// The game's colour palette: every picture draws from these ramps, so they belong together.
#pragma once

#include <QRgb>

namespace orv::art::pal {

// Each ramp runs from darkest [0] to lightest [4].
constexpr QRgb GrassC[5] = {qRgb(34, 78, 46), qRgb(54, 110, 52), qRgb(82, 146, 62),
                            qRgb(118, 178, 76), qRgb(162, 204, 100)};
// Like GrassC, every ramp holds exactly five colours ordered by brightness, because drawing code
// picks tones by index rather than by value; creatures.cpp reads GreenC[1], GreenC[3] and
// GreenC[4] directly, so reordering a ramp changes which part of a picture gets which tone.
constexpr QRgb DirtC[5] = {qRgb(86, 56, 42), qRgb(122, 84, 56), qRgb(156, 114, 74),
                           qRgb(186, 146, 98), qRgb(212, 180, 128)};
constexpr QRgb SandC[5] = {qRgb(150, 118, 80), qRgb(188, 156, 104), qRgb(216, 190, 134),
                           qRgb(232, 212, 160), qRgb(244, 232, 190)};
constexpr QRgb StoneC[5] = {qRgb(46, 44, 60), qRgb(78, 76, 94), qRgb(112, 110, 126),
                            qRgb(148, 146, 158), qRgb(190, 188, 196)};
constexpr QRgb WarmStoneC[5] = {qRgb(62, 52, 54), qRgb(98, 86, 82), qRgb(136, 122, 110),
                                qRgb(170, 156, 138), qRgb(204, 192, 170)};
constexpr QRgb WoodC[5] = {qRgb(66, 38, 30), qRgb(100, 60, 38), qRgb(136, 86, 50),
                           qRgb(172, 118, 68), qRgb(204, 156, 98)};
// WaterC's last step is much wider than the others (red jumps from 100 to 196), so index 4 is a
// near-white highlight rather than one more shade of blue.
constexpr QRgb WaterC[5] = {qRgb(30, 58, 120), qRgb(40, 88, 160), qRgb(56, 122, 196),
                            qRgb(100, 166, 222), qRgb(196, 230, 246)};
constexpr QRgb LeafC[5] = {qRgb(22, 56, 40), qRgb(34, 84, 46), qRgb(54, 116, 54),
                           qRgb(90, 154, 66), qRgb(142, 192, 88)};
constexpr QRgb PineC[5] = {qRgb(16, 46, 44), qRgb(24, 70, 56), qRgb(38, 98, 66),
                           qRgb(62, 130, 78), qRgb(104, 164, 96)};
constexpr QRgb RoofC[5] = {qRgb(86, 30, 40), qRgb(128, 44, 44), qRgb(168, 66, 50),
                           qRgb(202, 100, 66), qRgb(230, 146, 96)};
// The gold in engraving.cpp's GoldGradient uses its own literal stops, not this ramp, so changing
// GoldC leaves the menu frames, lettering and crest as they are.
constexpr QRgb GoldC[5] = {qRgb(110, 66, 20), qRgb(166, 110, 30), qRgb(214, 162, 50),
                           qRgb(240, 206, 96), qRgb(255, 240, 170)};
constexpr QRgb SteelC[5] = {qRgb(54, 60, 78), qRgb(96, 104, 124), qRgb(146, 154, 170),
                            qRgb(196, 204, 214), qRgb(238, 242, 246)};
constexpr QRgb RedC[5] = {qRgb(92, 18, 30), qRgb(146, 28, 36), qRgb(200, 44, 44),
                          qRgb(236, 92, 72), qRgb(255, 170, 140)};
constexpr QRgb BlueC[5] = {qRgb(24, 30, 92), qRgb(36, 54, 150), qRgb(56, 90, 210),
                           qRgb(100, 140, 240), qRgb(180, 210, 255)};
// GreenC is the slime's ramp: Slime copies it element by element into the array it hands to Ball,
// then uses single tones for the base edge, the pixels beside the shine and the bubbles.
constexpr QRgb GreenC[5] = {qRgb(18, 70, 36), qRgb(30, 118, 50), qRgb(60, 170, 66),
                            qRgb(120, 214, 96), qRgb(200, 246, 170)};
constexpr QRgb PurpleC[5] = {qRgb(48, 24, 70), qRgb(80, 40, 110), qRgb(118, 64, 156),
                             qRgb(160, 104, 196), qRgb(210, 170, 236)};
constexpr QRgb FlameC[5] = {qRgb(150, 40, 20), qRgb(220, 90, 30), qRgb(250, 160, 50),
                            qRgb(255, 216, 110), qRgb(255, 248, 210)};

// Outline of objects: very dark but never the colour key.
constexpr QRgb Ink = qRgb(24, 16, 30);

}  // namespace orv::art::pal
