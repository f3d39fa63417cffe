// How long PlayMusic holds up the game's thread: cold (first call) and on a map change.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "gfx/music.h"
#include "pieces.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const orv::MusicSetup kSetup{orv::MusicOutput::Nowhere, "/usr/share/sounds/sf2/TimGM6mb.sf2", 1};

// A working directory holding the default pieces, as the client's folder does.
void EnterMusicFolder()
{
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / ("orvane-bench-music-" + std::to_string(::getpid()));
        fs::create_directories(path);
        for (const orv::midi::Piece& piece : orv::midi::ComposeAll())
            orv::midi::WriteFile((path / piece.fileName).string(), piece.bytes);
        return path;
    }();
    fs::current_path(folder);
}

double Seconds(Clock::duration elapsed) { return std::chrono::duration<double>(elapsed).count(); }

// The first call of the run: it starts the music thread, which then loads the soundfont.
void BM_FirstPlayMusic(benchmark::State& state)
{
    EnterMusicFolder();
    for (auto _ : state) {
        orv::SetUpMusicForTests(kSetup);
        const auto start = Clock::now();
        orv::PlayMusic("music1.mid");
        state.SetIterationTime(Seconds(Clock::now() - start));
        orv::CurrentMusic();
    }
    orv::StopMusic();
}
BENCHMARK(BM_FirstPlayMusic)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

// A map change while a piece plays: StopMusic then PlayMusic, as "mapdone" calls them.
void BM_MapChange(benchmark::State& state)
{
    EnterMusicFolder();
    orv::SetUpMusicForTests(kSetup);
    orv::PlayMusic("music5.mid");
    orv::CurrentMusic();
    int n = 0;
    for (auto _ : state) {
        const std::string next = "music" + std::to_string(1 + n++ % 5) + ".mid";
        const auto start = Clock::now();
        orv::StopMusic();
        orv::PlayMusic(next);
        state.SetIterationTime(Seconds(Clock::now() - start));
        if (!orv::CurrentMusic().playing) state.SkipWithError("the piece did not start");
    }
    orv::StopMusic();
}
BENCHMARK(BM_MapChange)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

// How long the first piece waits for the soundfont: not the game's time, the listener's.
void BM_FirstPieceAudible(benchmark::State& state)
{
    EnterMusicFolder();
    for (auto _ : state) {
        orv::SetUpMusicForTests(kSetup);
        const auto start = Clock::now();
        orv::PlayMusic("music1.mid");
        orv::CurrentMusic();
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
    orv::StopMusic();
}
BENCHMARK(BM_FirstPieceAudible)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
