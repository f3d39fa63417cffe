// Internal: the hand-drawn body poses of the humanoid figures, as letters standing for parts.
#pragma once

#include <array>
#include <string_view>

namespace orv::art::figure {

// Each pose is 20 x 25 letters, placed at (6, 6) of the 32 x 32 frame so the feet stand on
// the frame's bottom rows. Letters name a part, not a colour, so one pose serves every
// look: H h i hair (base, shade, light); S s skin, R cheek, E eye; T t U tunic (base,
// shade, light); A a sleeve; W belt, K buckle; P p trousers; B b boots; '.' nothing.
constexpr int Width = 20;
// Top + Height puts the pose on rows 6 to 30, leaving row 31 below the last template row.
constexpr int Height = 25;
// Left + Width puts the pose on columns 6 to 25, leaving six empty columns on each side of the
// 32-pixel frame.
constexpr int Left = 6;
constexpr int Top = 6;
using Stance = std::array<std::string_view, Height>;

// Checks in a constant expression that every row is exactly Width letters long. A missing row in
// an initializer becomes an empty string_view of length 0, so missing rows fail this check too.
constexpr bool WellFormed(const Stance& pose)
{
    for (auto row : pose)
        if (row.size() != Width) return false;
    return true;
}

// Facing the viewer (down).
constexpr Stance DownStand = {
    "....................",
    "......HHHHHHHH......",
    "....HHHHHHHHHHHH....",
    "...HHiiHHHHHHHHHh...",
    "...HiiHHHHHHHHHHh...",
    "...HHHHHHHHHHHHhh...",
    "...HHhSSHHHHSShhh...",
    "...HhSSSSSSSSSShh...",
    "...HSSSESSSSESSSh...",
    "...hSSSESSSSESSSh...",
    "...hsSRSSSSSSRSsh...",
    "....ssSSSSSSSSss....",
    ".....ssSSSSSSss.....",
    ".....UTTTssTTTt.....",
    "...AAUTTTTTTTTtaa...",
    "...AaUTTTTTTTTtAa...",
    "...AaUTTTTTTTTtAa...",
    "...SsWWWWKKWWWWSs...",
    "...ss.TTTTTTTT.ss...",
    "......tTTTTTTt......",
    "......PPp..PPp......",
    "......PPp..PPp......",
    "......BBb..BBb......",
    "......BBb..BBb......",
    ".....BBBb..BBBb.....",
};

// The walking frame has no empty top row, so the whole figure rides one row higher than when
// standing. The leg in columns 11 to 13 is lifted, its boot ending on row 22, while the other
// reaches the bottom.
constexpr Stance DownWalk = {
    "......HHHHHHHH......",
    "....HHHHHHHHHHHH....",
    "...HHiiHHHHHHHHHh...",
    "...HiiHHHHHHHHHHh...",
    "...HHHHHHHHHHHHhh...",
    "...HHhSSHHHHSShhh...",
    "...HhSSSSSSSSSShh...",
    "...HSSSESSSSESSSh...",
    "...hSSSESSSSESSSh...",
    "...hsSRSSSSSSRSsh...",
    "....ssSSSSSSSSss....",
    ".....ssSSSSSSss.....",
    ".....UTTTssTTTt.....",
    "...AAUTTTTTTTTtaa...",
    "...AaUTTTTTTTTtAa...",
    "...AaUTTTTTTTTtSs...",
    "...AaWWWWKKWWWWss...",
    "...SsTTTTTTTTTt.....",
    "...ss.tTTTTTTt......",
    "......PPp..PPp......",
    "......PPp..BBb......",
    "......PPp..BBb......",
    "......BBb.BBBb......",
    "......BBb...........",
    ".....BBBb...........",
};

// The arm on the viewer's left swings out to columns 1 to 4 on rows 14 and 15, and the feet spread
// to columns 5 to 7 and 12 to 14.
constexpr Stance DownAttack = {
    "....................",
    "......HHHHHHHH......",
    "....HHHHHHHHHHHH....",
    "...HHiiHHHHHHHHHh...",
    "...HiiHHHHHHHHHHh...",
    "...HHHHHHHHHHHHhh...",
    "...HHhSSHHHHSShhh...",
    "...HhSSSSSSSSSShh...",
    "...HSSSESSSSESSSh...",
    "...hSSSESSSSESSSh...",
    "...hsSRSSSSSSRSsh...",
    "....ssSSSSSSSSss....",
    ".....ssSSSSSSss.....",
    ".....UTTTssTTTt.....",
    ".SsAAUTTTTTTTTtaa...",
    ".ssaaUTTTTTTTTtAa...",
    ".....UTTTTTTTTtAa...",
    ".....WWWWKKWWWWSs...",
    "......TTTTTTTT.ss...",
    "......tTTTTTTt......",
    ".....PPp...PPp......",
    ".....PPp...PPp......",
    ".....BBb...BBb......",
    ".....BBb...BBb......",
    "....BBBb...BBBb.....",
};

// Seen from behind (up).
constexpr Stance UpStand = {
    "....................",
    "......HHHHHHHH......",
    "....HHHHHHHHHHHH....",
    "...HHiiHHHHHHHHHh...",
    "...HiiHHHHHHHHHHh...",
    "...HHHHHHHHHHHHHh...",
    "...HHHHHHHHHHHHhh...",
    "...HHHHhHHHHHHHhh...",
    "...HHHhHHHHHhHHhh...",
    "...hHHHHHHHHHHHhh...",
    "...shhHHHHHHHHhhs...",
    "....hhhHHHHHHhhh....",
    ".....sshhhhhhss.....",
    ".....tTTTTTTTTt.....",
    "...AAtTTTTTTTTtaa...",
    "...AatTTTTTTTTtAa...",
    "...AatTTTTTTTTtAa...",
    "...SsWWWWWWWWWWSs...",
    "...ss.TTTTTTTT.ss...",
    "......tTTTTTTt......",
    "......PPp..PPp......",
    "......PPp..PPp......",
    "......BBb..BBb......",
    "......BBb..BBb......",
    ".....BBBb..BBBb.....",
};

// One row higher, like DownWalk, but here the leg in columns 6 to 9 lifts and ends on row 22 while
// the other reaches the bottom row.
constexpr Stance UpWalk = {
    "......HHHHHHHH......",
    "....HHHHHHHHHHHH....",
    "...HHiiHHHHHHHHHh...",
    "...HiiHHHHHHHHHHh...",
    "...HHHHHHHHHHHHHh...",
    "...HHHHHHHHHHHHhh...",
    "...HHHHhHHHHHHHhh...",
    "...HHHhHHHHHhHHhh...",
    "...hHHHHHHHHHHHhh...",
    "...shhHHHHHHHHhhs...",
    "....hhhHHHHHHhhh....",
    ".....sshhhhhhss.....",
    ".....tTTTTTTTTt.....",
    "...AAtTTTTTTTTtaa...",
    "...AatTTTTTTTTtAa...",
    "...SstTTTTTTTTtAa...",
    "...ssWWWWWWWWWWAa...",
    ".....tTTTTTTTTtSs...",
    "......tTTTTTTt.ss...",
    "......PPp..PPp......",
    "......BBb..PPp......",
    "......BBb..PPp......",
    "......BBBb.BBb......",
    "...........BBb......",
    "..........BBBb......",
};

// The striking arm rises above the right shoulder, reaching columns 16 to 19 on rows 9 to 12; the
// feet move one column further apart on that side.
constexpr Stance UpAttack = {
    "....................",
    "......HHHHHHHH......",
    "....HHHHHHHHHHHH....",
    "...HHiiHHHHHHHHHh...",
    "...HiiHHHHHHHHHHh...",
    "...HHHHHHHHHHHHHh...",
    "...HHHHHHHHHHHHhh...",
    "...HHHHhHHHHHHHhh...",
    "...HHHhHHHHHhHHhh...",
    "...hHHHHHHHHHHHhhSs.",
    "...shhHHHHHHHHhhsss.",
    "....hhhHHHHHHhhhAa..",
    ".....sshhhhhhssAa...",
    ".....tTTTTTTTTtAa...",
    "...AAtTTTTTTTTt.....",
    "...AatTTTTTTTTt.....",
    "...AatTTTTTTTTt.....",
    "...SsWWWWWWWWWW.....",
    "...ss.TTTTTTTTt.....",
    "......tTTTTTTt......",
    "......PPp...PPp.....",
    "......PPp...PPp.....",
    "......BBb...BBb.....",
    "......BBb...BBb.....",
    ".....BBBb...BBBb....",
};

// In profile, facing left; facing right is the mirror image.
constexpr Stance LeftStand = {
    "....................",
    ".......HHHHHHHH.....",
    ".....HHHHHHHHHHHH...",
    "....HHHiiHHHHHHHHh..",
    "....HiiHHHHHHHHHHh..",
    "....HHHHHHHHHHHHHh..",
    "....HSSSHHHHHHHHHh..",
    "....SSSSSSHHHHHHhh..",
    "...SSESSSSsHHHHhhh..",
    "...SSESSSSSshHHHh...",
    "....SRSSSSSShHHh....",
    "....sSSSSSSSShh.....",
    ".....ssSSSSss.......",
    "......tTTTTTTt......",
    ".....UTTAATTTTt.....",
    ".....UTTAaTTTTt.....",
    ".....UTTAaTTTTt.....",
    ".....WWWAaWWWWW.....",
    "......TTSsTTTTt.....",
    "......tTssTTTt......",
    ".......PPPp.........",
    ".......PPPp.........",
    ".......BBBb.........",
    ".......BBBb.........",
    "......BBBBb.........",
};

// In profile the walk is a full stride: the front boot reaches the bottom row at columns 3 to 6
// and the back boot ends on row 23 at columns 13 to 16. The arm swings forward into columns 6 to
// 8.
constexpr Stance LeftWalk = {
    ".......HHHHHHHH.....",
    ".....HHHHHHHHHHHH...",
    "....HHHiiHHHHHHHHh..",
    "....HiiHHHHHHHHHHh..",
    "....HHHHHHHHHHHHHh..",
    "....HSSSHHHHHHHHHh..",
    "....SSSSSSHHHHHHhh..",
    "...SSESSSSsHHHHhhh..",
    "...SSESSSSSshHHHh...",
    "....SRSSSSSShHHh....",
    "....sSSSSSSSShh.....",
    ".....ssSSSSss.......",
    "......tTTTTTTt......",
    ".....UTAATTTTTt.....",
    ".....UTAaTTTTTt.....",
    ".....UAaTTTTTTt.....",
    ".....WAaWWWWWWW.....",
    ".....SsTTTTTTTt.....",
    ".....ssTTTTTTt......",
    "......PPPPp.........",
    ".....PPp..PPp.......",
    "....PPp....PPp......",
    "....BBb.....BBb.....",
    "...BBBb.....BBBb....",
    "...BBBb.............",
};

// The arm thrusts straight out in front, towards the facing side, across columns 1 to 7 on rows 14
// and 15, with the hand at the far end.
constexpr Stance LeftAttack = {
    "....................",
    ".......HHHHHHHH.....",
    ".....HHHHHHHHHHHH...",
    "....HHHiiHHHHHHHHh..",
    "....HiiHHHHHHHHHHh..",
    "....HHHHHHHHHHHHHh..",
    "....HSSSHHHHHHHHHh..",
    "....SSSSSSHHHHHHhh..",
    "...SSESSSSsHHHHhhh..",
    "...SSESSSSSshHHHh...",
    "....SRSSSSSShHHh....",
    "....sSSSSSSSShh.....",
    ".....ssSSSSss.......",
    "......tTTTTTTt......",
    ".SsAAAAATTTTTt......",
    ".ssaaaaaTTTTTt......",
    "......UTTTTTTt......",
    "......WWWWWWWW......",
    "......TTTTTTTt......",
    "......tTTTTTTt......",
    "......PPPPPp........",
    ".....PPp..PPp.......",
    ".....PPp...PPp......",
    "....BBb....BBb......",
    "...BBBb....BBBb.....",
};

// A row of the wrong length, or a missing row, in any of the nine poses stops the build here.
static_assert(WellFormed(DownStand) && WellFormed(DownWalk) && WellFormed(DownAttack));
static_assert(WellFormed(UpStand) && WellFormed(UpWalk) && WellFormed(UpAttack));
static_assert(WellFormed(LeftStand) && WellFormed(LeftWalk) && WellFormed(LeftAttack));

}  // namespace orv::art::figure
