// The server's TLS identity: its key and certificate files, made once when missing, and the
// fingerprint that clients pin.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslKey>

#include <optional>
#include <string>

namespace orv::server {

// Where the identity comes from: the server's own files (made when both are missing), or a
// host's certificate and key (never written).
struct TlsFiles {
    std::string certPath;
    std::string keyPath;
    bool own = true;       // the server's own key and self-signed certificate
    std::string subject;   // the common name of a certificate made now
};

struct TlsIdentity {
    QList<QSslCertificate> chain;  // the certificate first, then any intermediates of its file
    QSslKey key;
    // SHA-256 of the certificate's SubjectPublicKeyInfo (DER), 64 lowercase hex digits.
    std::string fingerprint;
    bool made = false;  // the key was made by this call
};

// The own files beside the database: "orvane.db" gives "orvane-key.pem" and "orvane-cert.pem".
TlsFiles OwnTlsFiles(const std::string& databasePath, const std::string& subject);

// Reads the identity. The own files: when both are missing, makes an ECDSA P-256 key and a
// self-signed certificate (owner-only, 0600, never over an existing file); when only the
// certificate is missing, makes one for the existing key (the fingerprint stays). A key file
// that is missing (while its certificate is there), unreadable, damaged, of the wrong kind or not
// the certificate's gives no value and a message naming the file in error; nothing is written.
std::optional<TlsIdentity> LoadTlsIdentity(const TlsFiles& files, std::string& error);

}  // namespace orv::server
