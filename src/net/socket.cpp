// The socket layer over QTcpSocket.
#include "net/socket.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QMetaObject>
#include <QSslConfiguration>

#include <QTimer>

#include <algorithm>
#include <chrono>

#include "core/clock.h"
#include "platform/events.h"

namespace orv {

namespace {
MessageSink messageSink = nullptr;
LostSink lostSink = nullptr;
int handlingDepth = 0;
std::string serverNotice;

// One DER element at pos: its tag, where its contents start and how long they are. False when
// the element does not fit in der (a certificate of the wrong kind or a damaged one).
struct DerElement {
    unsigned char tag = 0;
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype End() const { return start + length; }
};
bool ReadDer(const QByteArray& der, qsizetype pos, qsizetype limit, DerElement& out)
{
    if (pos + 2 > limit) return false;
    out.tag = static_cast<unsigned char>(der[pos]);
    auto first = static_cast<unsigned char>(der[pos + 1]);
    pos += 2;
    qsizetype length = first;
    if (first & 0x80) {
        const int bytes = first & 0x7f;
        if (bytes < 1 || bytes > 4 || pos + bytes > limit) return false;
        length = 0;
        for (int i = 0; i < bytes; ++i) length = (length << 8) | static_cast<unsigned char>(der[pos++]);
    }
    if (length < 0 || pos + length > limit) return false;
    out.start = pos;
    out.length = length;
    return true;
}

}  // namespace

std::string PublicKeyFingerprint(const QByteArray& der)
{
    // Certificate ::= SEQUENCE { tbsCertificate SEQUENCE { [0] version OPTIONAL, serialNumber,
    // signature, issuer, validity, subject, subjectPublicKeyInfo, ... }, ... }
    DerElement certificate, tbs, field;
    if (!ReadDer(der, 0, der.size(), certificate) || certificate.tag != 0x30) return {};
    if (!ReadDer(der, certificate.start, certificate.End(), tbs) || tbs.tag != 0x30) return {};
    qsizetype pos = tbs.start;
    if (!ReadDer(der, pos, tbs.End(), field)) return {};
    if (field.tag == 0xa0) {  // the version is there: skip it
        pos = field.End();
        if (!ReadDer(der, pos, tbs.End(), field)) return {};
    }
    // serialNumber, signature, issuer, validity, subject; then the key's element.
    for (int skipped = 0; skipped < 5; ++skipped) {
        pos = field.End();
        if (!ReadDer(der, pos, tbs.End(), field)) return {};
    }
    if (field.tag != 0x30) return {};
    const QByteArray info = der.mid(pos, field.End() - pos);
    return QCryptographicHash::hash(info, QCryptographicHash::Sha256).toHex().toStdString();
}

void SetConnectionLostSink(LostSink sink) { lostSink = sink; }

void NoteServerNotice(const std::string& text) { serverNotice = text; }

const std::string& ServerNotice() { return serverNotice; }

bool HandlingMessage() { return handlingDepth > 0; }

void SetMessageSink(MessageSink sink) { messageSink = sink; }

GameSocket::GameSocket()
{
    SetLink(this);
    socket_.setReadBufferSize(static_cast<qint64>(MaxReceivedAhead));
    connect(&socket_, &QSslSocket::readyRead, this, &GameSocket::IncomingData);
    connect(&socket_, &QSslSocket::connected, this, [this] { tcpConnected_ = true; });
    // The certificate is judged by the caller once the handshake is done (pinned key, the
    // player's answer); the errors only tell whether the system's authorities vouch for it.
    connect(&socket_, &QSslSocket::sslErrors, this, [this](const QList<QSslError>&) {
        sslErrors_ = true;
        socket_.ignoreSslErrors();
    });
    connect(&socket_, &QSslSocket::disconnected, this, &GameSocket::OnDisconnected);
}

GameSocket::~GameSocket()
{
    if (CurrentLink() == this) SetLink(nullptr);
}

bool GameSocket::IsConnected() const
{
    return socket_.state() == QAbstractSocket::ConnectedState && !tlsPending_;
}

void GameSocket::Write(const std::string& bytes)
{
    if (!IsConnected()) return;
    socket_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket_.flush();
    DoEvents();
}

void GameSocket::Init(const std::string& host, quint16 port)
{
    const std::string_view trimmed = TrimSpaces(host);
    host_ = trimmed.empty() ? "127.0.0.1" : std::string(trimmed);
    port_ = port;
    framer_.Clear();
}

bool GameSocket::Connect()
{
    if (IsConnected()) return true;
    return ConnectWith(Transport::Plain).kind == ConnectOutcome::Connected;
}

ConnectOutcome GameSocket::ConnectWith(Transport transport)
{
    const std::int32_t start = GetTickCount();
    Close();
    // The unfinished message of a connection that broke off would be glued to the front of
    // the new connection's first message and spoil it.
    framer_.DiscardIncomplete();
    serverNotice.clear();
    tcpConnected_ = false;
    sslErrors_ = false;
    tlsPending_ = transport == Transport::Tls;
    const QString host = QString::fromStdString(host_);
    if (transport == Transport::Tls) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setProtocol(QSsl::TlsV1_2OrLater);
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        socket_.setSslConfiguration(config);
        socket_.connectToHostEncrypted(host, port_);
    } else {
        socket_.connectToHost(host, port_);
    }
    const auto done = [&] {
        if (transport == Transport::Plain) return socket_.state() == QAbstractSocket::ConnectedState;
        return socket_.isEncrypted() || (tcpConnected_ && socket_.state() == QAbstractSocket::UnconnectedState);
    };
    // Services events while waiting, sleeping between them rather than spinning. A refused
    // attempt still waits the whole time, as one that is never answered does.
    while (!done() && !TicksPassed(GetTickCount(), start, ConnectWaitMs))
        WaitUntil(std::min<std::int64_t>(std::int64_t{start} + ConnectWaitMs + 1, std::int64_t{GetTickCount()} + 20));

    ConnectOutcome outcome;
    if (transport == Transport::Plain) {
        outcome.kind = IsConnected() ? ConnectOutcome::Connected : ConnectOutcome::Unreachable;
        open_ = outcome.kind == ConnectOutcome::Connected;
        if (!open_) socket_.abort();
        return outcome;
    }
    if (!socket_.isEncrypted()) {
        outcome.kind = tcpConnected_ ? ConnectOutcome::PlainAnswer : ConnectOutcome::Unreachable;
        Close();
        return outcome;
    }
    outcome.fingerprint = PublicKeyFingerprint(socket_.peerCertificate().toDer());
    outcome.systemTrusted = !sslErrors_;
    outcome.kind = outcome.fingerprint.empty() ? ConnectOutcome::BadKey : ConnectOutcome::Connected;
    if (outcome.kind != ConnectOutcome::Connected) Close();
    return outcome;
}

void GameSocket::TrustPeer()
{
    if (!socket_.isEncrypted()) return;
    tlsPending_ = false;
    open_ = true;
    // What the server sent before it was trusted waited in the socket: take it in now.
    QMetaObject::invokeMethod(this, &GameSocket::IncomingData, Qt::QueuedConnection);
}

void GameSocket::Close()
{
    open_ = false;
    tlsPending_ = false;
    socket_.abort();
}

void GameSocket::OnDisconnected()
{
    if (!open_) return;
    open_ = false;
    ReportLossWhenHandled();
}

void GameSocket::ReportLossWhenHandled()
{
    // The messages received before the close come first (a server's reason among them).
    if (handlingQueued_ || framer_.HasComplete() || HandlingMessage()) {
        QTimer::singleShot(10, this, &GameSocket::ReportLossWhenHandled);
        return;
    }
    if (open_ || IsConnected()) return;  // a new connection was made meanwhile
    if (lostSink) lostSink();
}

void GameSocket::IncomingData()
{
    // Nothing from a server is handled before it is trusted.
    if (tlsPending_) return;
    // Bytes that arrived before the connection closed are still taken, as they always were.
    const std::size_t ahead = framer_.Pending().size();
    if (socket_.bytesAvailable() > 0 && ahead < MaxReceivedAhead) {
        // No more than is there: a read of more sets aside room for all of it first.
        const QByteArray bytes =
            socket_.read(std::min(socket_.bytesAvailable(), static_cast<qint64>(MaxReceivedAhead - ahead)));
        if (!framer_.Append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
            // A message beyond any real size: the peer does not speak the protocol. It is dropped
            // as a lost connection is; what it sent complete before that is still handled.
            socket_.abort();
        }
    }
    QueueHandling();
}

void GameSocket::HandleNextMessage()
{
    handlingQueued_ = false;
    // A burst is handled in one call, a few milliseconds at most, so that one queued call
    // serves many messages; the rest goes on in the next call, after other events had a turn.
    const auto start = std::chrono::steady_clock::now();
    for (int handled = 0; handled < MaxMessagesPerCall; ++handled) {
        std::optional<std::string> message;
        // Empty messages (two terminators in a row) are skipped without the dispatcher.
        while ((message = framer_.Next()) && message->empty()) {
        }
        if (!message) {
            // Everything taken in is handled: take in what waited in the socket meanwhile.
            IncomingData();
            return;
        }
        // Before the handler runs: should it open a modal dialog, this queued call keeps the
        // following messages flowing inside the dialog's event loop, in order.
        QueueHandling();
        // Only an alert that is the last message before the close is the server's reason: an
        // earlier one (a new account's, say) was answered long ago.
        serverNotice.clear();
        if (messageSink) {
            ++handlingDepth;
            messageSink(*message);
            --handlingDepth;
        }
        if (std::chrono::steady_clock::now() - start > MaxTimePerCall) break;
    }
    QueueHandling();
}

void GameSocket::QueueHandling()
{
    if (handlingQueued_ || !framer_.HasComplete()) return;
    handlingQueued_ = true;
    QMetaObject::invokeMethod(this, &GameSocket::HandleNextMessage, Qt::QueuedConnection);
}

GameSocket& Socket()
{
    static GameSocket* socket = new GameSocket;  // lives until the process ends
    return *socket;
}

void TcpInit(const std::string& host, quint16 port) { Socket().Init(host, port); }

bool ConnectToServer() { return Socket().Connect(); }

}  // namespace orv
