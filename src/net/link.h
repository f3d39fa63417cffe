// The connection as the game's logic sees it: a connected test and sending.
#pragma once

#include <string>

namespace orv {

// Implemented by the socket layer (and by tests).
class Link {
public:
    virtual ~Link() = default;
    virtual bool IsConnected() const = 0;
    // Writes a complete message; the socket layer then lets pending events run once.
    virtual void Write(const std::string& bytes) = 0;
};

// The link used by SendData and IsConnected; nullptr: not connected.
void SetLink(Link* link);
Link* CurrentLink();

bool IsConnected();
// Writes the message when connected; otherwise drops it silently.
void SendData(const std::string& message);

}  // namespace orv
