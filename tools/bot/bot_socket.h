// One non-blocking TCP connection of the bot, plain or TLS: framing what arrives, buffering what
// cannot be sent yet.
#pragma once

#include <netinet/in.h>
#include <openssl/ssl.h>

#include <optional>
#include <string>
#include <string_view>

#include "protocol/wire.h"

namespace orv::bot {

class BotSocket {
public:
    BotSocket() = default;
    BotSocket(const BotSocket&) = delete;
    BotSocket& operator=(const BotSocket&) = delete;
    ~BotSocket() { Close(); }

    // Connects (waiting at most a few seconds) from the source address, when one is given, to the
    // server, then turns the socket non-blocking. With a TLS context the connection is encrypted;
    // its handshake runs in the poll loop, started by the first Send. False with the reason in
    // error.
    bool Connect(const sockaddr_in& server, const std::optional<in_addr>& source, std::string& error,
        SSL_CTX* tls = nullptr);
    // Closes and connects again to the same server from the same address.
    bool Reconnect(std::string& error);
    bool Open() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    // Queues the message and writes what the kernel takes now. False when the connection failed.
    bool Send(std::string_view message);
    bool WantsWrite() const { return ssl_ ? sslWantsWrite_ : sent_ < out_.size(); }
    // Writes what waits; false when the connection failed.
    bool Flush();
    // Reads everything available into the framer; false when the server closed the connection, it
    // failed, or it sent a message longer than the protocol allows.
    bool Receive();
    std::optional<std::string> Next() { return framer_.Next(); }
    void Close();

private:
    bool Failed(int result);
    int fd_ = -1;
    SSL* ssl_ = nullptr;
    SSL_CTX* tls_ = nullptr;
    bool sslWantsWrite_ = false;
    sockaddr_in server_{};
    std::optional<in_addr> source_;
    std::string out_;
    std::size_t sent_ = 0;
    MessageFramer framer_;
};

}  // namespace orv::bot
