// The request handlers, by the screen they serve. Each starts from a request the table allowed.
#pragma once

#include "protocol/fields.h"
#include "server/server.h"

namespace orv::server {

// Accounts (account_requests.cpp).
void HandleNewAccount(Server& server, Connection& c, const Fields& f);
void HandleDelAccount(Server& server, Connection& c, const Fields& f);
void HandleLogin(Server& server, Connection& c, const Fields& f);

// Characters (character_requests.cpp).
void HandleGetClasses(Server& server, Connection& c, const Fields& f);
void HandleAddChar(Server& server, Connection& c, const Fields& f);
void HandleDelChar(Server& server, Connection& c, const Fields& f);
void HandleUseChar(Server& server, Connection& c, const Fields& f);

// The game (game_requests.cpp).
void HandleNeedMap(Server& server, Connection& c, const Fields& f);
void HandlePlayerMove(Server& server, Connection& c, const Fields& f);
void HandlePlayerDir(Server& server, Connection& c, const Fields& f);
void HandleRequestNewMap(Server& server, Connection& c, const Fields& f);
void HandleSpells(Server& server, Connection& c, const Fields& f);
// Requests whose rules are not in this server yet: accepted and left without effect.
void HandleNotYet(Server& server, Connection& c, const Fields& f);

}  // namespace orv::server
