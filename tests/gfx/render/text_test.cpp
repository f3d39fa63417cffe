// Texts on the game view: the font, shadows, names, the typed line, the map name, editor letters.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "core/chat_palette.h"
#include "core/players.h"
#include "gfx/game_font.h"
#include "gfx/render/render_fixture.h"
#include "gfx/renderer.h"

namespace orv {
namespace {

// Builds a 512 by 384 RGB32 frame of one colour. This is the size every composed frame is compared
// at, since QImage equality also needs equal size and format.
QImage Filled(QRgb colour)
{
    QImage image(512, 384, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A frame of ground tile 0 with the given texts drawn over it, as the renderer should.
struct Text {
    long long x, y;
    std::string text;
    QRgb colour;
};
// The texts are drawn in list order with the same shadowed call the renderer is held to, so a
// later text overlaps an earlier one.
QImage Expected(std::initializer_list<Text> texts, QRgb ground = test::TileColour(0))
{
    QImage image = Filled(ground);
    for (const Text& t : texts) DrawShadowText(TargetOf(image), t.x, t.y, t.text, t.colour);
    return image;
}

// FontFor, asked for "Fixedsys" at size 18, must resolve to Unifont with an 8-pixel advance.
// GameFont's 16 rows must give 'A' ink on more than five rows and leave ' ' with no set row.
TEST(GameFont, UnifontGivesEightPixelCells)
{
    const QFont font = FontFor("Fixedsys", 18);
    EXPECT_EQ(QFontInfo(font).family(), "Unifont");
    EXPECT_EQ(QFontMetrics(font).horizontalAdvance("W"), 8);
    EXPECT_EQ(GameFont().Height(), 16);
    int inked = 0;
    // Counts the rows whose Row value is non-zero, so a font that loaded with no ink fails here.
    for (int row = 0; row < GameFont().Height(); ++row) inked += GameFont().Row('A', row) != 0;
    EXPECT_GT(inked, 5);
    for (int row = 0; row < GameFont().Height(); ++row) EXPECT_EQ(GameFont().Row(' ', row), 0);
}

// Drawing "AbW" in one call must equal drawing each letter 8 pixels further right per preceding
// character (x 100, 108, 116). The yellow ink must stay inside three 8-pixel cells and 16 rows: x
// 100..123, y 50..65.
TEST(GameFont, EachCharacterTakesOneCellAndOnlyGlyphPixelsAreDrawn)
{
    QImage whole = Filled(qRgb(1, 2, 3));
    QImage pieces = whole;
    GameFont().Draw(TargetOf(whole), 100, 50, "AbW", qRgb(255, 255, 0));
    GameFont().Draw(TargetOf(pieces), 100, 50, "A", qRgb(255, 255, 0));
    GameFont().Draw(TargetOf(pieces), 108, 50, "b", qRgb(255, 255, 0));
    GameFont().Draw(TargetOf(pieces), 116, 50, "W", qRgb(255, 255, 0));
    EXPECT_EQ(whole, pieces);
    const QRect ink = test::Find(whole, qRgb(255, 255, 0));
    EXPECT_GE(ink.left(), 100);
    EXPECT_LE(ink.right(), 123);
    EXPECT_GE(ink.top(), 50);
    EXPECT_LE(ink.bottom(), 65);
    // Masked to 24 bits because At returns the pixel without its alpha; the top-left of the first
    // cell must keep the background colour.
    EXPECT_EQ(test::At(whole, 100, 50), qRgb(1, 2, 3) & 0xffffffu);  // no filled text box
}

// DrawShadowText must match three separate draws: black at (+2, +2), black at (+1, +1), then the
// colour at (x, y). The colour goes last so it covers its own shadow.
TEST(GameFont, ShadowIsBlackTwoAndOnePixelsDownRight)
{
    // One pass over the pixels must give what three passes give, at the edges too.
    const std::string all = [] {
        std::string text;
        // Character codes 1 to 255 make a 255-character line, 2040 pixels wide and far wider than
        // the frame, so right-edge clipping is tried on every code but 0.
        for (int c = 1; c < 256; ++c) text += static_cast<char>(c);
        return text;
    }();
    struct Case {
        long long x, y;
        std::string text;
    };
    // Edge cases in pixels: (-8, 0) puts "a" wholly off the left edge and "b" at x 0, and (-10, 0)
    // cuts two columns off "b". (-1000, 200) leaves the first 125 characters off screen (125 × 8 =
    // 1000), and (511, 383) leaves only the top-left pixel of the "M" cell inside the frame.
    const Case cases[] = {
        {10, 10, "l"}, {100, 40, "Wj_|gy"}, {-3, 0, "Hello"}, {-64, 100, "Twenty characters ok"},
        {500, 370, "Edge"}, {505, -15, "xy"}, {-9, -1, "AB"}, {0, 364, all}, {-1000, 200, all},
        {511, 383, "M"}, {-8, 0, "ab"}, {-10, 0, "ab"},
    };
    for (const Case& c : cases) {
        QImage shadowed = Filled(qRgb(1, 2, 3));
        DrawShadowText(TargetOf(shadowed), c.x, c.y, c.text, qRgb(0, 255, 0));
        QImage manual = Filled(qRgb(1, 2, 3));
        GameFont().Draw(TargetOf(manual), c.x + 2, c.y + 2, c.text, qRgb(0, 0, 0));
        GameFont().Draw(TargetOf(manual), c.x + 1, c.y + 1, c.text, qRgb(0, 0, 0));
        GameFont().Draw(TargetOf(manual), c.x, c.y, c.text, qRgb(0, 255, 0));
        // Only twenty characters go into the failure label, so the all-characters cases stay
        // readable.
        EXPECT_EQ(shadowed, manual) << c.x << "," << c.y << " " << c.text.substr(0, 20);
    }
    // The lowest glyph pixel of "l" has black one and two pixels down-right of it.
    QImage shadowed = Filled(qRgb(1, 2, 3));
    DrawShadowText(TargetOf(shadowed), 10, 10, "l", qRgb(0, 255, 0));
    const QRect ink = test::Find(shadowed, qRgb(0, 255, 0));
    ASSERT_FALSE(ink.isEmpty());
    // Walks right along the bottom row of the green box to its first green pixel. The box's left
    // edge can come from a higher row, so the left pixel of the bottom row need not be ink.
    int x = ink.left();
    while (test::At(shadowed, x, ink.bottom()) != (qRgb(0, 255, 0) & 0xffffffu)) ++x;
    // 0u is black, with the alpha stripped by At.
    EXPECT_EQ(test::At(shadowed, x + 1, ink.bottom() + 1), 0u);
    EXPECT_EQ(test::At(shadowed, x + 2, ink.bottom() + 2), 0u);
}

// A non-zero PK gives Red whatever the access, even 255. With PK 0, access 0 to 4 map to Olive,
// Gray, Teal, Navy and Fuchsia, and 5 upwards all give Black.
TEST(Renderer, NameColourByPlayerKillerFlagAndAccess)
{
    struct Case {
        int pk, access, colour;
    };
    const Case cases[] = {{0, 0, Olive}, {0, 1, Gray},   {0, 2, Teal}, {0, 3, Navy}, {0, 4, Fuchsia},
                          {0, 5, Black}, {0, 7, Black},  {0, 255, Black}, {1, 0, Red}, {1, 4, Red},
                          {255, 7, Red}};
    for (const Case& c : cases) EXPECT_EQ(NameColour(c.pk, c.access), c.colour) << c.pk << "," << c.access;
    EXPECT_EQ(ChatPalette[Olive], qRgb(128, 128, 0));
    EXPECT_EQ(ChatPalette[Fuchsia], qRgb(255, 0, 255));
}

// The tests set the local player's fields and the shared session, scene, input and editor state,
// then compare test::Compose with Expected.
class Texts : public ::testing::Test {
protected:
    Texts()
    {
        // The local player carries the name under test, with a sprite outside the sheet so
        // only its name is drawn.
        me.Sprite = 9;
    }
    // Declared first, so it is constructed before me takes its reference into session.Players.
    test::RenderState state;
    // A reference, so every write through me changes player slot 1 in the shared session.
    PlayerRec& me = session.Players[1];
    Sheets sheets = test::TinySheets();
};

// Names are centred on the tile centre at 8 pixels per trimmed character and drawn 20 pixels above
// the tile top, plus the offsets. "Bob" on tile (5, 5) gives x 160 + 16 − 12 = 164 and y 160 − 20
// = 140. "Twenty characters ok" on tile x 0 starts at 16 − 80 = −64, and on tile x 15 ends at 576;
// both are cut by the frame. "Top" with y offset 10 on row 0 lands at y −10.
TEST_F(Texts, NamesAreCentredAboveTheSpriteAndCutAtTheEdges)
{
    struct Case {
        std::string name;
        int x, y, xOffset, yOffset, pk, access;
        long long textX, textY;
        int colour;
    };
    const Case cases[] = {
        {"Bob", 5, 5, 0, 0, 0, 0, 164, 140, Olive},
        {"  Bob  ", 5, 5, 0, 0, 0, 2, 164, 140, Teal},
        {"Walking", 5, 5, -10, 12, 1, 4, 160 - 10 + 16 - 28, 160 + 12 - 20, Red},
        {"Twenty characters ok", 0, 6, 0, 0, 0, 7, -64, 172, Black},
        {"Twenty characters ok", 15, 6, 0, 0, 0, 3, 416, 172, Navy},
        {"Top", 3, 0, 0, 10, 0, 1, 96 + 16 - 12, -10, Gray},
    };
    for (const Case& c : cases) {
        me.Name = c.name;
        me.X = static_cast<Byte>(c.x);
        me.Y = static_cast<Byte>(c.y);
        me.XOffset = static_cast<Integer>(c.xOffset);
        me.YOffset = static_cast<Integer>(c.yOffset);
        me.PK = static_cast<Byte>(c.pk);
        me.Access = static_cast<Byte>(c.access);
        // Centring and the expected draw both use the trimmed name, so "  Bob  " lands at 164 just
        // like "Bob".
        const std::string trimmed = me.Name.Trimmed();
        EXPECT_EQ(test::Compose(sheets), Expected({{c.textX, c.textY, trimmed, ChatPalette[c.colour]}})) << c.name;
    }
}

// Every tile gets fringe 6, yet the name must still show on top. The expected spot puts the player
// on tile (10, 10): x 320 + 16 − 24 and y 320 − 20.
TEST_F(Texts, NamesAreDrawnOverTheFringe)
{
    for (TileRec& t : scene.CurrentMap.Tile) t.Fringe = 6;
    me.Name = "Hidden";
    const QImage expected = Expected({{320 + 16 - 24, 300, "Hidden", ChatPalette[Olive]}}, test::TileColour(6));
    EXPECT_EQ(test::Compose(sheets), expected);
}

// The typed line is drawn white at (0, 364), 20 pixels above the bottom, and is not wrapped. The
// 80 'M's are 640 pixels wide, drawn as one line and cut at x 512.
TEST_F(Texts, TypedLineAtTheBottomLeftInWhite)
{
    me.Name = "x";
    me.X = 20;  // its name beyond the right edge
    input.ChatInput = "hello there";
    EXPECT_EQ(test::Compose(sheets), Expected({{0, 364, "hello there", qRgb(255, 255, 255)}}));
    input.ChatInput = std::string(80, 'M');
    EXPECT_EQ(test::Compose(sheets), Expected({{0, 364, std::string(80, 'M'), qRgb(255, 255, 255)}}));
}

// The map name's x is 256 − (length / 2) × 8, with the trimmed length halved as an integer, and
// its y is 1. "Town" and "Towns" both give 240, "  Ab  " gives 248, "A" gives 256 and twenty
// characters give 176. In these cases Moral 0 draws it Red, and Moral 1 and 2 draw it White.
TEST_F(Texts, MapNameIsCentredAtEightPixelsPerCharacter)
{
    me.X = 20;
    me.Name = "x";
    struct Case {
        std::string name;
        int moral;
        long long x;
        int colour;
    };
    const Case cases[] = {
        {"Town", 0, 240, Red},          {"Towns", 1, 240, White}, {"  Ab  ", 2, 248, White},
        {"Twenty characters ok", 0, 176, Red}, {"A", 0, 256, Red},
    };
    for (const Case& c : cases) {
        scene.CurrentMap.Name = c.name;
        scene.CurrentMap.Moral = static_cast<Byte>(c.moral);
        const std::string trimmed = scene.CurrentMap.Name.Trimmed();
        EXPECT_EQ(test::Compose(sheets), Expected({{c.x, 1, trimmed, ChatPalette[c.colour]}})) << c.name;
    }
    EXPECT_EQ(MapNameX(4), 240);
    EXPECT_EQ(MapNameX(5), 240);
    // An empty name draws nothing, leaving only the ground.
    scene.CurrentMap.Name = "";
    EXPECT_EQ(test::Compose(sheets), Filled(test::TileColour(0)));
}

// Types 0 to 7 and 255 go on tiles 0 to 8 of row 3. Outside the editor, only the fringe on tile
// (1, 3) shows, copied from sheet column 6.
TEST_F(Texts, EditorMarksTileAttributesEvenUnderFringe)
{
    me.X = 20;
    me.Name = "x";
    const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 255};
    for (int i = 0; i < 9; ++i) scene.CurrentMap.TileAt(i, 3)->Type = static_cast<Byte>(types[i]);
    scene.CurrentMap.TileAt(1, 3)->Fringe = 6;
    EXPECT_EQ(test::Compose(sheets), [&] {
        QImage image = Filled(test::TileColour(0));
        BltFast(TargetOf(image), 32, 96, sheets.tiles.Source(), 6 * 32, 0, 32, 32, BlitMode::Opaque);
        return image;
    }()) << "no marks outside the editor";

    // In the editor, types 1 to 6 get the letters B, W, I, N, K and O at tile x + 8 and y 104 (row
    // 3 × 32 + 8), drawn after the fringe. Types 0, 7 and 255 get no letter.
    editor.InEditor = true;
    QImage expected = Filled(test::TileColour(0));
    BltFast(TargetOf(expected), 32, 96, sheets.tiles.Source(), 6 * 32, 0, 32, 32, BlitMode::Opaque);
    const std::pair<const char*, int> marks[] = {{"B", Red}, {"W", Blue}, {"I", White}, {"N", White}, {"K", White}, {"O", White}};
    // marks[i - 1] belongs to the type-i tile, which sits at column i.
    for (int i = 1; i <= 6; ++i)
        DrawShadowText(TargetOf(expected), i * 32 + 8, 104, marks[i - 1].first, ChatPalette[marks[i - 1].second]);
    EXPECT_EQ(test::Compose(sheets), expected);
}

}  // namespace
}  // namespace orv
