// Cutting the byte stream into messages.
#include <gtest/gtest.h>

#include "protocol/wire.h"

using namespace orv;

namespace {
// One terminator as a string, to end messages in the reads below.
const std::string T(1, MessageTerminator);

// Takes complete messages until Next gives none; an unfinished tail stays in Pending.
std::vector<std::string> Drain(MessageFramer& framer)
{
    std::vector<std::string> out;
    while (auto m = framer.Next()) out.push_back(*m);
    return out;
}
}  // namespace

TEST(Framing, CutsMessagesAcrossReads)
{
    struct Case {
        std::vector<std::string> reads;
        std::vector<std::string> messages;
        std::string pending;
    };
    // Two terminators in a row give an empty message; reads with no terminator only grow the
    // pending text.
    const Case cases[] = {
        {{"a" + T + "b" + T}, {"a", "b"}, ""},
        {{"ab", "c" + T + "d"}, {"abc"}, "d"},
        {{"a" + T + T + "b" + T}, {"a", "", "b"}, ""},
        {{"x", "y", "z"}, {}, "xyz"},
        {{T}, {""}, ""},
    };
    for (const Case& c : cases) {
        MessageFramer framer;
        std::vector<std::string> got;
        for (const auto& read : c.reads) {
            // Append returns false only for overlong unfinished data, so every read here must be
            // accepted.
            ASSERT_TRUE(framer.Append(read));
            for (auto& m : Drain(framer)) got.push_back(m);
        }
        EXPECT_EQ(got, c.messages);
        EXPECT_EQ(framer.Pending(), c.pending);
    }
}

TEST(Framing, EachMessageIsCutExactlyOnceWhenCuttingInterleavesWithAppends)
{
    // A handler that sends lets more data arrive between two cuts (re-entry): nothing is
    // lost, doubled or reordered.
    MessageFramer framer;
    framer.Append("one" + T + "tw");
    std::vector<std::string> got;
    // Next cuts only complete messages; "tw" waits until "o" and its terminator arrive.
    got.push_back(*framer.Next());
    framer.Append("o" + T + "three" + T);
    got.push_back(*framer.Next());
    framer.Append("four" + T);
    while (auto m = framer.Next()) got.push_back(*m);
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three", "four"}));
}

TEST(Framing, APeerThatNeverEndsAMessageIsCutOff)
{
    MessageFramer framer;
    const std::string chunk(64 * 1024, 'a');
    bool accepted = true;
    // Twenty 64 KiB reads with no terminator; once Append refuses, the pending text is dropped.
    for (int i = 0; i < 20 && accepted; ++i) accepted = framer.Append(chunk);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(framer.Pending().empty());

    // A large but complete message is fine.
    MessageFramer big;
    // The refusal does not hit this 200 KiB message that ends in its terminator.
    EXPECT_TRUE(big.Append(std::string(200 * 1024, 'm') + T));
    EXPECT_EQ(big.Next()->size(), 200u * 1024u);
}
