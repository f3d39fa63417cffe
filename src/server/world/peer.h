// Where the world's messages to one player go: its connection, or a test's recorder.
#pragma once

#include <string>

namespace orv::server {

class Peer {
public:
    virtual ~Peer() = default;
    virtual void Send(const std::string& message) = 0;
};

}  // namespace orv::server
