// Handling a received map: "mapdata" through the receive path (parse, stage, write the cache file).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <string>

#include "core/state.h"
#include "dispatch/dispatch.h"
#include "protocol/wire.h"
#include "platform/paths.h"

namespace {

using namespace orv;

std::string MapDataMessage(long long n)
{
    MessageBuilder message("mapdata");
    message << n << "Bench map" << 7 << 1 << 2 << 3 << 4 << 5 << 6 << 7 << 8 << 9 << 1;
    for (int i = 0; i < MapWidth * MapHeight; ++i)
        message << i % 84 << 36 << 39 << 59 << i % 7 << 1000 + i << -i << 3;
    for (int slot = 1; slot <= MaxMapNpcs; ++slot) message << slot;
    std::string text = message.Finish();
    text.pop_back();
    return text;
}

// A folder beside nothing in particular, holding "maps" when asked to.
struct Folder {
    explicit Folder(bool withMaps)
    {
        if (withMaps) QDir(dir.path()).mkdir("maps");
        SetAppDirForTests(dir.path().toStdString());
    }
    ~Folder() { SetAppDirForTests(""); }
    QTemporaryDir dir;
};

void BM_HandleMapData(benchmark::State& state)
{
    const bool cached = state.range(0) != 0;
    Folder folder(cached);
    ResetAllState();
    const std::string message = MapDataMessage(12);
    for (auto _ : state) HandleData(message);
    state.SetLabel(cached ? "parse, stage and write the file" : "no cache folder: parse and stage only");
}
BENCHMARK(BM_HandleMapData)->ArgName("write")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The announcement of a cached map: revision check, then loading the file (two reads).
void BM_CheckForMapCached(benchmark::State& state)
{
    Folder folder(true);
    ResetAllState();
    HandleData(MapDataMessage(12));
    const std::string announce = std::string("checkformap") + FieldSeparator + "12" + FieldSeparator + "7";
    for (auto _ : state) HandleData(announce);
}
BENCHMARK(BM_CheckForMapCached)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
