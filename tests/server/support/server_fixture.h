// Shared steps of the tests that talk to a real server process: asking and answering, accounts,
// characters and entering the game.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server_process.h"
#include "test_client.h"

namespace orv::test {

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start()) << server.Log(); }
    void TearDown() override
    {
        if (HasFailure()) std::cerr << "server log:\n" << server.Log();
    }

    // Sends a request and answers the next message, readable.
    static std::string Ask(TestClient& c, const std::vector<std::string>& request)
    {
        c.Send(request);
        const auto reply = c.Next();
        return reply ? Readable(*reply) : std::string("(nothing)");
    }
    static std::string Alert(const std::string& text) { return "alertmsg|" + text; }

    // A new account, logged in on the client.
    static void Register(TestClient& c, const std::string& name, const std::string& password = "pw")
    {
        ASSERT_EQ(Ask(c, {"newaccount", name, password}), Alert("Your account has been created!"));
        ASSERT_EQ(NameOf(Ask(c, {"login", name, password, "3", "0", "3"})), "allchars");
    }
    // Logs in, makes a Warrior in slot 1 and enters the game, answering "needmap" as told. The
    // messages received on the way, from "loginok" to "ingame".
    static std::vector<std::string> EnterGame(TestClient& c, const std::string& account, const std::string& character,
        const std::string& needMap = "yes")
    {
        Register(c, account);
        EXPECT_EQ(NameOf(Ask(c, {"addchar", character, "0", "0", "1"})), "allchars");
        std::vector<std::string> seen;
        c.Send({"usechar", "1"});
        const auto check = c.Until("checkformap", &seen);
        EXPECT_TRUE(check);
        if (check) seen.push_back(*check);
        c.Send({"needmap", needMap});
        const auto done = c.Until("ingame", &seen);
        EXPECT_TRUE(done);
        if (done) seen.push_back(*done);
        return seen;
    }

    ServerProcess server;
};

}  // namespace orv::test
