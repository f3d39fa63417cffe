// A scripted game server on 127.0.0.1 for tests: records what the client sends, sends what a test says.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

#include <string>
#include <vector>

namespace orv::test {

// A key and a self-signed certificate made at run time (never kept in the repository), with
// the fingerprint computed by OpenSSL itself: SHA-256 of the public key's DER, lowercase hex.
struct TestIdentity {
    QSslKey key;
    QSslCertificate certificate;
    std::string fingerprint;
};
// name: the certificate's common name and its subject alternative name (an IP address or DNS
// name). ec: a P-256 key, else RSA 2048.
TestIdentity MakeTestIdentity(const std::string& name = "127.0.0.1", bool ec = true);

class ScriptServer : public QObject {
    Q_OBJECT
public:
    // What the server does with a connection whose first byte is 22 (a TLS handshake).
    enum class Tls {
        Off,          // nothing: it is taken for text (an old server, which then stays silent)
        Optional,     // the handshake is answered with the server's key; else plain text
        PlainAlert,   // answered in plain text with an "alertmsg", then closed (tls = off)
    };
    // Listens on 127.0.0.1 on a free port (or on the given address, port 0: a free one).
    explicit ScriptServer(Tls tls = Tls::Off, const QHostAddress& address = QHostAddress::LocalHost);
    ~ScriptServer() override;

    // The key in use (Tls::Optional); a new one replaces it for later connections.
    const TestIdentity& Identity() const { return identity_; }
    void UseNewKey();
    void SetTls(Tls tls) { tls_ = tls; }
    // True once the current connection finished a TLS handshake.
    bool ClientEncrypted() const { return client_ && client_->isEncrypted(); }
    // Bytes received on any connection before it was known to be text or TLS.
    int Handshakes() const { return handshakes_; }

    quint16 Port() const { return server_->serverPort(); }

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
    class Listener;
    void OnConnection(qintptr descriptor);
    void OnData();

    Tls tls_;
    TestIdentity identity_;
    QTcpServer* server_;
    QPointer<QSslSocket> client_;
    bool decided_ = false;  // the current connection is known to be text or TLS
    bool ignoring_ = false; // a handshake sent to a server that speaks only text
    int handshakes_ = 0;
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
