// The ways in: TLS settings and the listener that makes sockets able to start encryption.
#include "server/net/tls.h"

#include <QSslSocket>


namespace orv::server {

std::optional<TlsMode> ParseTlsMode(const std::string& text)
{
    if (text == "optional") return TlsMode::Optional;
    if (text == "required") return TlsMode::Required;
    if (text == "off") return TlsMode::Off;
    return std::nullopt;
}

const char* TlsModeName(TlsMode mode)
{
    switch (mode) {
    case TlsMode::Optional: return "optional";
    case TlsMode::Required: return "required";
    case TlsMode::Off: return "off";
    }
    return "off";
}

TlsSettings ServerTls(TlsMode mode, const TlsIdentity& identity)
{
    TlsSettings settings;
    settings.mode = mode;
    settings.fingerprint = identity.fingerprint;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(identity.chain);
    configuration.setPrivateKey(identity.key);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    // No client certificate is checked, so no authority is needed: without this Qt reads the
    // system's whole store of authorities into every connection's context (milliseconds each).
    configuration.setCaCertificates({});
    settings.configuration = configuration;
    return settings;
}

HandshakeWorker::HandshakeWorker() : agent_(new QObject)
{
    thread_.setObjectName("tls-handshakes");
    agent_->moveToThread(&thread_);
    thread_.start();
}

HandshakeWorker::~HandshakeWorker()
{
    QMetaObject::invokeMethod(agent_, [this] {
        for (QSslSocket* socket : underWay_) {
            socket->abort();
            delete socket;
        }
        underWay_.clear();
        delete agent_;
    }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void HandshakeWorker::Start(QSslSocket* socket, QObject* context, Done done)
{
    QThread* home = context->thread();
    socket->setParent(nullptr);
    socket->moveToThread(&thread_);
    QMetaObject::invokeMethod(agent_, [this, socket, context, home, done] {
        underWay_.insert(socket);
        // Over either way, once: the socket goes home and done is posted there. The move waits
        // for the next event, as the socket is inside its own signal now.
        const auto finish = [this, socket, context, home, done](const std::string& error) {
            if (!underWay_.erase(socket)) return;
            socket->disconnect(agent_);
            QMetaObject::invokeMethod(agent_, [socket, context, home, done, error] {
                socket->moveToThread(home);
                QMetaObject::invokeMethod(context, [socket, done, error] { done(socket, error); }, Qt::QueuedConnection);
            }, Qt::QueuedConnection);
        };
        QObject::connect(socket, &QSslSocket::encrypted, agent_, [finish] { finish(""); });
        QObject::connect(socket, &QAbstractSocket::errorOccurred, agent_, [finish, socket] {
            finish(socket->errorString().toStdString());
        });
        QObject::connect(socket, &QAbstractSocket::disconnected, agent_, [finish] { finish("the client left half-way"); });
        socket->startServerEncryption();
    });
}

void HandshakeWorker::Cancel(QSslSocket* socket)
{
    QMetaObject::invokeMethod(agent_, [this, socket] {
        if (!underWay_.erase(socket)) return;
        socket->disconnect(agent_);
        socket->abort();
        delete socket;
    });
}

}  // namespace orv::server
