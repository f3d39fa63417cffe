// The metrics port under attack, through the real server: requests it will not read are refused
// with their HTTP status, a client that never reads holds no memory, and idle, half-sent and
// surplus connections are closed, while the metrics go on being served.
#include <QElapsedTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "server_fixture.h"

namespace orv::test {
namespace {

class Metrics : public ServerTest {
protected:
    void StartWithMetrics(int timeoutMs = 0)
    {
        server.Stop();
        QStringList arguments{"--metrics", "127.0.0.1:0"};
        if (timeoutMs) arguments << "--test-timeouts" << QString::number(timeoutMs);
        ASSERT_TRUE(server.Start(arguments)) << server.Log();
        QRegularExpressionMatch match;
        for (int k = 0; k < 500 && !match.hasMatch(); ++k, QThread::msleep(10))
            match = QRegularExpression("metrics on 127.0.0.1 port (\\d+)").match(QString::fromStdString(server.Log()));
        ASSERT_TRUE(match.hasMatch()) << server.Log();
        port = static_cast<quint16>(match.captured(1).toUInt());
    }
    std::unique_ptr<QTcpSocket> Open(const QString& from = "127.0.0.1")
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(QHostAddress(from), 0);
        socket->connectToHost("127.0.0.1", port);
        socket->waitForConnected(3000);
        return socket;
    }
    // Sends the bytes and reads until the server closes (or the time is out): what came back, and
    // whether it closed.
    std::pair<std::string, bool> Exchange(const std::string& bytes, int timeoutMs = 5000)
    {
        auto socket = Open();
        socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
        QByteArray all;
        QElapsedTimer timer;
        timer.start();
        while (socket->state() == QAbstractSocket::ConnectedState && timer.elapsed() < timeoutMs)
            if (socket->waitForReadyRead(100)) all += socket->readAll();
        all += socket->readAll();
        return {all.toStdString(), socket->state() != QAbstractSocket::ConnectedState};
    }
    std::string Get(const std::string& path)
    {
        return Exchange("GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").first;
    }
    quint16 port = 0;
};

TEST_F(Metrics, WhatItWillNotReadIsRefusedWithItsStatusAndClosed)
{
    StartWithMetrics();
    std::string manyHeaders = "GET /metrics HTTP/1.1\r\n";
    for (int k = 0; k < 100; ++k) manyHeaders += "X-" + std::to_string(k) + ": y\r\n";
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    };
    const Case cases[] = {
        {"a request line longer than 8 KiB", "GET /" + std::string(20'000, 'a'), "414"},
        {"more than 64 headers", manyHeaders + "\r\n", "431"},
        {"a header of 20 KB", "GET /metrics HTTP/1.1\r\nX: " + std::string(20'000, 'a') + "\r\n\r\n", "431"},
        {"a method other than GET and HEAD", "POST /metrics HTTP/1.1\r\nContent-Length: 2\r\n\r\nhi", "405"},
        {"a body of 200 MB announced", "GET /metrics HTTP/1.1\r\nContent-Length: 200000000\r\n\r\n", "413"},
        {"a body of unknown length", "GET /metrics HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "501"},
        {"no request line", "HELLO\r\n\r\n", "400"},
        {"a header without a name", "GET /metrics HTTP/1.1\r\n: y\r\n\r\n", "400"},
        {"another version", "GET /metrics HTTP/2.0\r\n\r\n", "505"},
    };
    for (const Case& c : cases) {
        const auto [answer, closed] = Exchange(c.request);
        EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.what << ": " << answer.substr(0, 80);
        EXPECT_TRUE(closed) << c.what;
    }
    // A path it does not serve is answered, and the connection kept; HEAD has no body.
    const auto [notFound, closed] = Exchange("GET /etc HTTP/1.1\r\n\r\nHEAD /status HTTP/1.1\r\n\r\n", 1000);
    EXPECT_EQ(notFound.substr(0, 12), "HTTP/1.1 404");
    EXPECT_NE(notFound.find("HTTP/1.1 200 OK"), std::string::npos) << notFound;
    EXPECT_EQ(notFound.find("players_online"), std::string::npos);
    EXPECT_FALSE(closed);
    EXPECT_NE(Get("/metrics").find("orvane_players_online 0"), std::string::npos);
}

TEST_F(Metrics, AClientThatNeverReadsItsPipelinedAnswersHoldsNoMemory)
{
    StartWithMetrics(1500);
    const long long before = server.ResidentKiB();
    // 50,000 requests at once, never reading an answer: the server answers a few and reads no more.
    std::string pipelined;
    for (int k = 0; k < 50'000; ++k) pipelined += "GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n";
    // A plain socket with a small receive buffer, so nothing on this side reads for it.
    const int flooder = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    ::setsockopt(flooder, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    to.sin_port = htons(port);
    ASSERT_EQ(::connect(flooder, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    EXPECT_GT(::send(flooder, pipelined.data(), pipelined.size(), MSG_DONTWAIT | MSG_NOSIGNAL), 0);
    QThread::msleep(500);
    const long long during = server.ResidentKiB();
    EXPECT_LT(during - before, 16 * 1024) << before << " KiB before, " << during << " KiB during";
    // Others are served meanwhile.
    EXPECT_NE(Get("/metrics").find("orvane_players_online"), std::string::npos);

    // At the send time-out the flooder is cut off.
    QElapsedTimer timer;
    timer.start();
    tcp_info state{};
    do {
        QThread::msleep(50);
        socklen_t size = sizeof state;
        ::getsockopt(flooder, IPPROTO_TCP, TCP_INFO, &state, &size);
    } while (state.tcpi_state != TCP_CLOSE && timer.elapsed() < 15'000);
    EXPECT_EQ(state.tcpi_state, TCP_CLOSE);
    ::close(flooder);
    const long long after = server.ResidentKiB();
    EXPECT_LT(after - before, 16 * 1024);
    EXPECT_NE(Get("/status").find("\"players_online\":0"), std::string::npos);
}

TEST_F(Metrics, ConnectionsAreCappedPerAddressIdleOnesMakeRoomAndHalfSentOnesTimeOut)
{
    StartWithMetrics(1500);
    // Eight idle connections from one address: a ninth from there is served, the first idle one
    // making room.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int k = 0; k < 8; ++k) {
        idle.push_back(Open("127.0.0.3"));
        QThread::msleep(5);  // in order of their last activity
    }
    auto ninth = Open("127.0.0.3");
    ninth->write("GET /metrics HTTP/1.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (ninth->waitForReadyRead(3000)) answer += ninth->readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.left(80).toStdString();
    if (idle[0]->state() == QAbstractSocket::ConnectedState) idle[0]->waitForDisconnected(3000);
    EXPECT_NE(idle[0]->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(idle[1]->state(), QAbstractSocket::ConnectedState);

    // Eight connections each holding half a request: a ninth is told 503 and closed.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int k = 0; k < 8; ++k) {
        held.push_back(Open());
        held.back()->write("GET /met");
        held.back()->waitForBytesWritten(1000);
    }
    QThread::msleep(100);
    const auto [refused, closed] = Exchange("GET /metrics HTTP/1.1\r\n\r\n");
    EXPECT_EQ(refused.substr(0, 12), "HTTP/1.1 503");
    EXPECT_TRUE(closed);
    // At the time-out each half-sent request gets 408, and the idle ones are closed.
    for (auto& socket : held) {
        QByteArray timedOut;
        while (socket->waitForReadyRead(5000)) timedOut += socket->readAll();
        EXPECT_TRUE(timedOut.startsWith("HTTP/1.1 408")) << timedOut.toStdString();
    }
    for (std::size_t k = 1; k < idle.size(); ++k) {
        if (idle[k]->state() == QAbstractSocket::ConnectedState) idle[k]->waitForDisconnected(5000);
        EXPECT_NE(idle[k]->state(), QAbstractSocket::ConnectedState) << k;
    }
    EXPECT_NE(Get("/metrics").find("orvane_uptime_seconds"), std::string::npos);
}

}  // namespace
}  // namespace orv::test
