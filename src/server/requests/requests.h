// The one table of requests a client may send, and the dispatcher that checks each request
// against its entry before the handler runs.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "protocol/fields.h"
#include "server/requests/services.h"

namespace orv::server {

using RequestHandler = void (*)(Services& server, Session& c, const Fields& f);

struct RequestEntry {
    std::string_view name;  // exactly as the client sends it
    RequestHandler handler;
    SessionState minState;  // the session states the request is allowed in
    SessionState maxState;
    int minAccess;  // the account's access level needed
};

std::span<const RequestEntry> RequestTable();

// Looks the request up by its name and runs its handler when the connection's state and access
// allow it. An unknown name, or a game request out of the game, is ignored; a menu request on a
// connection that is not logged in is answered with an alert, so the client does not wait on.
// A storage failure is reported to the player and closes the connection.
void Dispatch(Services& server, Session& c, std::string_view message);

// Runs one step of a request (the handler, or the answer of a password check) so that a storage
// failure is told to the player, logged, and closes the connection, instead of being reported
// as done.
void Guarded(Services& server, Session& c, std::string_view request, const std::function<void()>& step);

}  // namespace orv::server
