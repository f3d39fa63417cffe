// The queue of password work in-process: who goes first and who makes room when it is full.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/net/passwords.h"

namespace orv::server {
namespace {

TEST(Hashing, ANewcomerGoesFirstAndPushesOutAJobOfTheSourceHoldingTheMost)
{
    ASSERT_TRUE(InitPasswords());
    QObject receiver;
    PasswordWorker worker(&receiver, HashCost::Minimal, HashLimits{1, 4, 4});
    std::vector<std::string> answered, pushed;
    const auto job = [&](const std::string& source, const std::string& name) {
        return worker.Hash(
            source, "pw", [] { return true; }, [&answered, name](auto) { answered.push_back(name); },
            [&pushed, name] { pushed.push_back(name); });
    };
    // One source takes every job: one runs, three wait.
    for (const char* name : {"a1", "a2", "a3", "a4"}) ASSERT_TRUE(job("10.0.0.1", name));
    // A new source's first job is taken all the same; the flooder's newest waiting job makes room.
    EXPECT_TRUE(job("10.0.0.2", "b1"));
    EXPECT_EQ(worker.JobsOf("10.0.0.1"), 3);
    // The flooder cannot push out the newcomer's job, nor its own.
    EXPECT_FALSE(job("10.0.0.1", "a5"));
    // A third source pushes out the flooder's again, not the newcomer's single job.
    EXPECT_TRUE(job("10.0.0.3", "c1"));

    QElapsedTimer timer;
    timer.start();
    while (answered.size() + pushed.size() < 6 && timer.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(pushed, (std::vector<std::string>{"a4", "a3"}));
    // The newcomers go before the flooder's waiting job, which has had a hash already.
    ASSERT_EQ(answered.size(), 4u);
    EXPECT_EQ(answered[0], "a1");
    EXPECT_EQ(answered[3], "a2");
    EXPECT_EQ(worker.Jobs(), 0);
}

}  // namespace
}  // namespace orv::server
