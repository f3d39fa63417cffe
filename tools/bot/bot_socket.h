// One non-blocking TCP connection of the bot: framing what arrives, buffering what cannot be sent yet.
#pragma once

#include <netinet/in.h>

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
    // server, then turns the socket non-blocking. False with the reason in error.
    bool Connect(const sockaddr_in& server, const std::optional<in_addr>& source, std::string& error);
    bool Open() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    // Queues the message and writes what the kernel takes now. False when the connection failed.
    bool Send(std::string_view message);
    bool WantsWrite() const { return sent_ < out_.size(); }
    // Writes what waits; false when the connection failed.
    bool Flush();
    // Reads everything available into the framer; false when the server closed the connection, it
    // failed, or it sent a message longer than the protocol allows.
    bool Receive();
    std::optional<std::string> Next() { return framer_.Next(); }
    void Close();

private:
    int fd_ = -1;
    std::string out_;
    std::size_t sent_ = 0;
    MessageFramer framer_;
};

}  // namespace orv::bot
