// The picture sheets: layouts, colour-key discipline, animation frames and repeatability.
#include "art/catalogue.h"
#include "art/sheets.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace {
using namespace orv::art;

// The colour key is pure black. The mask drops the alpha byte so only red, green and blue decide.
bool IsKey(QRgb c) { return (c & 0xffffff) == 0; }

struct Counts {
    int key = 0;
    int visible = 0;
};

// Sorts each of the 1024 pixels of the 32x32 cell at (left, top) into key or visible, so the two
// counts always sum to 1024.
Counts Count(const QImage& sheet, int left, int top)
{
    Counts n;
    for (int y = top; y < top + 32; ++y)
        for (int x = left; x < left + 32; ++x) (IsKey(sheet.pixel(x, y)) ? n.key : n.visible)++;
    return n;
}

// Row-major placement with tile::Columns tiles per row. With 7 columns, tile 9 sits at (64, 32).
QPoint TileAt(int n) { return QPoint((n % tile::Columns) * 32, (n / tile::Columns) * 32); }

// Each sheet is drawn once and shared by every test that uses it.
const QImage& Tiles()
{
    static const QImage sheet = TileSheet();
    return sheet;
}
const QImage& Sprites()
{
    static const QImage sheet = SpriteSheet();
    return sheet;
}
const QImage& Items()
{
    static const QImage sheet = ItemSheet();
    return sheet;
}

TEST(Sheets, HaveTheLayoutsTheRendererAddresses)
{
    struct Case { const char* name; QImage sheet; int width, height; };
    const Case cases[] = {
        {"tiles", Tiles(), 7 * 32, ((tile::Count + 6) / 7) * 32},
        {"sprites", Sprites(), 12 * 32, sprite::Count * 32},
        {"items", Items(), 32, item::Count * 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.sheet.width(), c.width);
        EXPECT_EQ(c.sheet.height(), c.height);
        EXPECT_EQ(c.sheet.format(), QImage::Format_RGB32);
    }
    // The widths are also pinned as plain numbers, apart from the layout constants.
    EXPECT_EQ(Tiles().width(), 224);
    EXPECT_EQ(Sprites().width(), 384);
}

TEST(Sheets, ComeOutTheSameEveryTime)
{
    // A fresh draw must equal the cached sheet drawn earlier.
    EXPECT_EQ(TileSheet(), Tiles());
    EXPECT_EQ(SpriteSheet(), Sprites());
    EXPECT_EQ(ItemSheet(), Items());
}

TEST(Tiles, GroundTilesAreOpaqueAndEveryTileShowsSomething)
{
    for (int n = 0; n < tile::Count; ++n) {
        SCOPED_TRACE(n);
        const QPoint at = TileAt(n);
        const Counts c = Count(Tiles(), at.x(), at.y());
        EXPECT_GT(c.visible, 0);
        if (tile::LayerOf(n) == tile::Layer::Ground) {
            // A ground tile has nothing under it, so it may hold no key pixels at all.
            EXPECT_EQ(c.key, 0);
        }
    }
}

TEST(Tiles, KeyedThingsLeaveTheGroundVisibleAroundThem)
{
    // Only these keyed tiles cover their whole square on purpose.
    auto coversAll = [](int n) {
        // The exceptions are open water, the door, and the roof tiles in their range whose index
        // modulo 7 is 0, 1 or 2.
        return tile::IsOpenWater(n) || n == tile::Door ||
               (n >= tile::RoofNorthWest && n <= tile::RoofSouthEast && n % 7 <= 2);
    };
    for (int n = 0; n < tile::Count; ++n) {
        if (tile::LayerOf(n) == tile::Layer::Ground || coversAll(n)) continue;
        SCOPED_TRACE(n);
        const QPoint at = TileAt(n);
        // More than 32 key pixels means at least that much ground shows through around the thing.
        EXPECT_GT(Count(Tiles(), at.x(), at.y()).key, 32);
    }
}

TEST(Tiles, AnimatedTilesHaveASecondFrameWithTheSameOutline)
{
    struct Pair { int a, b; };
    // The torch pairs with its second frame. Each of the nine shore and water tiles pairs with the
    // tile tile::WaterAnimStep places later.
    std::vector<Pair> pairs = {{tile::Torch, tile::TorchB}};
    for (const int n : {tile::ShoreNorthWest, tile::ShoreNorth, tile::ShoreNorthEast, tile::ShoreWest, tile::Water,
                        tile::ShoreEast, tile::ShoreSouthWest, tile::ShoreSouth, tile::ShoreSouthEast})
        pairs.push_back({n, n + tile::WaterAnimStep});
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(a);
        const QImage first = Tiles().copy(QRect(TileAt(a), QSize(32, 32)));
        const QImage second = Tiles().copy(QRect(TileAt(b), QSize(32, 32)));
        EXPECT_NE(first, second);
        // The torch only has to differ between frames. Its outline is allowed to change.
        if (a == tile::Torch) continue;
        // The pond's banks stand still: only the water moves.
        int moved = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) moved += IsKey(first.pixel(x, y)) != IsKey(second.pixel(x, y));
        EXPECT_EQ(moved, 0);
    }
}

TEST(Sprites, EveryFrameIsAFigureOnTheKeyStandingAtTheBottom)
{
    for (int s = 0; s < sprite::Count; ++s) {
        for (int f = 0; f < sprite::Frames; ++f) {
            SCOPED_TRACE(testing::Message() << "sprite " << s << " frame " << f);
            // Frames run across in 32-pixel steps, and each sprite takes one 32-pixel row.
            const int left = f * 32, top = s * 32;
            const Counts c = Count(Sprites(), left, top);
            // Of the cell's 1024 pixels, more than 80 must show the figure and more than 300 must
            // be key.
            EXPECT_GT(c.visible, 80);
            EXPECT_GT(c.key, 300);
            // Both top corners must be key, so no frame fills its whole cell.
            for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0)})
                EXPECT_TRUE(IsKey(Sprites().pixel(left + corner.x(), top + corner.y())));
            // Something of the figure (feet, or a flyer's shadow) lies in the bottom rows.
            int low = 0;
            // The bottom 6 rows of the cell.
            for (int y = 26; y < 32; ++y)
                for (int x = 0; x < 32; ++x) low += !IsKey(Sprites().pixel(left + x, top + y));
            EXPECT_GT(low, 4);
        }
    }
}

TEST(Sprites, WalkingAndAttackingFramesDifferFromStanding)
{
    for (int s = 0; s < sprite::Count; ++s) {
        for (int d = 0; d < 4; ++d) {
            SCOPED_TRACE(testing::Message() << "sprite " << s << " direction " << d);
            // sprite::FrameLeft gives the x position of direction d's frame f within the sprite's
            // row.
            auto frame = [&](int f) { return Sprites().copy(sprite::FrameLeft(d, f), s * 32, 32, 32); };
            const QImage stand = frame(sprite::Stand);
            EXPECT_NE(frame(sprite::Walk), stand);
            EXPECT_NE(frame(sprite::Attack), stand);
        }
        // The four directions are four different pictures.
        auto standing = [&](int d) { return Sprites().copy(sprite::FrameLeft(d, 0), s * 32, 32, 32); };
        EXPECT_NE(standing(sprite::Up), standing(sprite::Down)) << s;
        EXPECT_NE(standing(sprite::Left), standing(sprite::Right)) << s;
    }
}

TEST(Items, ItemZeroIsEmptyAndEveryOtherItemShowsOnTheKey)
{
    // Item 0 is entirely key, so drawing it shows nothing.
    EXPECT_EQ(Count(Items(), 0, 0).visible, 0);
    for (int n = 1; n < item::Count; ++n) {
        SCOPED_TRACE(n);
        const Counts c = Count(Items(), 0, n * 32);
        EXPECT_GT(c.visible, 60);
        EXPECT_GT(c.key, 200);
        // The cell's top-left pixel must be key, so the item does not fill its corner.
        EXPECT_TRUE(IsKey(Items().pixel(0, n * 32)));
    }
}

}  // namespace
