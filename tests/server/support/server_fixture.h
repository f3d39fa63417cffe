// Shared steps of the tests that talk to a real server process: asking and answering, accounts,
// characters and entering the game.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include <functional>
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
    // The messages that reach c, a player in the game, before the answer to a request it sends
    // now. The server handles one request at a time and sends what it made before it reads the
    // next, so whatever an earlier request of any client made it send to c is in the list, and an
    // empty list means it sent c nothing: an event to wait for, where waiting for silence would
    // guess a time. Ends with "(no answer)" when the answer does not come.
    static std::vector<std::string> Before(TestClient& c)
    {
        c.Send({"WHOSONLINE"});
        std::vector<std::string> seen;
        for (;;) {
            const auto m = c.Next(10'000);
            if (!m) {
                seen.push_back("(no answer)");
                return seen;
            }
            if (NameOf(*m) == "mapmsg" && Readable(*m).find(" online") != std::string::npos) return seen;
            seen.push_back(*m);
        }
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

    // The answer of the server's metrics listener (--metrics) to GET path, head and body.
    static std::string Get(quint16 port, const std::string& path)
    {
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", port);
        if (!socket.waitForConnected(3000)) return "(no connection)";
        socket.write(("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n").c_str());
        // The metrics server may keep the connection open, so the answer ends at its length.
        QByteArray all;
        while (!Complete(all) && socket.waitForReadyRead(3000)) all += socket.readAll();
        return all.toStdString();
    }
    static bool Complete(const QByteArray& answer)
    {
        const auto end = answer.indexOf("\r\n\r\n");
        if (end < 0) return false;
        const auto length = QRegularExpression("(?i)\r\ncontent-length: *(\\d+)\r\n").match(QString::fromLatin1(answer.left(end + 2)));
        return length.hasMatch() && answer.size() - (end + 4) >= length.captured(1).toLongLong();
    }
    // The port of the metrics listener of a server started with "--metrics 127.0.0.1:0", once its
    // log names it (0 when it does not within 10 s).
    quint16 MetricsPort() const
    {
        QRegularExpressionMatch match;
        for (int k = 0; k < 1000 && !match.hasMatch(); ++k, QThread::msleep(10))
            match = QRegularExpression("metrics on 127.0.0.1 port (\\d+)").match(QString::fromStdString(server.Log()));
        return match.hasMatch() ? static_cast<quint16>(match.captured(1).toUInt()) : 0;
    }
    // One unlabelled figure of /metrics (-1 when it is not there).
    static double Metric(quint16 port, const std::string& name)
    {
        const std::string all = Get(port, "/metrics");
        const auto at = all.find("\n" + name + " ");
        return at == std::string::npos ? -1 : std::stod(all.substr(at + name.size() + 2));
    }
    // Waits until the condition holds, looking every 10 ms up to the ceiling; whether it held.
    static bool WaitUntil(const std::function<bool()>& holds, int ceilingMs = 30'000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!holds()) {
            if (timer.elapsed() > ceilingMs) return false;
            QThread::msleep(10);
        }
        return true;
    }

    ServerProcess server;
};

}  // namespace orv::test
