// The tests' protocol client.
#include "test_client.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QHostAddress>

namespace orv::test {

std::string Readable(std::string_view message)
{
    std::string out(message);
    // Only one trailing separator is dropped. With S as the separator, "name S a S b S" becomes
    // "name|a|b", and an empty field still shows as "||".
    if (!out.empty() && out.back() == FieldSeparator) out.pop_back();
    for (char& c : out)
        if (c == FieldSeparator) c = '|';
    return out;
}

std::string NameOf(std::string_view message)
{
    // The view has length 2, so it includes the NUL. The name therefore ends at the first NUL or
    // '|', whichever comes first, and a message with neither is all name.
    return std::string(message.substr(0, message.find_first_of(std::string_view("\0|", 2))));
}

bool TestClient::Connect(quint16 port, const QString& from)
{
    // Binding to port 0 on the given address fixes only the source address, so the server sees the
    // connection coming from that loopback address.
    if (!socket_.bind(QHostAddress(from), 0)) return false;
    socket_.connectToHost("127.0.0.1", port);
    return socket_.waitForConnected(3000);
}

bool TestClient::ConnectTls(quint16 port, const std::string& pin, const QString& from, QSsl::SslProtocol protocol)
{
    if (!socket_.bind(QHostAddress(from), 0)) return false;
    QSslConfiguration configuration = socket_.sslConfiguration();
    // The server's certificate is self-signed: the pinned key is the whole check.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setProtocol(protocol);
    socket_.setSslConfiguration(configuration);
    socket_.connectToHostEncrypted("127.0.0.1", port);
    // The connection is kept only when the handshake finishes within 5 seconds and the presented
    // key hashes to the pin; in every other case it is aborted.
    if (socket_.waitForEncrypted(5000) && PeerFingerprint() == pin) return true;
    socket_.abort();
    return false;
}

std::string TestClient::PeerFingerprint() const
{
    if (!socket_.isEncrypted()) return {};
    // Only the DER of the public key is hashed, so a new certificate with the same key keeps the
    // same fingerprint. toHex gives lowercase hex.
    const QByteArray spki = socket_.peerCertificate().publicKey().toDer();
    return QCryptographicHash::hash(spki, QCryptographicHash::Sha256).toHex().toStdString();
}

void TestClient::Send(const std::vector<std::string>& pieces)
{
    // An empty list still sends a message, with an empty name.
    MessageBuilder message(pieces.empty() ? std::string() : pieces[0]);
    for (std::size_t i = 1; i < pieces.size(); ++i) message << pieces[i];
    SendRaw(message.Finish());
}

void TestClient::SendRaw(std::string_view bytes)
{
    socket_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket_.flush();
}

bool TestClient::Fill(int timeoutMs)
{
    // Bytes that are already buffered are taken without waiting; the call waits only when nothing
    // is pending.
    if (socket_.bytesAvailable() == 0 && !socket_.waitForReadyRead(timeoutMs)) return false;
    const QByteArray bytes = socket_.readAll();
    framer_.Append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return true;
}

std::optional<std::string> TestClient::Next(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // Empty messages are skipped. The time left is worked out again on each round, so the
        // total wait stays within timeoutMs.
        while (auto message = framer_.Next())
            if (!message->empty()) return message;
        const auto left = timeoutMs - static_cast<int>(timer.elapsed());
        if (left <= 0 || !Fill(left)) return std::nullopt;
    }
}

std::optional<std::string> TestClient::Until(std::string_view name, std::vector<std::string>* skipped, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const auto left = timeoutMs - static_cast<int>(timer.elapsed());
        // The time left is clamped at 0. Once the time is up, Next still returns messages that are
        // already framed, but it waits for no more bytes.
        auto message = Next(std::max(left, 0));
        if (!message) return std::nullopt;
        if (NameOf(*message) == name) return message;
        if (skipped) skipped->push_back(*message);
    }
}

bool TestClient::Quiet(int ms)
{
    // A complete message already in the framer means something has arrived.
    if (framer_.HasComplete()) return false;
    // Any bytes that arrive within ms make this false, even an incomplete message.
    return !Fill(ms) && !framer_.HasComplete();
}

bool TestClient::WaitClosed(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (socket_.state() == QAbstractSocket::UnconnectedState) return true;
        // Pending data is read and thrown away while waiting in 50 ms steps, so the socket can
        // reach UnconnectedState when the server closes it.
        if (socket_.bytesAvailable() > 0) socket_.readAll();
        socket_.waitForReadyRead(50);
        if (socket_.state() == QAbstractSocket::UnconnectedState) return true;
    }
    return socket_.state() == QAbstractSocket::UnconnectedState;
}

}  // namespace orv::test
