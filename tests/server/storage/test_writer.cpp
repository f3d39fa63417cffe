// The world's writer on its own: a batch's changes in one commit, tickets confirmed in order, a
// job that sees every change handed over before it, and a failure that stops everything after it.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "server/content/world_loader.h"
#include "server/rules/character_rules.h"
#include "server/storage/writer.h"

namespace orv::server {
namespace {

// Counts the writer's commits and can fail them or hold them back.
class CountingStorage : public SqliteStorage {
public:
    using SqliteStorage::SqliteStorage;
    void Group(const std::function<void()>& work, bool flush) override
    {
        {
            std::unique_lock lock(mutex);
            released.wait(lock, [this] { return !holding; });
        }
        if (failing) throw StorageError("disk I/O error");
        SqliteStorage::Group(work, flush);
        ++groups;
        flushes += flush;
    }
    std::atomic<int> groups{0};
    std::atomic<int> flushes{0};
    std::atomic<bool> failing{false};
    std::mutex mutex;
    std::condition_variable released;
    bool holding = false;
};

class WriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reads = std::make_unique<SqliteStorage>(Path());
        reads->StoreWorld(LoadWorld(DefaultWorld()).world);
        reads->AddAccount("Ann", "h");
        ann = reads->FindAccount("Ann")->id;
        Character c = NewCharacter(reads->LoadWorld(), "Zed", 0, 0, 1);
        ASSERT_EQ(reads->AddCharacter(ann, c), AddResult::Added);
        zed = c;
        auto writes = std::make_unique<CountingStorage>(Path());
        counting = writes.get();
        writer = std::make_unique<WorldWriter>(*reads, std::move(writes));
    }
    std::string Path() const { return dir.filePath("w.db").toStdString(); }
    // Collects until the ticket is confirmed or storing failed.
    WorldWriter::Progress AwaitTicket(std::uint64_t ticket)
    {
        WorldWriter::Progress last;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            WorldWriter::Progress p = writer->Collect();
            if (p.failure) return p;
            if (p.committed >= ticket) return p;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return last;
    }
    Character Stored() { return reads->Characters(ann).at(0); }

    QTemporaryDir dir;
    std::unique_ptr<SqliteStorage> reads;
    CountingStorage* counting = nullptr;
    std::unique_ptr<WorldWriter> writer;
    long long ann = 0;
    Character zed;
};

TEST_F(WriterTest, ChangesWaitingForTheWriterGoIntoOneCommit)
{
    // Held back, the writer gathers twenty batches; released, it stores them in one commit.
    {
        std::lock_guard lock(counting->mutex);
        counting->holding = true;
    }
    writer->SavePosition(zed);  // a first batch that the writer takes and holds
    const std::uint64_t quiet = writer->Seal().ticket;
    EXPECT_EQ(quiet, 0u) << "a step announces nothing";
    std::uint64_t last = 0;
    for (int i = 1; i <= 20; ++i) {
        zed.exp = i;
        writer->SaveCharacter(zed);
        last = writer->Seal().ticket;
        EXPECT_GT(last, 0u);
    }
    EXPECT_NE(Stored().exp, 20) << "stored before the commit";
    {
        std::lock_guard lock(counting->mutex);
        counting->holding = false;
    }
    counting->released.notify_all();
    const auto progress = AwaitTicket(last);
    EXPECT_FALSE(progress.failure);
    EXPECT_GE(progress.committed, last);
    EXPECT_EQ(Stored().exp, 20);
    EXPECT_LE(counting->groups, 2) << "one commit for the held step, one for all that waited";
}

TEST_F(WriterTest, AJobSeesEveryChangeHandedOverBeforeIt)
{
    zed.exp = 77;
    writer->SaveCharacter(zed);  // still in the open group: Ask hands it over first
    std::vector<Character> seen;
    bool done = false;
    writer->Ask([&](Storage& s) { seen = s.Characters(ann); }, [&] { done = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        writer->Collect();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].exp, 77);
}

TEST_F(WriterTest, AFailureIsReportedOnceAndNothingAfterItIsTakenOrStored)
{
    counting->failing = true;
    zed.exp = 5;
    writer->SaveCharacter(zed);
    const std::uint64_t ticket = writer->Seal().ticket;
    const auto progress = AwaitTicket(ticket);
    ASSERT_TRUE(progress.failure);
    EXPECT_NE(progress.failure->find("disk I/O error"), std::string::npos);
    EXPECT_LT(progress.committed, ticket);
    EXPECT_FALSE(writer->Collect().failure) << "reported once";
    EXPECT_TRUE(writer->Failed());
    counting->failing = false;
    EXPECT_THROW(writer->SaveCharacter(zed), StorageError);
    EXPECT_THROW(writer->Ask([](Storage&) {}, [] {}), StorageError);
    writer->Drain();
    EXPECT_NE(Stored().exp, 5);
}

TEST_F(WriterTest, ACleanStopStoresEverythingHandedOver)
{
    for (int i = 1; i <= 50; ++i) {
        zed.exp = i;
        writer->SaveCharacter(zed);
        if (i % 7 == 0) writer->Seal();
    }
    writer.reset();  // the last group was never sealed: the end hands it over and waits for it
    EXPECT_EQ(Stored().exp, 50);
}

}  // namespace
}  // namespace orv::server
