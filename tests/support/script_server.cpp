// The scripted test server.
#include "support/script_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QTest>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

#include "net/link.h"
#include "net/socket.h"
#include "protocol/wire.h"
#include "support/recording.h"

namespace orv::test {

// Separators go between pieces and after the last one, then the terminator follows. For example,
// {"a","b"} gives a, separator, b, separator, terminator, and an empty list gives just a separator
// and the terminator.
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

namespace {

// Copies the memory BIO's contents into a QByteArray, which is needed because the BIO keeps
// ownership of its buffer and frees it with the BIO.
QByteArray BioText(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

}  // namespace

TestIdentity MakeTestIdentity(const std::string& name, bool ec)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        ec ? EVP_EC_gen("P-256") : EVP_RSA_gen(2048), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
    // Version value 2 is X.509 v3, which is required for the subject alternative name extension
    // added below.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // The start time is set 60 seconds in the past so small clock differences do not make the
    // certificate not yet valid. It then stays valid for one day.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* subject = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(
        subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    // The certificate is self-signed, so its issuer is its own subject.
    X509_set_issuer_name(cert.get(), subject);
    const bool ip = !QHostAddress(QString::fromStdString(name)).isNull();
    const std::string altName = (ip ? "IP:" : "DNS:") + name;
    if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, altName.c_str())) {
        X509_add_ext(cert.get(), ext, -1);
        X509_EXTENSION_free(ext);
    }
    X509_sign(cert.get(), key.get(), EVP_sha256());

    std::unique_ptr<BIO, decltype(&BIO_free)> keyPem(BIO_new(BIO_s_mem()), &BIO_free);
    PEM_write_bio_PrivateKey(keyPem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    std::unique_ptr<BIO, decltype(&BIO_free)> certPem(BIO_new(BIO_s_mem()), &BIO_free);
    PEM_write_bio_X509(certPem.get(), cert.get());

    TestIdentity identity;
    identity.key = QSslKey(BioText(keyPem.get()), ec ? QSsl::Ec : QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    identity.certificate = QSslCertificate(BioText(certPem.get()), QSsl::Pem);
    unsigned char* der = nullptr;
    // The fingerprint hashes the DER public key, not the certificate, so it depends only on the
    // key.
    const int length = i2d_PUBKEY(key.get(), &der);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_Digest(der, static_cast<std::size_t>(length), digest, &digestLength, EVP_sha256(), nullptr);
    OPENSSL_free(der);
    identity.fingerprint =
        QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(digestLength)).toHex().toStdString();
    return identity;
}

class ScriptServer::Listener : public QTcpServer {
public:
    explicit Listener(ScriptServer* owner) : QTcpServer(owner), owner_(owner) {}

protected:
    // The descriptor is handed to the owner, which wraps it in a QSslSocket so that encryption can
    // start later on the same connection.
    void incomingConnection(qintptr descriptor) override { owner_->OnConnection(descriptor); }

private:
    ScriptServer* owner_;
};

ScriptServer::ScriptServer(Tls tls, const QHostAddress& address) : tls_(tls), server_(new Listener(this))
{
    // A key is made only when TLS may be used. Port 0 lets the system choose a free port.
    if (tls_ != Tls::Off) identity_ = MakeTestIdentity(address.toString().toStdString());
    server_->listen(address, 0);
}

ScriptServer::~ScriptServer()
{
    if (client_) client_->abort();
}

// Only later handshakes pick up the new key, because the identity is read when encryption starts.
void ScriptServer::UseNewKey() { identity_ = MakeTestIdentity(server_->serverAddress().toString().toStdString()); }

void ScriptServer::OnConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Only one client is served at a time: an earlier one is aborted, and the per-connection state
    // is reset.
    if (client_) client_->abort();
    client_ = socket;
    decided_ = false;
    ignoring_ = false;
    ++connections_;
    pending_.clear();
    connect(socket, &QSslSocket::readyRead, this, &ScriptServer::OnData);
    // Once the deleted socket is gone, the QPointer client_ reads as null.
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
}

void ScriptServer::OnData()
{
    auto* socket = qobject_cast<QSslSocket*>(sender());
    // Ignores bytes from a socket that a newer connection has replaced.
    if (!socket || socket != client_) return;
    // The first byte is only peeked, so it stays in the buffer and is read as text, or by the TLS
    // layer, afterwards.
    if (!decided_ && !socket->isEncrypted()) {
        char first = 0;
        if (socket->peek(&first, 1) != 1) return;
        decided_ = true;
        if (first == 22 && tls_ != Tls::Off) {
            ++handshakes_;
            if (tls_ == Tls::PlainAlert) {
                // The handshake bytes are thrown away so they never reach pending_ before the
                // plain-text alert is sent.
                socket->readAll();
                SendRaw(ServerMessage({"alertmsg", "This server does not accept encrypted connections."}));
                socket->disconnectFromHost();
                return;
            }
            socket->setLocalCertificate(identity_.certificate);
            socket->setPrivateKey(identity_.key);
            socket->setProtocol(QSsl::TlsV1_2OrLater);
            // From here on, the TLS layer consumes the handshake, and decided_ keeps the
            // first-byte test from running again.
            socket->startServerEncryption();
            return;
        }
        // An older server reads a handshake as text it cannot use; its random bytes may hold a
        // terminator, so none of it is recorded as a message.
        ignoring_ = first == 22;
    }
    const QByteArray bytes = socket->readAll();
    // A connection marked as ignoring drops all its bytes for as long as it lasts.
    if (ignoring_) return;
    pending_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::size_t end;
    // Every complete message is recorded, and a tail without a terminator waits in pending_ for
    // the next read. For example, "a", terminator, "b" records "a" and keeps "b".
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

void ScriptServer::Close() { server_->close(); }

std::vector<std::string> ScriptServer::TakeReceived()
{
    // Clearing after the move leaves received_ surely empty for the next batch.
    auto out = std::move(received_);
    received_.clear();
    return out;
}

bool ScriptServer::WaitForMessages(std::size_t count, int timeoutMs)
{
    // Waiting services events, which is what lets OnData run and fill received_.
    return QTest::qWaitFor([&] { return received_.size() >= count; }, timeoutMs);
}

bool ScriptServer::WaitForConnection(int timeoutMs)
{
    return QTest::qWaitFor([&] { return HasClient(); }, timeoutMs);
}

bool ConnectClientSocket(ScriptServer& server)
{
    // The link must point at the real socket before connecting, so that later writes go to the
    // server.
    SetLink(&Socket());
    Socket().Init("127.0.0.1", server.Port());
    // A successful Connect alone is not enough, so this also waits until the server has accepted
    // the connection.
    return Socket().Connect() && server.WaitForConnection();
}

}  // namespace orv::test
