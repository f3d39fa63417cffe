// Composing one full frame of a crowded map, against a plain copy of as many pixels, and its text alone.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <cstring>
#include <string>
#include <vector>

#include "art/catalogue.h"
#include "art/sheets.h"
#include "core/players.h"
#include "core/state.h"
#include "gfx/game_font.h"
#include "gfx/renderer.h"

namespace {

using namespace orv;

// Every layer on every tile, 20 items, 5 NPCs, 70 players with 20-character names (some walking,
// some attacking), a typed line and a map name: the most a frame ever draws.
void CrowdedWorld()
{
    // Starts from cleared state, so each benchmark that calls this sees the same world.
    ResetAllState();
    MapRec& map = scene.CurrentMap;
    map.Name = "The Crowded Crossing";
    map.Moral = 1;
    for (int y = 0; y <= MaxMapY; ++y)
        for (int x = 0; x <= MaxMapX; ++x) {
            TileRec& t = *map.TileAt(x, y);
            t.Ground = art::tile::Grass;
            t.Mask = art::tile::Bush;
            t.Anim = art::tile::TorchB;
            t.Fringe = art::tile::TreeTop;
            // The type cycles through 0 to 6 along the diagonals: tile (3, 5), for example, gets 8
            // % 7 = 1.
            t.Type = static_cast<Byte>((x + y) % 7);
        }
    loop.MapAnim = 1;
    for (int slot = 1; slot <= MaxMapItems; ++slot) {
        // The modulo keeps the picture inside the catalogue, so a slot equal to art::item::Count
        // wraps to picture 0.
        session.Items[slot].Pic = static_cast<Integer>(slot % art::item::Count);
        scene.MapItems[slot] = MapItemRec{static_cast<Byte>(slot), 1, 0, static_cast<Byte>(slot % 16), static_cast<Byte>(slot % 12)};
    }
    for (int slot = 1; slot <= MaxMapNpcs; ++slot) {
        // Each NPC takes the sprite that many places after the slime, so no two NPCs share a
        // sprite.
        session.Npcs[slot].Sprite = static_cast<Integer>(art::sprite::Slime + slot);
        scene.MapNpcs[slot] = MapNpcRec{static_cast<Byte>(slot), static_cast<Byte>(slot * 2), 5, DirLeft, 12, 0, 1, 0, 0};
    }
    session.LocalIndex = 1;
    for (int i = 1; i <= MaxPlayers; ++i) {
        // "Player number " is 14 characters and 100000 + i adds six digits, giving 20-character
        // names.
        SetPlayerName(i, "Player number " + std::to_string(100000 + i));
        PlayerRec& p = session.Players[i];
        p.Map = 1;
        p.Sprite = static_cast<Integer>(i % art::sprite::Count);
        p.Access = static_cast<Byte>(i % 6);
        // Every ninth player has PK set; with the offsets and attacks below, the cases mix across
        // the crowd.
        p.PK = static_cast<Byte>(i % 9 == 0);
        // Sixteen players go to a row, on every other row: player 17, for example, stands at X =
        // 1, Y = 17 / 16 * 2 + 1 = 3.
        p.X = static_cast<Byte>(i % 16);
        p.Y = static_cast<Byte>(i / 16 * 2 + 1);
        p.Dir = static_cast<Byte>(i % 4);
        p.YOffset = static_cast<Integer>(i % 3 == 0 ? 12 : 0);
        p.Attacking = static_cast<Byte>(i % 5 == 0);
        p.AttackTimer = 1 << 30;  // never retired during the run
    }
    input.ChatInput = "Has anyone seen the blacksmith? I need my sword fixed before the raid";
}

Sheets RealSheets()
{
    return MakeSheets(art::TileSheet(), art::SpriteSheet(), art::ItemSheet());
}

void BM_ComposeFullFrame(benchmark::State& state)
{
    CrowdedWorld();
    editor.InEditor = state.range(0) != 0;
    const Sheets sheets = RealSheets();
    QImage frame;
    // One untimed call comes first, so whatever the first call does to the empty image falls
    // outside the timed loop.
    ComposeFrame(frame, sheets, 1000);
    for (auto _ : state) {
        ComposeFrame(frame, sheets, 1000);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_ComposeFullFrame)->ArgName("editor")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor: one plain copy of as many pixels as a frame holds.
void BM_CopyFramePixels(benchmark::State& state)
{
    // These buffers hold as many 32-bit pixels as a ViewWidth by ViewHeight frame and are copied
    // whole on each iteration. ClobberMemory makes the copy count as written.
    std::vector<std::uint32_t> from(ViewWidth * ViewHeight, 0x123456), to(ViewWidth * ViewHeight);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyFramePixels)->Unit(benchmark::kMicrosecond);

// The text of the crowded frame alone: 70 shadowed names, the typed line and the map name
// (216 text draws).
void DrawFrameText(QImage& frame)
{
    const PixelTarget target = TargetOf(frame);
    for (int i = 1; i <= MaxPlayers; ++i) {
        const PlayerRec& p = session.Players[i];
        const std::string name = p.Name.Trimmed();
        // The name is centred over its 32-pixel tile by subtracting 4 pixels per character. A
        // 20-character name at X = 0 starts at 16 - 80 = -64, past the left edge. The cast stops
        // the subtraction wrapping as an unsigned size.
        DrawShadowText(target, p.X * 32 + p.XOffset + 16 - static_cast<long long>(name.size()) * 4, p.Y * 32 + p.YOffset - 20,
                       name, qRgb(128, 128, 0));
    }
    DrawShadowText(target, 0, 364, input.ChatInput, qRgb(255, 255, 255));
    const std::string mapName = scene.CurrentMap.Name.Trimmed();
    DrawShadowText(target, MapNameX(mapName.size()), 1, mapName, qRgb(255, 255, 255));
}

void BM_FrameTextGlyphs(benchmark::State& state)
{
    CrowdedWorld();
    QImage frame(ViewWidth, ViewHeight, QImage::Format_RGB32);
    frame.fill(Qt::darkGreen);
    // This is called once before the loop, so any first-use setup of the game font stays out of
    // the timed part.
    GameFont();
    for (auto _ : state) {
        DrawFrameText(frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_FrameTextGlyphs)->Unit(benchmark::kMicrosecond);

// The same text through QPainter, for comparison with the glyph patterns.
void BM_FrameTextQPainter(benchmark::State& state)
{
    CrowdedWorld();
    QImage frame(ViewWidth, ViewHeight, QImage::Format_RGB32);
    frame.fill(Qt::darkGreen);
    const QFont font = FontFor("Fixedsys", 18);
    // drawText takes the baseline, while the game's coordinates give the top of the text, so the
    // ascent is added to every y.
    const int ascent = QFontMetrics(font).ascent();
    auto shadowed = [&](QPainter& painter, int x, int y, const std::string& text, QColor colour) {
        const QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        painter.setPen(Qt::black);
        // Two black copies go down at offsets of 2 and 1 pixels, then the coloured one. That makes
        // three draws per string, so 72 strings make the 216 draws the glyph version counts.
        painter.drawText(x + 2, y + 2 + ascent, s);
        painter.drawText(x + 1, y + 1 + ascent, s);
        painter.setPen(colour);
        painter.drawText(x, y + ascent, s);
    };
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.setFont(font);
        for (int i = 1; i <= MaxPlayers; ++i) {
            const PlayerRec& p = session.Players[i];
            const std::string name = p.Name.Trimmed();
            shadowed(painter, p.X * 32 + p.XOffset + 16 - static_cast<int>(name.size()) * 4, p.Y * 32 + p.YOffset - 20, name,
                     QColor(128, 128, 0));
        }
        shadowed(painter, 0, 364, input.ChatInput, Qt::white);
        // Here the map name sits at a fixed x of 176 rather than at MapNameX's position.
        shadowed(painter, 176, 1, scene.CurrentMap.Name.Trimmed(), Qt::white);
        // Ending the painter before DoNotOptimize finishes all drawing into the image within the
        // timed iteration.
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_FrameTextQPainter)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Text needs a GUI application's font database; no window is opened.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
