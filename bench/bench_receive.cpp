// Throughput of small world messages: through the dispatcher alone, and through the real receive
// path from the socket's bytes over loopback to the handlers.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <string>
#include <vector>

#include "core/state.h"
#include "dispatch/dispatch.h"
#include "net/socket.h"
#include "protocol/wire.h"

namespace {

using namespace orv;

// A burst as a busy map sends it: turns, steps, and attacks of players and NPCs.
std::vector<std::string> Burst(int count)
{
    std::vector<std::string> messages;
    for (int i = 0; i < count; ++i) {
        // The burst reaches players 2 to 61 and never the local player 1. The kind of message
        // rotates with i % 4, so i = 5 sends npcdir for NPC 1 + 5 % 5 = 1, facing 1.
        const int who = 2 + i % 60;
        switch (i % 4) {
        case 0: messages.push_back(MessageBuilder("playerdir").Number(who).Number(i % 4).Finish()); break;
        case 1: messages.push_back(MessageBuilder("npcdir").Number(1 + i % 5).Number(i % 4).Finish()); break;
        case 2: messages.push_back(MessageBuilder("attack").Number(who).Finish()); break;
        default: messages.push_back(MessageBuilder("npcattack").Number(1 + i % 5).Finish()); break;
        }
    }
    return messages;
}

void Prepare()
{
    ResetAllState();
    session.LocalIndex = 1;
    // Each player slot gets a short name before the burst arrives.
    for (int i = 1; i <= MaxPlayers; ++i) session.Players[i].Name = "P" + std::to_string(i);
}

void BM_Dispatch(benchmark::State& state)
{
    Prepare();
    std::vector<std::string> burst = Burst(static_cast<int>(state.range(0)));
    for (std::string& m : burst) m.pop_back();  // HandleData gets messages without the terminator
    for (auto _ : state)
        for (const std::string& m : burst) HandleData(m);
    // Items are messages: iterations times the burst length.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Dispatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The sink counts here, so the receive benchmark knows when the whole burst has been handled.
int handledCount = 0;
void CountAndHandle(std::string_view message)
{
    ++handledCount;
    HandleData(message);
}

// The server's end of a loopback connection to the client's socket.
struct Loopback {
    Loopback()
    {
        // The server listens on a free loopback port and connects the client's socket to it. It
        // then waits up to 1000 ms for the server's side, and peer stays null if none arrived.
        server.listen(QHostAddress::LocalHost);
        TcpInit("127.0.0.1", server.serverPort());
        ConnectToServer();
        server.waitForNewConnection(1000);
        peer = server.nextPendingConnection();
    }
    // The destructor closes the client's socket. The peer, a child of the server, goes with the
    // struct's server.
    ~Loopback() { Socket().Close(); }
    QTcpServer server;
    QTcpSocket* peer = nullptr;
};

void BM_ReceivePath(benchmark::State& state)
{
    Prepare();
    SetMessageSink(&CountAndHandle);
    Loopback loop;
    if (!loop.peer) {
        state.SkipWithError("no loopback connection");
        return;
    }
    std::string bytes;
    // The messages keep their terminators here, so the real receive path cuts the stream.
    for (const std::string& m : Burst(static_cast<int>(state.range(0)))) bytes += m;
    for (auto _ : state) {
        handledCount = 0;
        // The whole burst is written at once; the loop below spins events until the sink has seen
        // every message of it.
        loop.peer->write(bytes.data(), static_cast<qint64>(bytes.size()));
        loop.peer->flush();
        while (handledCount < state.range(0)) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReceivePath)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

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
