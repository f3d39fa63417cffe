// A small blocking client of the game protocol for tests: composes requests, cuts the server's
// byte stream into messages and waits for them with time-outs.
#pragma once

#include <QSslSocket>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/wire.h"

namespace orv::test {

// A message as "name|field|field" (the separators shown as '|', the final one left out).
std::string Readable(std::string_view message);
// The name of a message, raw or readable.
std::string NameOf(std::string_view message);

class TestClient {
public:
    TestClient() = default;
    // Connects from 127.0.0.1, or from another loopback address (a player at another machine).
    explicit TestClient(quint16 port, const QString& from = "127.0.0.1") { Connect(port, from); }

    bool Connect(quint16 port, const QString& from = "127.0.0.1");
    // Connects over TLS with the given protocol versions and checks the server's key against the
    // pinned fingerprint (SHA-256 of its SubjectPublicKeyInfo, lowercase hex), as a game client
    // does; false, and the connection dropped, when the handshake fails or the key differs.
    bool ConnectTls(quint16 port, const std::string& pin, const QString& from = "127.0.0.1",
        QSsl::SslProtocol protocol = QSsl::TlsV1_2OrLater);
    // The fingerprint of the key the server presented (empty over plain text).
    std::string PeerFingerprint() const;
    bool Connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    void Close() { socket_.abort(); }

    // A request: its name, then its fields.
    void Send(const std::vector<std::string>& pieces);
    void SendRaw(std::string_view bytes);

    // The next message (terminator removed), or no value when none came within the time.
    std::optional<std::string> Next(int timeoutMs = 3000);
    // Reads until a message of that name; the ones before it go into skipped (if given).
    std::optional<std::string> Until(std::string_view name, std::vector<std::string>* skipped = nullptr,
        int timeoutMs = 5000);
    // True when nothing arrives for ms milliseconds.
    bool Quiet(int ms);
    // True when the server closes the connection within the time.
    bool WaitClosed(int timeoutMs = 3000);

private:
    bool Fill(int timeoutMs);
    QSslSocket socket_;  // unencrypted unless ConnectTls
    MessageFramer framer_;
};

}  // namespace orv::test
