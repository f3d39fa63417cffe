// Forwarding of sends to the current link.
#include "net/link.h"

namespace orv {
namespace {
Link* currentLink = nullptr;
}

void SetLink(Link* link) { currentLink = link; }
Link* CurrentLink() { return currentLink; }

bool IsConnected() { return currentLink && currentLink->IsConnected(); }

void SendData(const std::string& message)
{
    if (IsConnected()) currentLink->Write(message);
}

}  // namespace orv
