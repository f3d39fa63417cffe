// The server's TLS identity: OpenSSL makes and checks the key and certificate, Qt then uses them.
#include "server/net/tls_identity.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace orv::server {
namespace {

// Adapts an OpenSSL free function to unique_ptr, so each key, certificate, BIO and big number
// below is freed on every early return.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using BigNumber = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;

// A certificate made here is valid this long: the key is the identity, and clients pin the key,
// so its expiry would only make trouble for clients that look at dates.
constexpr long ValidDays = 365L * 30;

// OpenSSL's reason for the last failure, for a message.
std::string OpenSslReason()
{
    // The oldest queued error is reported and the rest cleared, so a stale reason is not attached
    // to a later, unrelated failure; an empty queue adds nothing to the message.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (!code) return "";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return std::string(" (") + text + ")";
}

bool Exists(const std::string& path)
{
    struct stat st{};
    // lstat counts a dangling symlink as present, and any failure other than ENOENT (a directory
    // that cannot be searched, say) also counts as present: the file is then read and its own
    // error reported, instead of a new key being made in its place.
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// The file's whole text; false with the reason when it cannot be read.
bool ReadFile(const std::string& path, std::string& text, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    text.clear();
    char buffer[4096];
    for (;;) {
        // Reads in 4096-byte chunks until read returns 0; an interrupted read is retried, and more
        // than 1 MiB in all stops it.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            // Key and certificate files are small: a huge file is not one of them.
            if (text.size() > 1024 * 1024) {
                ::close(fd);
                error = path + ": too large for a key or certificate file";
                return false;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // errno is saved before close, which may change it.
        const int failure = errno;
        ::close(fd);
        if (n < 0) {
            error = path + ": cannot be read: " + std::strerror(failure);
            return false;
        }
        return true;
    }
}

// Writes the text to a new file readable by its owner alone, and only when no file has that
// name: written under a temporary name and linked into place, so a crash leaves no half file
// and a file that appeared meanwhile is never replaced.
bool WriteNewFile(const std::string& path, const std::string& text, std::string& error)
{
    const std::string temporary = path + ".new";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = temporary + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    // The open's 0600 is narrowed by the umask; fchmod sets exactly 0600.
    bool ok = ::fchmod(fd, 0600) == 0;
    // Partial writes advance `done`; a zero-length write or any error other than EINTR stops the
    // loop with ok false.
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // The data reaches the disk before the name does, so the linked file is never empty after a
    // crash.
    ok = ok && ::fsync(fd) == 0;
    const int failure = errno;
    ::close(fd);
    // link fails with EEXIST when the name is taken, so an existing file is never replaced; the
    // temporary name is removed either way, the data staying under `path` once linked.
    if (ok && ::link(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = path + ": cannot be written: " + std::strerror(errno);
    } else if (!ok) {
        error = temporary + ": cannot be written: " + std::strerror(failure);
    }
    ::unlink(temporary.c_str());
    return ok;
}

std::string Hex(const unsigned char* bytes, unsigned size)
{
    // Two lowercase digits per byte, high nibble first: 0xA7 gives "a7", so a SHA-256 digest gives
    // 64 characters.
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string Fingerprint(X509* cert)
{
    unsigned char* der = nullptr;
    // The digest covers the DER public key info, not the whole certificate, so a certificate made
    // again for the same key keeps the same fingerprint. Empty on failure, which LoadTlsIdentity
    // rejects.
    const int size = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert), &der);
    if (size <= 0) return "";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    const bool ok = EVP_Digest(der, static_cast<std::size_t>(size), digest, &length, EVP_sha256(), nullptr) == 1;
    OPENSSL_free(der);
    return ok ? Hex(digest, length) : "";
}

std::string KeyPem(EVP_PKEY* key)
{
    Bio bio(BIO_new(BIO_s_mem()));
    // No cipher is given, so the key is written unencrypted. An empty string means failure to the
    // callers.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) return "";
    char* data = nullptr;
    // The data points into the BIO's own memory, so it is copied into the string before the BIO is
    // freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string CertPem(X509* cert)
{
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) return "";
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

Key MakeKey()
{
    return Key(EVP_EC_gen("P-256"));
}

// A self-signed certificate for the key, the subject as its common name.
Cert MakeCertificate(EVP_PKEY* key, const std::string& subject)
{
    Cert cert(X509_new());
    // Version 2 is X.509 v3, the numbering starting at zero.
    if (!cert || X509_set_version(cert.get(), 2) != 1) return nullptr;
    unsigned char random[16];
    if (RAND_bytes(random, sizeof random) != 1) return nullptr;
    random[0] &= 0x7f;  // a positive serial number
    BigNumber serial(BN_bin2bn(random, sizeof random, nullptr));
    if (!serial || !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()))) return nullptr;
    // notBefore is a day back, for clients whose clocks run behind; notAfter is ValidDays (10950)
    // days from now.
    if (!X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24 * 3600) ||
        !X509_time_adj_ex(X509_getm_notAfter(cert.get()), static_cast<int>(ValidDays), 0, nullptr))
        return nullptr;
    // Self-signed: the issuer is the subject's own name, and the key signs its own certificate
    // with SHA-256.
    X509_NAME* name = X509_get_subject_name(cert.get());
    if (X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(subject.c_str()),
            static_cast<int>(subject.size()), -1, 0) != 1 ||
        X509_set_issuer_name(cert.get(), name) != 1 || X509_set_pubkey(cert.get(), key) != 1 ||
        X509_sign(cert.get(), key, EVP_sha256()) <= 0)
        return nullptr;
    return cert;
}

Key ParseKey(const std::string& text)
{
    // The BIO reads `text` in place, without a copy; `text` outlives it inside this function.
    Bio bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    return Key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

Cert ParseCertificate(const std::string& text)
{
    Bio bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    return Cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

bool IsP256(EVP_PKEY* key)
{
    char group[64] = "";
    std::size_t length = 0;
    // OpenSSL names P-256 "prime256v1"; a key of any other group, or one that is not EC, fails.
    return EVP_PKEY_is_a(key, "EC") &&
           EVP_PKEY_get_utf8_string_param(key, "group", group, sizeof group, &length) == 1 &&
           std::string(group) == "prime256v1";
}

}  // namespace

TlsFiles OwnTlsFiles(const std::string& databasePath, const std::string& subject)
{
    const QFileInfo db(QString::fromStdString(databasePath));
    // The last extension of the database's name is dropped: "/srv/world.db" gives
    // "/srv/world-cert.pem" and "/srv/world-key.pem".
    const std::string base = db.dir().filePath(db.completeBaseName()).toStdString();
    return TlsFiles{base + "-cert.pem", base + "-key.pem", true, subject};
}

std::optional<TlsIdentity> LoadTlsIdentity(const TlsFiles& files, std::string& error)
{
    // Only failures from this call should reach OpenSslReason.
    ERR_clear_error();
    TlsIdentity identity;
    const bool keyThere = Exists(files.keyPath);
    const bool certThere = Exists(files.certPath);
    std::string keyText;
    std::string certText;
    Key key;
    Cert cert;
    // With own files: both missing makes a key and then a certificate; a key alone gets a new
    // certificate for it; a certificate alone is an error. Files given by the operator must both
    // exist.
    if (!keyThere) {
        // A certificate without its key means the key was lost or moved: making a new one would
        // change the server's identity behind the host's back.
        if (!files.own || certThere) {
            error = files.keyPath + ": the key file is missing" +
                    (files.own ? " (its certificate " + files.certPath + " is there)" : "");
            return std::nullopt;
        }
        key = MakeKey();
        keyText = key ? KeyPem(key.get()) : "";
        if (keyText.empty()) {
            error = files.keyPath + ": no key could be made" + OpenSslReason();
            return std::nullopt;
        }
        if (!WriteNewFile(files.keyPath, keyText, error)) return std::nullopt;
        // Set only when the key is new; a certificate made for a key that already existed leaves
        // it false.
        identity.made = true;
    } else {
        if (!ReadFile(files.keyPath, keyText, error)) return std::nullopt;
        key = ParseKey(keyText);
        if (!key) {
            error = files.keyPath + ": not a private key in PEM form, or damaged" + OpenSslReason();
            return std::nullopt;
        }
    }
    const bool ec = EVP_PKEY_is_a(key.get(), "EC");
    // Own files must hold P-256, the kind MakeKey makes; the operator's may be any EC or RSA key.
    // `ec` also tells Qt the key's algorithm below.
    if (files.own ? !IsP256(key.get()) : !(ec || EVP_PKEY_is_a(key.get(), "RSA"))) {
        error = files.keyPath + (files.own ? ": not an ECDSA P-256 key, the kind this server makes"
                                           : ": a kind of key the server cannot use (RSA or ECDSA)");
        return std::nullopt;
    }
    if (!certThere) {
        if (!files.own) {
            error = files.certPath + ": the certificate file is missing";
            return std::nullopt;
        }
        cert = MakeCertificate(key.get(), files.subject);
        certText = cert ? CertPem(cert.get()) : "";
        if (certText.empty()) {
            error = files.certPath + ": no certificate could be made" + OpenSslReason();
            return std::nullopt;
        }
        if (!WriteNewFile(files.certPath, certText, error)) return std::nullopt;
    } else {
        if (!ReadFile(files.certPath, certText, error)) return std::nullopt;
        cert = ParseCertificate(certText);
        if (!cert) {
            error = files.certPath + ": not a certificate in PEM form, or damaged" + OpenSslReason();
            return std::nullopt;
        }
    }
    // Checks that the certificate's public key belongs to this private key; a mismatch leaves an
    // entry in the error queue, which is cleared here.
    if (X509_check_private_key(cert.get(), key.get()) != 1) {
        ERR_clear_error();
        error = files.keyPath + ": not the key of the certificate " + files.certPath;
        return std::nullopt;
    }
    identity.fingerprint = Fingerprint(cert.get());
    // Qt parses the same PEM text that OpenSSL checked, so both work from one key and one
    // certificate file.
    identity.key = QSslKey(QByteArray::fromStdString(keyText), ec ? QSsl::Ec : QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    identity.chain = QSslCertificate::fromData(QByteArray::fromStdString(certText), QSsl::Pem);
    // Confirms that Qt's TLS backend takes the key and that the first certificate it reads is the
    // very one OpenSSL checked against the key, compared in DER.
    if (identity.fingerprint.empty() || identity.key.isNull() || identity.chain.isEmpty() ||
        identity.chain.front().toDer() != QSslCertificate(QByteArray::fromStdString(CertPem(cert.get()))).toDer()) {
        error = files.keyPath + ", " + files.certPath + ": Qt's TLS backend cannot use them";
        return std::nullopt;
    }
    // Leaves no queued errors on this thread from parsing that succeeded.
    ERR_clear_error();
    return identity;
}

}  // namespace orv::server
