// What a typed chat line means: speech, a private message or a command, by the player's access level.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The request a chat line asks for (each one is sent by its sender of net/requests.h).
enum class ChatRequest : std::uint8_t {
    None,
    Say,              // "saymsg" text
    Broadcast,        // "broadcastmsg" text
    Emote,            // "emotemsg" text
    PlayerMessage,    // "playermsg" text (the name), message
    Global,           // "globalmsg" text
    Admin,            // "adminmsg" text
    PlayerInfo,       // "playerinforequest" text
    WhosOnline,       // "WHOSONLINE"
    GetStats,         // "getstats"
    Trade,            // "trade"
    Party,            // "PARTY" text
    JoinParty,        // "JOINPARTY"
    LeaveParty,       // "LEAVEPARTY"
    RequestLocation,  // "REQUESTLOCATION"
    RequestEditMap,   // "REQUESTEDITMAP"
    WarpMeTo,         // "WARPMETO" text
    WarpToMe,         // "WARPTOME" text
    WarpTo,           // "WARPTO" number
    SetSprite,        // "SETSPRITE" number
    MapReport,        // "mapreport"
    MapRespawn,       // "MAPRESPAWN"
    SetMotd,          // "SETMOTD" text
    BanList,          // "BANLIST"
    BanPlayer,        // "BANPLAYER" text
    KickPlayer,       // "KICKPLAYER" text
    SetAccess,        // "SETACCESS" text (the name), number (the level)
    BanDestroy,       // "BANDESTROY"
    RequestEditItem,  // "REQUESTEDITITEM"
    RequestEditNpc,   // "REQUESTEDITNPC"
    RequestEditShop,  // "REQUESTEDITSHOP"
    RequestEditSpell, // "REQUESTEDITSPELL"
};

// A panel or dialog a chat line opens.
enum class ChatPanel : std::uint8_t { None, Inventory, Training };

// A line the client adds to the chat log itself, with its palette number.
struct ChatLine {
    std::string text;
    int colour = 0;
    bool operator==(const ChatLine&) const = default;
};

// Everything a chat line does once Enter is pressed; the default does nothing.
struct ChatOutcome {
    ChatRequest request = ChatRequest::None;
    std::string text;         // the request's text or player name
    std::string message;      // "playermsg" only: the text after the name
    std::int32_t number = 0;  // map, sprite or access level
    std::vector<ChatLine> lines;
    ChatPanel panel = ChatPanel::None;
    bool keepLine = false;    // the line stays typed instead of being emptied
};

// Interprets a line typed by a player of the given access level (levels above 4 have every
// command); gameFps is the frame rate that "/fps" reports. Lines that are no command of the
// player's level are speech; a blank line does nothing. Never fails, whatever the line holds.
ChatOutcome InterpretChatLine(std::string_view line, int access, int gameFps);

// Sends the outcome's request, if any, through its sender.
void SendChatRequest(const ChatOutcome& outcome);

}  // namespace orv
