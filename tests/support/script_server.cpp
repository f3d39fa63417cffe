// The scripted test server.
#include "support/script_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include "net/link.h"
#include "net/socket.h"
#include "protocol/wire.h"
#include "support/recording.h"

namespace orv::test {

std::string ServerMessage(const std::vector<std::string>& pieces)
{
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += FieldSeparator;
        out += pieces[i];
    }
    out += FieldSeparator;
    out += MessageTerminator;
    return out;
}

ScriptServer::ScriptServer()
{
    connect(&server_, &QTcpServer::newConnection, this, &ScriptServer::OnConnection);
    server_.listen(QHostAddress::LocalHost, 0);
}

ScriptServer::~ScriptServer()
{
    if (client_) client_->abort();
}

void ScriptServer::OnConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        if (client_) client_->abort();
        client_ = socket;
        ++connections_;
        pending_.clear();
        connect(socket, &QTcpSocket::readyRead, this, &ScriptServer::OnData);
    }
}

void ScriptServer::OnData()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket) return;
    const QByteArray bytes = socket->readAll();
    pending_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::size_t end;
    while ((end = pending_.find(MessageTerminator)) != std::string::npos) {
        received_.push_back(Readable(pending_.substr(0, end + 1)));
        pending_.erase(0, end + 1);
    }
}

void ScriptServer::SendRaw(const std::string& bytes)
{
    if (!client_) return;
    client_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    client_->flush();
}

void ScriptServer::Send(const std::vector<std::string>& pieces) { SendRaw(ServerMessage(pieces)); }

void ScriptServer::Drop()
{
    if (client_) client_->disconnectFromHost();
}

void ScriptServer::Close() { server_.close(); }

std::vector<std::string> ScriptServer::TakeReceived()
{
    auto out = std::move(received_);
    received_.clear();
    return out;
}

bool ScriptServer::WaitForMessages(std::size_t count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return received_.size() >= count; }, timeoutMs);
}

bool ScriptServer::WaitForConnection(int timeoutMs)
{
    return QTest::qWaitFor([&] { return HasClient(); }, timeoutMs);
}

bool ConnectClientSocket(ScriptServer& server)
{
    SetLink(&Socket());
    Socket().Init("127.0.0.1", server.Port());
    return Socket().Connect() && server.WaitForConnection();
}

}  // namespace orv::test
