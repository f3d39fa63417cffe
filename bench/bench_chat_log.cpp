// Adding one line to the chat log, with 100 lines in it and with 10,000 (its cap), shown in a
// window as in the game: the cost must not grow with the log's length.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>

#include <string>

#include "ui/chat_log.h"

namespace {

void BM_AddLine(benchmark::State& state)
{
    QPlainTextEdit log;
    QWidget focus;
    orv::SetUpChatLog(log, &focus);
    log.resize(480, 80);
    log.show();
    for (int i = 0; i < state.range(0); ++i)
        orv::AppendChatLine(log, "Mira says, 'Line " + std::to_string(i) + " of an old conversation.'", i % 16);
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        orv::AppendChatLine(log, "Aldric says, 'Well met, traveller " + std::to_string(n++) + ".'", 15);
        // The log repaints once per line, as it does in a pass's wait.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_AddLine)->ArgName("lines")->Arg(100)->Arg(9000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
