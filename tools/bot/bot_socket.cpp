// The bot's connections over POSIX sockets.
#include "bot_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orv::bot {

bool BotSocket::Connect(const sockaddr_in& server, const std::optional<in_addr>& source, std::string& error, SSL_CTX* tls)
{
    Close();
    server_ = server;
    source_ = source;
    tls_ = tls;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    if (source) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr = *source;
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            error = std::string("bind: ") + std::strerror(errno);
            Close();
            return false;
        }
    }
    // A blocking connect bounded by the send timeout: connections are made before the measured
    // part of a run, so waiting here delays nobody's figures.
    const timeval limit{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        error = std::string("connect: ") + std::strerror(errno);
        Close();
        return false;
    }
    const int one = 1;
    // Moves are small and timed: Nagle's delay would show up as server latency.
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    if (tls) {
        ssl_ = SSL_new(tls);
        if (!ssl_ || SSL_set_fd(ssl_, fd_) != 1) {
            error = "TLS could not be set up";
            Close();
            return false;
        }
        SSL_set_connect_state(ssl_);
    }
    return true;
}

bool BotSocket::Reconnect(std::string& error)
{
    const sockaddr_in server = server_;
    const auto source = source_;
    return Connect(server, source, error, tls_);
}

// Whether an SSL call's result means the connection failed (not only that it must wait).
bool BotSocket::Failed(int result)
{
    const int reason = SSL_get_error(ssl_, result);
    sslWantsWrite_ = reason == SSL_ERROR_WANT_WRITE;
    return reason != SSL_ERROR_WANT_READ && reason != SSL_ERROR_WANT_WRITE;
}

bool BotSocket::Send(std::string_view message)
{
    if (fd_ < 0) return false;
    out_.append(message);
    return Flush();
}

bool BotSocket::Flush()
{
    while (ssl_ && sent_ < out_.size()) {
        // A write before the handshake is over runs the handshake's next step.
        const int n = SSL_write(ssl_, out_.data() + sent_, static_cast<int>(out_.size() - sent_));
        if (n > 0) {
            sent_ += static_cast<std::size_t>(n);
            continue;
        }
        if (Failed(n)) return false;
        out_.erase(0, sent_);
        sent_ = 0;
        return true;
    }
    sslWantsWrite_ = false;
    while (fd_ >= 0 && sent_ < out_.size()) {
        const ssize_t n = ::send(fd_, out_.data() + sent_, out_.size() - sent_, MSG_NOSIGNAL);
        if (n > 0) {
            sent_ += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        } else {
            return false;
        }
    }
    out_.erase(0, sent_);
    sent_ = 0;
    return fd_ >= 0;
}

bool BotSocket::Receive()
{
    char buffer[65536];
    while (ssl_) {
        const int n = SSL_read(ssl_, buffer, sizeof buffer);
        if (n > 0) {
            if (!framer_.Append(std::string_view(buffer, static_cast<std::size_t>(n)))) return false;
            continue;
        }
        if (Failed(n)) return false;
        // The handshake may have moved on: what waited for it can go now.
        return Flush();
    }
    while (fd_ >= 0) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            if (!framer_.Append(std::string_view(buffer, static_cast<std::size_t>(n)))) return false;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return false;
}

void BotSocket::Close()
{
    if (ssl_) SSL_free(ssl_);
    ssl_ = nullptr;
    sslWantsWrite_ = false;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    out_.clear();
    sent_ = 0;
    framer_.Clear();
}

}  // namespace orv::bot
