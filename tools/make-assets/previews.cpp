// PNG previews: every menu and panel picture, the sheets, and small scenes built from the sheets.
#include "previews.h"

#include "art/catalogue.h"
#include "art/menu_drawings.h"
#include "art/panel_art.h"
#include "art/sheets.h"

#include <QDir>
#include <QFont>
#include <QPainter>

#include <array>
#include <vector>

namespace orv::assets {

namespace {
using namespace orv::art;

// "New Account" becomes "new-account".
QString FileName(QString words)
{
    return words.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

// A 16 x 12 map in the four layers the client draws, and what stands on it.
struct Scene {
    // Indexed [y][x]. Ground is always drawn, tile 0 included; on the other layers 0 means nothing
    // there.
    int ground[12][16] = {};
    int mask[12][16] = {};
    int anim[12][16] = {};
    int fringe[12][16] = {};
    // sprite and item pick a row of their sheet; direction and frame pick a column through
    // FrameLeft.
    struct Actor { int sprite, x, y, direction, frame; };
    struct Thing { int item, x, y; };
    std::vector<Actor> actors;
    std::vector<Thing> things;
};

// Keyed blit of one 32 x 32 picture: black source pixels are left out.
void Blit(QImage& target, const QImage& sheet, int sx, int sy, int dx, int dy, bool keyed)
{
    // Pixels outside either image are skipped, so pictures at the edges are clipped. Unkeyed blits
    // copy black as well, as ground tiles need.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (!sheet.rect().contains(sx + x, sy + y) || !target.rect().contains(dx + x, dy + y)) continue;
            const QRgb c = sheet.pixel(sx + x, sy + y);
            // Black is judged on the low 24 bits only, whatever the alpha.
            if (keyed && (c & 0xffffff) == 0) continue;
            target.setPixel(dx + x, dy + y, c);
        }
}

// Composes a frame the way the client does: ground, mask or animation, items, characters
// (4 pixels higher than their tile), then the fringe.
QImage Render(const Scene& s, int phase)
{
    // The sheets are drawn once and shared by every Render call.
    static const QImage tiles = TileSheet(), sprites = SpriteSheet(), items = ItemSheet();
    QImage frame(512, 384, QImage::Format_RGB32);
    auto tile = [&](int n, int x, int y, bool keyed) {
        // Tile n sits at column n % Columns and row n / Columns of the sheet. Example: n = 2 *
        // Columns + 3 is taken from (96, 64).
        Blit(frame, tiles, (n % tile::Columns) * 32, (n / tile::Columns) * 32, x * 32, y * 32, keyed);
    };
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            tile(s.ground[y][x], x, y, false);
            // In phase 1 a cell with an animation tile shows that instead of its mask; the other
            // cells keep their mask.
            if (phase && s.anim[y][x] > 0) tile(s.anim[y][x], x, y, true);
            else if (s.mask[y][x] > 0) tile(s.mask[y][x], x, y, true);
        }
    for (const auto& t : s.things) Blit(frame, items, 0, t.item * 32, t.x * 32, t.y * 32, true);
    for (const auto& a : s.actors)
        Blit(frame, sprites, sprite::FrameLeft(a.direction, a.frame), a.sprite * 32, a.x * 32,
             std::max(0, a.y * 32 - 4), true);
    // The fringe comes last so roofs, tree tops and tall grass cover the characters.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            if (s.fringe[y][x] > 0) tile(s.fringe[y][x], x, y, true);
    return frame;
}

// No bounds checks: the rectangle must fit inside 16 x 12.
void Rect(int (&layer)[12][16], int x0, int y0, int w, int h, int n)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) layer[y][x] = n;
}

// A 3 x 3 block (path, pond or roof) stretched over a rectangle of at least 2 x 2 tiles.
void Block(int (&layer)[12][16], int x0, int y0, int w, int h, int northWest)
{
    // Edges and corners take the outer pieces of the block, the inside its middle piece. Example:
    // width 4 uses columns 0, 1, 1, 2. Each piece is northWest plus row * Columns + col.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int col = x == 0 ? 0 : (x == w - 1 ? 2 : 1);
            const int row = y == 0 ? 0 : (y == h - 1 ? 2 : 1);
            layer[y0 + y][x0 + x] = northWest + row * tile::Columns + col;
        }
}

Scene Village()
{
    namespace T = tile;
    namespace S = sprite;
    Scene s;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            // A fixed scatter: h = (7x + 13y) % 11. Example: (0, 0) gives 0, flowers; (1, 0) gives
            // 7, plain grass.
            const unsigned h = (unsigned(x) * 7u + unsigned(y) * 13u) % 11u;
            s.ground[y][x] = h == 0 ? T::GrassFlowers : (h == 3 ? T::GrassTufts : T::Grass);
        }
    Block(s.ground, 0, 7, 16, 2, T::PathNorthWest);
    for (int x = 0; x < 16; ++x) {
        s.ground[7][x] = T::PathNorth;
        s.ground[8][x] = T::PathSouth;
    }
    // The house: roof on the fringe, a plank front with windows and the door.
    Block(s.fringe, 1, 1, 5, 3, T::RoofNorthWest);
    // The floor sits under the fringe roof; the plank front is the two rows below it.
    Rect(s.ground, 1, 1, 5, 3, T::WoodFloor);
    Rect(s.ground, 1, 4, 5, 2, T::WoodWall);
    s.ground[4][2] = T::HouseWindow;
    s.ground[4][4] = T::HouseWindow;
    s.ground[5][1] = T::HouseWindow;
    s.ground[5][5] = T::HouseWindow;
    // The door is on the mask, with floor under it.
    s.ground[5][3] = T::WoodFloor;
    s.mask[5][3] = T::Door;
    // The pond, its frames B on the animation layer.
    Block(s.mask, 10, 3, 4, 3, T::ShoreNorthWest);
    // Each shore piece's phase B tile lies WaterAnimStep further on in the sheet.
    for (int y = 3; y < 6; ++y)
        for (int x = 10; x < 14; ++x) s.anim[y][x] = s.mask[y][x] + T::WaterAnimStep;
    // Trees, bushes, flowers, a fence and a sign.
    for (const auto& [x, y, pine] : std::array<std::tuple<int, int, bool>, 6>{
             {{8, 1, false}, {13, 0, true}, {15, 1, false}, {0, 9, true}, {7, 3, false}, {15, 9, false}}}) {
        if (y > 0) s.fringe[y - 1][x] = pine ? T::PineTop : T::TreeTop;
        s.mask[y][x] = pine ? T::PineTrunk : T::TreeTrunk;
    }
    s.mask[6][0] = T::Bush;
    s.mask[6][7] = T::FlowersRed;
    s.mask[6][8] = T::FlowersYellow;
    s.mask[2][11] = T::Rock;
    s.mask[6][14] = T::Sign;
    s.mask[5][9] = T::Mushrooms;
    // The fence runs along row 10 from x 3 to 12, with a gap at x 8.
    for (int x = 3; x < 13; ++x) s.mask[10][x] = T::Fence;
    s.mask[10][8] = 0;
    s.fringe[9][5] = T::TallGrass;
    s.fringe[9][6] = T::TallGrass;
    s.mask[9][11] = T::Barrel;
    s.mask[9][12] = T::Crate;
    s.mask[6][6] = T::Well;
    s.actors = {{S::Warrior, 4, 7, S::Down, S::Stand}, {S::Mage, 6, 8, S::Left, S::Walk},
                {S::Archer, 9, 8, S::Right, S::Attack}, {S::Slime, 12, 8, S::Left, S::Stand},
                {S::Guard, 2, 6, S::Down, S::Stand}, {S::Rat, 14, 11, S::Left, S::Walk},
                {S::VillagerWoman, 5, 9, S::Up, S::Walk}, {S::Wolf, 10, 11, S::Right, S::Stand}};
    s.things = {{item::Gold, 8, 7}, {item::PotionRed, 14, 8}, {item::Sword, 1, 8}};
    return s;
}

Scene Shop()
{
    namespace T = tile;
    namespace S = sprite;
    Scene s;
    // The whole map starts as wall top, so the border columns 0 and 15 keep it.
    Rect(s.ground, 0, 0, 16, 12, T::StoneWallTop);
    Rect(s.ground, 1, 1, 14, 1, T::StoneWall);
    Rect(s.ground, 1, 2, 14, 9, T::WoodFloor);
    Rect(s.ground, 7, 6, 2, 5, T::Carpet);
    Rect(s.ground, 1, 11, 14, 1, T::StoneWall);
    s.ground[11][7] = T::WoodFloor;
    s.mask[11][7] = T::Door;
    s.mask[1][3] = T::Torch;
    // The B torch frames show only in phase 1; WritePreviews renders the shop only in phase 0.
    s.anim[1][3] = T::TorchB;
    s.mask[1][12] = T::Torch;
    s.anim[1][12] = T::TorchB;
    for (int x = 2; x < 7; ++x) s.mask[4][x] = T::Counter;
    s.mask[2][9] = T::Bookshelf;
    s.mask[2][10] = T::Bookshelf;
    s.mask[2][13] = T::Barrel;
    s.mask[3][13] = T::Barrel;
    s.mask[3][12] = T::Crate;
    s.mask[9][2] = T::Chest;
    s.mask[8][11] = T::Table;
    s.mask[9][13] = T::Bed;
    s.mask[7][2] = T::Anvil;
    s.mask[2][1] = T::Pot;
    s.mask[10][14] = T::Pot;
    // A single stone floor tile replaces the wood at (1, 2).
    Rect(s.ground, 1, 2, 1, 1, T::StoneFloor);
    s.actors = {{S::Shopkeeper, 4, 3, S::Down, S::Stand}, {S::Cleric, 8, 7, S::Up, S::Stand},
                {S::Skeleton, 12, 6, S::Left, S::Attack}, {S::Bat, 4, 8, S::Right, S::Walk},
                {S::MageWoman, 10, 5, S::Left, S::Attack}, {S::Rogue, 6, 9, S::Right, S::Walk},
                {S::Goblin, 13, 7, S::Down, S::Attack}};
    s.things = {{item::Spellbook, 9, 9}, {item::Key, 3, 10}, {item::Gem, 12, 10}};
    return s;
}

QImage Scaled(const QImage& image, int factor)
{
    // Each pixel is repeated, with no smoothing.
    return image.scaled(image.width() * factor, image.height() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The game window around a scene: view, side column with its buttons, and label text in the
// colours the window uses, to judge how they read on the column.
QImage GameWindow(const QImage& view)
{
    // 512 for the view plus 129 for the column gives 641. The 2 rows below the 384-high view stay
    // black.
    QImage window(641, 386, QImage::Format_RGB32);
    window.fill(qRgb(0, 0, 0));
    QPainter p(&window);
    p.drawImage(0, 0, view);
    p.drawImage(512, 0, SideColumn());
    const IconKind kinds[6] = {IconKind::Inventory, IconKind::Spells, IconKind::Stats, IconKind::Train, IconKind::Trade, IconKind::Quit};
    for (int i = 0; i < 6; ++i)
        p.drawImage(512 + SocketLeft[i % 2] + 1, SocketTop[i / 2] + 1, Icon(kinds[i]));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 0, 255));
    p.drawText(QRect(512, 8, 129, 17), Qt::AlignCenter, QStringLiteral("Orvane Online"));
    const QColor colours[3] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 0, 255)};
    const char* values[3] = {"100%", "75%", "40%"};
    // One line per vital, each in its own colour at its VitalsTop row.
    for (int i = 0; i < 3; ++i) {
        p.setPen(colours[i]);
        p.drawText(QRect(512 + 24, VitalsTop[i], 105, 17), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(values[i]));
    }
    return window;
}

QImage MenuWindow(const QStringList& buttons)
{
    QImage window(546, 304, QImage::Format_RGB32);
    window.fill(qRgb(0, 0, 0));
    QPainter p(&window);
    p.drawImage(0, 0, Logo());
    // Buttons are 55 high, placed 56 apart. Five of them end at 8 + 4 * 56 + 55 = 287, inside the
    // 304 rows.
    for (int i = 0; i < buttons.size(); ++i) p.drawImage(216, 8 + i * 56, Button(buttons[i], QSize(320, 55)));
    return window;
}
}  // namespace

bool WritePreviews(const QString& folder)
{
    // A folder that cannot be made fails at once. Past this point each save is still tried, and
    // false is returned if any of them failed.
    if (!QDir().mkpath(folder)) return false;
    const QDir dir(folder);
    bool ok = true;
    // The save comes before `&& ok`, so it runs even after an earlier failure.
    auto save = [&](const QImage& image, const QString& name) { ok = image.save(dir.filePath(name + QStringLiteral(".png"))) && ok; };

    save(Logo(), QStringLiteral("logo"));
    save(DialogPicture(), QStringLiteral("dialog-picture"));
    for (const char* words : {"New Account", "Delete Account", "Login", "Credits", "Characters", "Character", "Trade",
                              "Fix Item", "Training"})
        save(Header(QString::fromLatin1(words)), QStringLiteral("header-") + FileName(QString::fromLatin1(words)));
    save(HeaderFrame(QSize(319, 55)), QStringLiteral("header-frame-319x55"));
    for (const char* words : {"New Account", "Delete Account", "Login", "Credits", "Quit"})
        save(Button(QString::fromLatin1(words), QSize(320, 55)), QStringLiteral("button-large-") + FileName(QString::fromLatin1(words)));
    // Each small button is saved three times: plain, -hover and -pressed.
    for (const char* words : {"Connect", "Cancel", "Use Char", "New Char", "Delete Char", "Add Char", "Fix Items", "Deal", "Fix", "Train"}) {
        const QString name = FileName(QString::fromLatin1(words));
        save(Button(QString::fromLatin1(words), QSize(200, 34)), QStringLiteral("button-") + name);
        save(Button(QString::fromLatin1(words), QSize(200, 34), ButtonLook::Hover), QStringLiteral("button-") + name + QStringLiteral("-hover"));
        save(Button(QString::fromLatin1(words), QSize(200, 34), ButtonLook::Pressed), QStringLiteral("button-") + name + QStringLiteral("-pressed"));
    }
    save(SideColumn(), QStringLiteral("side-column"));
    const std::pair<IconKind, const char*> icons[] = {{IconKind::Inventory, "inventory"}, {IconKind::Spells, "spells"},
                                                      {IconKind::Stats, "stats"}, {IconKind::Train, "train"},
                                                      {IconKind::Trade, "trade"}, {IconKind::Quit, "quit"}};
    for (const auto& [kind, name] : icons) save(Icon(kind), QStringLiteral("icon-") + QString::fromLatin1(name));
    save(TileSheet(), QStringLiteral("tiles"));
    save(SpriteSheet(), QStringLiteral("sprites"));
    save(ItemSheet(), QStringLiteral("items"));

    // Phase 0 frames are rendered once and reused for the 2x copies and the game window; the
    // village's phase B frame is rendered on its own.
    const QImage village = Render(Village(), 0), shop = Render(Shop(), 0);
    save(village, QStringLiteral("scene-village"));
    save(Scaled(village, 2), QStringLiteral("scene-village-2x"));
    save(Render(Village(), 1), QStringLiteral("scene-village-phase-b"));
    save(shop, QStringLiteral("scene-shop"));
    save(Scaled(shop, 2), QStringLiteral("scene-shop-2x"));
    save(GameWindow(village), QStringLiteral("game-window"));
    save(MenuWindow({QStringLiteral("New Account"), QStringLiteral("Delete Account"), QStringLiteral("Login"),
                     QStringLiteral("Credits"), QStringLiteral("Quit")}),
         QStringLiteral("menu-window"));
    return ok;
}

}  // namespace orv::assets
