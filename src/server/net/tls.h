// The two ways in on the game's port: a connection whose first byte is 22 (a TLS handshake's
// first record) is encrypted, any other is plain text. What each setting of `tls` does with them.
#pragma once

#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "server/net/tls_identity.h"

namespace orv::server {

enum class TlsMode { Optional, Required, Off };

// "optional", "required", "off"; no value for anything else.
std::optional<TlsMode> ParseTlsMode(const std::string& text);
const char* TlsModeName(TlsMode mode);

// The first byte of a TLS handshake; no text request can begin with it.
constexpr char TlsRecordByte = 22;

struct TlsSettings {
    TlsMode mode = TlsMode::Off;
    QSslConfiguration configuration;  // with the identity, when mode is not Off
    std::string fingerprint;
};

// The settings for the mode with this identity: TLS 1.2 at least, no client certificates.
TlsSettings ServerTls(TlsMode mode, const TlsIdentity& identity);

// Runs the server's side of TLS handshakes on a thread of its own: each costs about a millisecond
// and a half of CPU (most of it Qt making the connection's OpenSSL context), which a burst of
// players arriving at once would otherwise take from the game's thread.
class HandshakeWorker {
public:
    using Done = std::function<void(QSslSocket* socket, const std::string& error)>;

    HandshakeWorker();
    // Stops the thread; sockets still in a handshake are aborted and deleted.
    ~HandshakeWorker();
    HandshakeWorker(const HandshakeWorker&) = delete;
    HandshakeWorker& operator=(const HandshakeWorker&) = delete;

    // Lends the socket (no parent, no connections of the caller, its first bytes unread) to the
    // worker, which starts the handshake. `done` runs on the context's thread once it is over,
    // with the socket back on that thread: error empty when encrypted, else the reason.
    void Start(QSslSocket* socket, QObject* context, Done done);
    // Ends a handshake under way: the socket is aborted and deleted on the worker, and its done
    // is never called. A socket already on its way back is left to its done.
    void Cancel(QSslSocket* socket);

private:
    QThread thread_;
    QObject* agent_;                  // lives on the worker
    std::set<QSslSocket*> underWay_;  // touched on the worker only
};

}  // namespace orv::server
