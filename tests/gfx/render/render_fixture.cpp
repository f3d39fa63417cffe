// Tiny sheets and pixel helpers for the renderer tests.
#include "gfx/render/render_fixture.h"

#include "core/players.h"
#include "gfx/renderer.h"

namespace orv::test {
namespace {

QImage Black(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

void FillRect(QImage& image, int x, int y, int w, int h, QRgb colour)
{
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) image.setPixel(xx, yy, colour);
}

}  // namespace

QRgb TileColour(int n) { return qRgb(20 + n * 10, 40, 60); }
QRgb SpriteColour(int sprite, int dir, int frame) { return qRgb(250 - sprite, 20 * dir + 1, 40 * frame + 1); }
QRgb ItemColour(int k) { return qRgb(1, 200, 50 + 50 * k); }

Sheets TinySheets()
{
    QImage tiles = Black(7 * 32, 2 * 32);
    for (int n = 0; n < 14; ++n) {
        const int x = (n % 7) * 32, y = (n / 7) * 32;
        switch (n) {
        case 2: FillRect(tiles, x, y, 16, 32, TileColour(n)); break;
        case 3: FillRect(tiles, x, y, 32, 16, TileColour(n)); break;
        case 4: FillRect(tiles, x, y, 16, 16, TileColour(n)); break;
        case 5: break;
        default: FillRect(tiles, x, y, 32, 32, TileColour(n)); break;
        }
    }
    QImage sprites = Black(12 * 32, 2 * 32);
    for (int s = 0; s < 2; ++s)
        for (int d = 0; d < 4; ++d)
            for (int f = 0; f < 3; ++f) {
                const int x = (d * 3 + f) * 32, y = s * 32;
                FillRect(sprites, x, y, 32, 32, SpriteColour(s, d, f));
                FillRect(sprites, x, y, 2, 2, qRgb(0, 0, 0));
            }
    QImage items = Black(32, 3 * 32);
    for (int k = 0; k < 3; ++k) FillRect(items, 0, k * 32 + 16, 32, 16, ItemColour(k));
    return MakeSheets(tiles, sprites, items);
}

QRect Find(const QImage& image, QRgb colour)
{
    QRect found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffffu) == (colour & 0xffffffu)) found |= QRect(x, y, 1, 1);
    return found;
}

RenderState::RenderState()
{
    ResetAllState();
    session.LocalIndex = 1;
    SetPlayerName(1, "Me");
    session.Players[1].Map = 1;
    session.Players[1].X = 10;
    session.Players[1].Y = 10;
    session.Players[1].Sprite = 1;
}

RenderState::~RenderState() { ResetAllState(); }

QImage Compose(const Sheets& sheets, std::int32_t now)
{
    QImage frame(512, 384, QImage::Format_RGB32);
    frame.fill(qRgb(255, 0, 255));
    ComposeFrame(frame, sheets, now);
    return frame;
}

}  // namespace orv::test
