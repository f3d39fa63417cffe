// A scripted game server on 127.0.0.1 for tests: records what the client sends, sends what a test says.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <string>
#include <vector>

namespace orv::test {

class ScriptServer : public QObject {
    Q_OBJECT
public:
    // Listens on 127.0.0.1 on a free port.
    ScriptServer();
    ~ScriptServer() override;

    quint16 Port() const { return server_.serverPort(); }

    // Raw bytes to the connected client.
    void SendRaw(const std::string& bytes);
    // One message: name and fields, composed in the wire format.
    void Send(const std::vector<std::string>& pieces);
    // Closes the client's connection.
    void Drop();
    // Stops accepting (the port closes).
    void Close();

    // Every complete message received so far, readable ("login|ann|pw|3|0|3").
    std::vector<std::string> Received() const { return received_; }
    std::vector<std::string> TakeReceived();
    // Services events until at least count messages arrived, or timeoutMs passed.
    bool WaitForMessages(std::size_t count, int timeoutMs = 3000);
    bool WaitForConnection(int timeoutMs = 3000);
    bool HasClient() const { return client_ && client_->state() == QAbstractSocket::ConnectedState; }
    // Bytes written to the client that the socket has not passed on yet (for pacing a stream).
    qint64 Unsent() const { return client_ ? client_->bytesToWrite() : 0; }
    int Connections() const { return connections_; }

private:
    void OnConnection();
    void OnData();

    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    std::string pending_;
    std::vector<std::string> received_;
    int connections_ = 0;
};

// Points the client's link at its real socket and connects that to server; true once the
// server holds the connection.
bool ConnectClientSocket(ScriptServer& server);

// Composes a message as the server sends it: name, separator-led fields, terminator.
std::string ServerMessage(const std::vector<std::string>& pieces);

}  // namespace orv::test
