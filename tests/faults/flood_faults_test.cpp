// A flood of chat lines during play: the log keeps its newest lines, memory stays bounded, the game goes on.
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "core/state.h"
#include "dispatch/dispatch.h"
#include "faults/fault_fixture.h"
#include "game/loop.h"
#include "net/socket.h"
#include "protocol/wire.h"
#include "ui/chat_log.h"
#include "ui/frm_orvane.h"

namespace orv::test {
namespace {

using FloodFaults = ClientFaults;

// A handler slower than the loopback: each message takes 100 microseconds.
std::size_t slowHandled = 0;
std::string slowLastMessage;
void SlowHandler(std::string_view message)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
    while (std::chrono::steady_clock::now() < until) {
    }
    ++slowHandled;
    slowLastMessage = message;
}

// A server that sends far faster than the client handles: the client takes in no more than
// MaxReceivedAhead ahead of its handlers, TCP holds the rest back in the sender, and every
// message is still handled, in order.
TEST_F(FloodFaults, ASenderFasterThanTheHandlersIsHeldBackNotBuffered)
{
    constexpr std::size_t Messages = 12000;
    const std::string payload(1 << 10, 'p');
    std::string flood;
    for (std::size_t i = 0; i < Messages; ++i) flood += ServerMessage({"x", std::to_string(i), payload});
    ASSERT_GT(flood.size(), 4 * GameSocket::MaxReceivedAhead);

    slowHandled = 0;
    SetMessageSink(&SlowHandler);
    std::size_t mostBuffered = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout,
                     [&] { mostBuffered = std::max(mostBuffered, Socket().ReceiveBuffer().Pending().size()); });
    sampler.start(1);
    server->SendRaw(flood);
    const bool all = ServiceUntil([] { return slowHandled == Messages; }, 60000);
    sampler.stop();
    SetMessageSink(&HandleData);

    EXPECT_TRUE(all) << slowHandled << " of " << Messages;
    std::string last = ServerMessage({"x", std::to_string(Messages - 1), payload});
    last.pop_back();  // the terminator
    EXPECT_EQ(slowLastMessage, last);
    EXPECT_GT(mostBuffered, 0u);
    EXPECT_LE(mostBuffered, GameSocket::MaxReceivedAhead);
}

TEST_F(FloodFaults, AHundredThousandChatLinesKeepTheNewestTenThousand)
{
    constexpr int Lines = 100000;
    constexpr int LinesKept = 10000;
    constexpr int Batch = 500;
    const QTextDocument* log = GameWindow().txtChat->document();
    const QString lastLine = QString("line %1").arg(Lines - 1);

    int sent = 0;
    std::size_t mostBuffered = 0;
    std::size_t floodBytes = 0;
    int mostBlocks = 0;
    const long residentBefore = ResidentKiB();
    long mostResident = residentBefore;
    long long passesAtFirstLine = -1;
    long long passesAtLastLine = -1;
    QTimer pacer;
    QObject::connect(&pacer, &QTimer::timeout, [&] {
        mostBuffered = std::max(mostBuffered, Socket().ReceiveBuffer().Pending().size());
        mostBlocks = std::max(mostBlocks, log->blockCount());
        mostResident = std::max(mostResident, ResidentKiB());
        if (passesAtFirstLine < 0 && log->blockCount() > 1) passesAtFirstLine = PassesRun();
        if (log->lastBlock().text() == lastLine) {
            passesAtLastLine = PassesRun();
            pacer.stop();
            server->Drop();
            return;
        }
        while (sent < Lines && server->Unsent() < (256 << 10)) {
            std::string batch;
            for (int i = 0; i < Batch && sent < Lines; ++i, ++sent)
                batch += ServerMessage({"saymsg", "line " + std::to_string(sent), std::to_string(sent % 16)});
            floodBytes += batch.size();
            server->SendRaw(batch);
        }
    });
    int blocksAtEnd = 0;
    QString firstAtEnd, lastAtEnd;
    atEnd = [&] {
        blocksAtEnd = log->blockCount();
        firstAtEnd = log->firstBlock().text();
        lastAtEnd = log->lastBlock().text();
    };
    server->Send({"ingame"});
    pacer.start(5);
    ASSERT_TRUE(RunUntilProgramEnds(120000));

    EXPECT_EQ(exits, 1);
    EXPECT_EQ(sent, Lines);
    ASSERT_GE(passesAtLastLine, 0) << "the last line never arrived";
    EXPECT_LE(mostBlocks, LinesKept);
    EXPECT_EQ(blocksAtEnd, LinesKept);
    EXPECT_EQ(firstAtEnd, QString("line %1").arg(Lines - LinesKept));
    EXPECT_EQ(lastAtEnd, lastLine);
    // The game kept running its passes while the lines poured in.
    EXPECT_GE(passesAtLastLine - passesAtFirstLine, 5);
    // The receive buffer holds no more than what was sent and not yet handled, and is
    // empty once everything is handled.
    EXPECT_LE(mostBuffered, floodBytes);
    EXPECT_TRUE(Socket().ReceiveBuffer().Pending().empty());
    std::printf("flood: at most %zu bytes buffered, %ld KiB more resident, %lld passes\n", mostBuffered,
                mostResident - residentBefore, passesAtLastLine - passesAtFirstLine);
    EXPECT_LT(mostResident - residentBefore, 96 * 1024) << "KiB";
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// Lines as long as a message can carry: the log drops whole old lines to stay within its
// character bound, and keeps the newest line whole.
TEST(ChatLogBound, LinesFarLongerThanInPlayAreBoundedByCharacters)
{
    QPlainTextEdit log;
    SetUpChatLog(log, nullptr);
    constexpr int LineLength = 256 << 10;
    for (int i = 0; i < 20; ++i) {
        std::string line(LineLength, 'a' + i % 26);
        ASSERT_TRUE(AppendChatLine(log, line, 15));
    }
    const QTextDocument* document = log.document();
    EXPECT_LE(document->characterCount(), (4 << 20) + LineLength);
    EXPECT_GE(document->characterCount(), (4 << 20) - LineLength);
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
        EXPECT_EQ(block.text().size(), LineLength);
    EXPECT_EQ(document->lastBlock().text(), QString(LineLength, QChar('a' + 19)));

    // A short line after them still shows, and the long ones before it go as needed.
    ASSERT_TRUE(AppendChatLine(log, "short", 14));
    EXPECT_EQ(document->lastBlock().text(), "short");
    EXPECT_LE(document->characterCount(), (4 << 20) + LineLength);
}

}  // namespace
}  // namespace orv::test
