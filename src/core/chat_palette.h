// The 16-colour palette of the chat log and of the text drawn on the game view.
#pragma once

#include <QRgb>

#include <array>
#include <optional>

namespace orv {

// Palette numbers, in the order of the PC text-mode colour attributes. Received colours
// are checked with PaletteColour; the client's own lines use these names.
enum ChatColour : int {
    Black = 0,
    Navy = 1,
    Green = 2,
    Teal = 3,
    Maroon = 4,
    Purple = 5,
    Olive = 6,
    Silver = 7,
    Gray = 8,
    Blue = 9,
    Lime = 10,
    Aqua = 11,
    Red = 12,
    Fuchsia = 13,
    Yellow = 14,
    White = 15,
};

inline constexpr int ChatColourCount = 16;

inline constexpr std::array<QRgb, ChatColourCount> ChatPalette = {
    qRgb(0, 0, 0),       qRgb(0, 0, 128),     qRgb(0, 128, 0),     qRgb(0, 128, 128),
    qRgb(128, 0, 0),     qRgb(128, 0, 128),   qRgb(128, 128, 0),   qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(0, 0, 255),     qRgb(0, 255, 0),     qRgb(0, 255, 255),
    qRgb(255, 0, 0),     qRgb(255, 0, 255),   qRgb(255, 255, 0),   qRgb(255, 255, 255),
};

// The colour of a palette number; no value for a number outside 0..15.
constexpr std::optional<QRgb> PaletteColour(long long number)
{
    if (number < 0 || number >= ChatColourCount) return std::nullopt;
    return ChatPalette[static_cast<std::size_t>(number)];
}

}  // namespace orv
