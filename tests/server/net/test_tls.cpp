// Encrypted connections on the game's port, through real server processes: the server's own key
// pinned by a client, both ways in under each setting, handshakes that fail or stall, the limits
// they count against, key files that cannot be used, and a host's own certificate.
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <memory>

#include "server_fixture.h"

namespace orv::test {
namespace {

const char* const OnlyEncrypted = "This server accepts only encrypted connections. Please update your game.";
const char* const NoEncryption = "This server does not accept encrypted connections.";

// A ClientHello offering TLS 1.0 and nothing newer (no supported_versions extension).
QByteArray Tls10Hello()
{
    QByteArray body = QByteArray::fromHex("0301") + QByteArray(32, '\x2a') + QByteArray::fromHex("00" "0004c00a002f" "0100");
    QByteArray handshake = QByteArray::fromHex("01") + QByteArray::fromHex("00") +
                           QByteArray(1, static_cast<char>(body.size() >> 8)) + QByteArray(1, static_cast<char>(body.size())) + body;
    return QByteArray::fromHex("160301") + QByteArray(1, static_cast<char>(handshake.size() >> 8)) +
           QByteArray(1, static_cast<char>(handshake.size())) + handshake;
}

// A raw socket: what it receives until the server closes it (no value when it stays open).
std::optional<QByteArray> UntilClosed(QTcpSocket& socket, int timeoutMs = 15000)
{
    QByteArray all;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        all += socket.readAll();
        if (socket.state() == QAbstractSocket::UnconnectedState) return all + socket.readAll();
        socket.waitForReadyRead(50);
    }
    return std::nullopt;
}

std::unique_ptr<QTcpSocket> RawConnection(quint16 port, const QByteArray& first, const QString& from = "127.0.0.1")
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(from), 0);
    socket->connectToHost("127.0.0.1", port);
    if (!socket->waitForConnected(3000)) return nullptr;
    socket->write(first);
    socket->flush();
    return socket;
}

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A key and a self-signed certificate made by the test itself, with OpenSSL, as a host would
// get from a tool or an authority; the fingerprint of its public key.
struct MadeCertificate {
    QByteArray keyPem;
    QByteArray certPem;
    std::string fingerprint;
};

MadeCertificate MakeCertificate(const char* algorithm)
{
    MadeCertificate made;
    EVP_PKEY* key = std::string(algorithm) == "RSA" ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 7);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 30);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("game.example"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    X509_sign(cert, key, EVP_sha256());
    const auto pem = [](const std::function<void(BIO*)>& write) {
        BIO* bio = BIO_new(BIO_s_mem());
        write(bio);
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        QByteArray out(data, static_cast<int>(size));
        BIO_free(bio);
        return out;
    };
    made.keyPem = pem([key](BIO* bio) { PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); });
    made.certPem = pem([cert](BIO* bio) { PEM_write_bio_X509(bio, cert); });
    unsigned char* der = nullptr;
    const int size = i2d_PUBKEY(key, &der);
    made.fingerprint = QCryptographicHash::hash(QByteArray(reinterpret_cast<const char*>(der), size), QCryptographicHash::Sha256)
                           .toHex()
                           .toStdString();
    OPENSSL_free(der);
    X509_free(cert);
    EVP_PKEY_free(key);
    return made;
}

class Tls : public ServerTest {
protected:
    void SetUp() override {}

    QString KeyPath() const { return QDir(server.Folder()).filePath("orvane-key.pem"); }
    QString CertPath() const { return QDir(server.Folder()).filePath("orvane-cert.pem"); }

    // What --fingerprint prints (its last line; the log may say a key was made); the exit code
    // in code.
    std::string Fingerprint(const QStringList& extra = {}, int* code = nullptr) const
    {
        std::string output;
        const int exit = server.RunOnce(QStringList{"--fingerprint"} + extra, &output);
        if (code) *code = exit;
        while (!output.empty() && output.back() == '\n') output.pop_back();
        return output.substr(output.rfind('\n') == std::string::npos ? 0 : output.rfind('\n') + 1);
    }
    // A player in the game over TLS, pinning the key.
    void EnterOverTls(TestClient& c, const std::string& pin, const std::string& account, const std::string& character)
    {
        ASSERT_TRUE(c.ConnectTls(server.Port(), pin)) << server.Log();
        EnterGame(c, account, character);
    }
};

TEST_F(Tls, ALoginAndAWalkOverTlsWithThePinnedKeyWhichARestartKeeps)
{
    const std::string pin = Fingerprint();
    ASSERT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(QString::fromStdString(pin)).hasMatch()) << pin;
    for (const QString& path : {KeyPath(), CertPath()}) {
        struct stat st{};
        ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0) << path.toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0600u) << path.toStdString();
    }
    const QByteArray key = FileBytes(KeyPath());
    ASSERT_TRUE(server.Start()) << server.Log();
    EXPECT_NE(server.Log().find("TLS optional, fingerprint " + pin), std::string::npos) << server.Log();

    // Ada plays over TLS, Bob over plain text on the same map: each sees the other's steps.
    TestClient ada;
    EnterOverTls(ada, pin, "Ada", "Ann");
    TestClient bob(server.Port());
    EnterGame(bob, "Bob", "Ben");
    ASSERT_TRUE(ada.Until("playerdata"));  // Ben arriving
    bool seen = false;
    for (int dir = 0; dir < 4 && !seen; ++dir) {
        ada.Quiet(400);
        ada.Send({"playermove", std::to_string(dir), "1"});
        for (auto m = bob.Next(1000); m && !seen; m = bob.Next(300)) seen = NameOf(*m) == "playermove";
    }
    EXPECT_TRUE(seen) << "Bob never saw Ann step";
    bob.Send({"broadcastmsg", "hello over there"});
    const auto heard = ada.Until("broadcastmsg");
    ASSERT_TRUE(heard);
    EXPECT_NE(Readable(*heard).find("hello over there"), std::string::npos);

    // Another key is refused by the pin.
    TestClient wrong;
    EXPECT_FALSE(wrong.ConnectTls(server.Port(), std::string(64, '0')));

    // After a restart: the same key, and the pinned client logs in again.
    server.Stop();
    ASSERT_TRUE(server.Start()) << server.Log();
    EXPECT_EQ(FileBytes(KeyPath()), key);
    EXPECT_EQ(Fingerprint(), pin);
    TestClient again;
    ASSERT_TRUE(again.ConnectTls(server.Port(), pin)) << server.Log();
    EXPECT_EQ(NameOf(Ask(again, {"login", "Ada", "pw", "3", "0", "3"})), "allchars");

    // A backup is the database alone: the key is never copied with it.
    const QString copies = QDir(server.Folder()).filePath("copies");
    ASSERT_TRUE(QDir().mkpath(copies));
    ASSERT_EQ(server.RunOnce({"--backup", QDir(copies).filePath("copy.db")}), 0);
    EXPECT_EQ(QDir(copies).entryList(QDir::Files | QDir::Hidden), QStringList{"copy.db"});
}

TEST_F(Tls, EachSettingAnswersTheOtherWayInWithItsAlert)
{
    // tls = required: a plain client is told to update and closed; an encrypted one plays.
    ASSERT_TRUE(server.Start({"--tls", "required"})) << server.Log();
    const std::string pin = Fingerprint();
    TestClient plain(server.Port());
    plain.Send({"newaccount", "Ada", "pw"});
    const auto alert = plain.Next();
    ASSERT_TRUE(alert);
    EXPECT_EQ(Readable(*alert), Alert(OnlyEncrypted));
    EXPECT_TRUE(plain.WaitClosed());
    TestClient encrypted;
    ASSERT_TRUE(encrypted.ConnectTls(server.Port(), pin));
    EXPECT_EQ(Ask(encrypted, {"newaccount", "Ada", "pw"}), Alert("Your account has been created!"));
    server.Stop();

    // tls = off: a handshake's first record is answered in plain text and closed; plain plays.
    ASSERT_TRUE(server.Start({"--tls", "off"})) << server.Log();
    EXPECT_NE(server.Log().find("TLS off"), std::string::npos);
    const auto hello = RawConnection(server.Port(), Tls10Hello());
    ASSERT_TRUE(hello);
    const auto answer = UntilClosed(*hello);
    ASSERT_TRUE(answer) << "still open";
    EXPECT_EQ(Readable(answer->toStdString()), Alert(NoEncryption) + "|\xed");
    TestClient refused;
    EXPECT_FALSE(refused.ConnectTls(server.Port(), pin));
    TestClient stillPlain(server.Port());
    EXPECT_EQ(NameOf(Ask(stillPlain, {"login", "Ada", "pw", "3", "0", "3"})), "allchars");
}

TEST_F(Tls, HandshakesThatFailCloseTheirConnectionAloneAndAreCountedOnce)
{
    ASSERT_TRUE(server.Start({"--test-handshake-timeout", "500", "--metrics", "127.0.0.1:0"})) << server.Log();
    const std::string pin = Fingerprint();
    TestClient player;
    EnterOverTls(player, pin, "Ada", "Ann");

    struct Case {
        const char* what;
        QByteArray bytes;
        bool leave;  // the client goes away half-way instead of waiting
    };
    const std::vector<Case> cases = {
        {"garbage after byte 22", QByteArray("\x16garbage, not a handshake at all, padding padding padding"), false},
        {"TLS 1.0 only", Tls10Hello(), false},
        {"stalled after the first bytes", QByteArray::fromHex("160303"), false},
        {"stalled half-way through its hello", Tls10Hello().left(20), false},
        {"gone half-way", QByteArray::fromHex("16030100"), true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const auto socket = RawConnection(server.Port(), each.bytes);
        ASSERT_TRUE(socket);
        if (each.leave) {
            socket->waitForReadyRead(200);
            socket->abort();
            continue;
        }
        EXPECT_TRUE(UntilClosed(*socket)) << "the server kept it open";
    }
    // Nothing else changed: the player plays on over TLS.
    player.Send({"WHOSONLINE"});
    EXPECT_TRUE(player.Until("mapmsg"));
    QElapsedTimer timer;
    timer.start();
    while (Count(server.Log(), "closed: TLS handshake failed") < 5 && timer.elapsed() < 10000) player.Quiet(50);
    EXPECT_EQ(Count(server.Log(), "closed: TLS handshake failed"), 5) << server.Log();
    EXPECT_EQ(Count(server.Log(), "not finished within"), 2) << server.Log();

    const auto match = QRegularExpression("metrics on 127.0.0.1 port (\\d+)").match(QString::fromStdString(server.Log()));
    ASSERT_TRUE(match.hasMatch());
    QTcpSocket http;
    http.connectToHost("127.0.0.1", static_cast<quint16>(match.captured(1).toUInt()));
    ASSERT_TRUE(http.waitForConnected(3000));
    const auto get = [&http](const char* path) {
        http.write(QByteArray("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray all;
        while (http.waitForReadyRead(3000)) {
            all += http.readAll();
            const auto end = all.indexOf("\r\n\r\n");
            const auto length = QRegularExpression("(?i)content-length: *(\\d+)").match(QString::fromLatin1(all));
            if (end >= 0 && length.hasMatch() && all.size() - (end + 4) >= length.captured(1).toLongLong()) break;
        }
        return all.toStdString();
    };
    const std::string metrics = get("/metrics");
    EXPECT_NE(metrics.find("orvane_tls_handshakes_failed_total 5\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("orvane_connections_by_way_total{way=\"tls\"} 6\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("orvane_connections_by_way_total{way=\"plain\"} 0\n"), std::string::npos) << metrics;
    const std::string status = get("/status");
    EXPECT_NE(status.find("\"tls\":\"optional\",\"fingerprint\":\"" + pin + "\""), std::string::npos) << status;
}

TEST_F(Tls, HandshakesCountAgainstTheConnectionLimits)
{
    ASSERT_TRUE(server.Start()) << server.Log();
    const std::string pin = Fingerprint();
    // Twenty handshakes that never finish, from one address whose limit is 16: the oldest make
    // room, and a player from that address still gets in, as one from another address does.
    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    for (int k = 0; k < 20; ++k) {
        stalled.push_back(RawConnection(server.Port(), QByteArray::fromHex("160303")));
        ASSERT_TRUE(stalled.back());
    }
    TestClient same;
    ASSERT_TRUE(same.ConnectTls(server.Port(), pin)) << server.Log();
    EXPECT_EQ(Ask(same, {"newaccount", "Ada", "pw"}), Alert("Your account has been created!"));
    TestClient other;
    ASSERT_TRUE(other.ConnectTls(server.Port(), pin, "127.0.0.2")) << server.Log();
    EXPECT_EQ(Ask(other, {"newaccount", "Bob", "pw"}), Alert("Your account has been created!"));
    int closed = 0;
    for (auto& socket : stalled) closed += UntilClosed(*socket, 1).has_value();
    EXPECT_GE(closed, 5);
    EXPECT_GE(Count(server.Log(), "dropped: the oldest connection without a login"), 5) << server.Log();
}

TEST_F(Tls, KeyFilesThatCannotBeUsedStopTheServerNamingThem)
{
    const std::string pin = Fingerprint();
    ASSERT_EQ(pin.size(), 64u);
    const QByteArray key = FileBytes(KeyPath());
    const QByteArray cert = FileBytes(CertPath());
    const MadeCertificate other = MakeCertificate("EC");
    const MadeCertificate rsa = MakeCertificate("RSA");

    struct Case {
        const char* what;
        std::function<void()> damage;
        QString named;
    };
    const std::vector<Case> cases = {
        {"damaged key", [&] { WriteBytes(KeyPath(), key.left(key.size() / 2) + "damage"); }, KeyPath()},
        {"key missing beside its certificate", [&] { QFile::remove(KeyPath()); }, KeyPath()},
        {"key of the wrong kind", [&] { WriteBytes(KeyPath(), rsa.keyPem); }, KeyPath()},
        {"a certificate where the key belongs", [&] { WriteBytes(KeyPath(), cert); }, KeyPath()},
        {"another key than the certificate's", [&] { WriteBytes(KeyPath(), other.keyPem); }, KeyPath()},
        {"unreadable key", [&] { QFile::remove(KeyPath()); QDir().mkdir(KeyPath()); }, KeyPath()},
        {"damaged certificate", [&] { WriteBytes(CertPath(), "-----BEGIN CERTIFICATE-----\nAAAA\n"); }, CertPath()},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        QDir().rmdir(KeyPath());
        WriteBytes(KeyPath(), key);
        WriteBytes(CertPath(), cert);
        each.damage();
        const QByteArray damagedKey = FileBytes(KeyPath());
        int code = 0;
        const std::string message = Fingerprint({}, &code);
        EXPECT_EQ(code, 1);
        EXPECT_NE(message.find(each.named.toStdString()), std::string::npos) << message;
        // Serving fails the same way, and no key is ever written over the one there.
        std::string output;
        EXPECT_EQ(server.RunOnce({"--listen", "127.0.0.1", "--port", "0", "--fast-hashes"}, &output), 1) << output;
        EXPECT_NE(output.find(each.named.toStdString()), std::string::npos) << output;
        EXPECT_EQ(FileBytes(KeyPath()), damagedKey);
    }
    // Put right, the same identity again.
    QDir().rmdir(KeyPath());
    WriteBytes(KeyPath(), key);
    WriteBytes(CertPath(), cert);
    EXPECT_EQ(Fingerprint(), pin);
    // A lost certificate is made anew for the same key: the fingerprint stays.
    QFile::remove(CertPath());
    EXPECT_EQ(Fingerprint(), pin);
}

TEST_F(Tls, AHostsOwnCertificateAndKey)
{
    for (const char* algorithm : {"RSA", "EC"}) {
        SCOPED_TRACE(algorithm);
        const MadeCertificate made = MakeCertificate(algorithm);
        const QString certPath = QDir(server.Folder()).filePath(QString("host-%1.crt").arg(algorithm));
        const QString keyPath = QDir(server.Folder()).filePath(QString("host-%1.key").arg(algorithm));
        ASSERT_TRUE(WriteBytes(certPath, made.certPem));
        ASSERT_TRUE(WriteBytes(keyPath, made.keyPem));
        const QStringList files{"--tls-cert", certPath, "--tls-key", keyPath};
        EXPECT_EQ(Fingerprint(files), made.fingerprint);
        ASSERT_TRUE(server.Start(files)) << server.Log();
        TestClient c;
        ASSERT_TRUE(c.ConnectTls(server.Port(), made.fingerprint)) << server.Log();
        EXPECT_EQ(c.PeerFingerprint(), made.fingerprint);
        EXPECT_EQ(NameOf(Ask(c, {"newaccount", algorithm, "pw"})), "alertmsg");
        server.Stop();
        // The host's files are only read; the server's own key is never made beside them.
        EXPECT_EQ(FileBytes(keyPath), made.keyPem);
        EXPECT_FALSE(QFileInfo::exists(KeyPath()));
    }
    int code = 0;
    Fingerprint({"--tls-cert", QDir(server.Folder()).filePath("host-RSA.crt")}, &code);
    EXPECT_EQ(code, 2);  // a certificate without its key
}

}  // namespace
}  // namespace orv::test
