// The chat line's prefixes and commands, tested in table order, each with its access level.
#include "game/chat_commands.h"

#include <span>

#include "core/chat_palette.h"
#include "protocol/number.h"
#include "net/requests.h"

namespace orv {
namespace {

enum class Match { AnyCase, Exact };

using Run = ChatOutcome (*)(std::string_view line, int gameFps);

struct Command {
    std::string_view word;
    int level;
    Match match;
    Run run;
};

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The rest of the line from a position counted from 1; empty beyond the end.
std::string_view From(std::string_view line, std::size_t position)
{
    return position - 1 < line.size() ? line.substr(position - 1) : std::string_view();
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The word against as many first characters of the line as it has.
bool Matches(std::string_view line, const Command& command)
{
    const std::string_view word = command.word;
    if (line.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = command.match == Match::AnyCase ? Lower(line[i]) : line[i];
        if (c != word[i]) return false;
    }
    return true;
}

ChatOutcome Request(ChatRequest request, std::string_view text = {})
{
    ChatOutcome out;
    out.request = request;
    out.text = std::string(text);
    return out;
}

ChatOutcome Say(std::vector<ChatLine> lines)
{
    ChatOutcome out;
    out.lines = std::move(lines);
    return out;
}

ChatOutcome Refuse(std::string text) { return Say({{std::move(text), Maroon}}); }

ChatOutcome Nothing() { return {}; }

// A request with the rest of the line, sent only when the rest is not blank.
ChatOutcome UnlessBlank(ChatRequest request, std::string_view rest)
{
    return IsBlank(rest) ? Nothing() : Request(request, rest);
}

ChatOutcome Broadcast(std::string_view line, int) { return UnlessBlank(ChatRequest::Broadcast, From(line, 2)); }
ChatOutcome Emote(std::string_view line, int) { return UnlessBlank(ChatRequest::Emote, From(line, 2)); }
ChatOutcome Global(std::string_view line, int) { return UnlessBlank(ChatRequest::Global, From(line, 2)); }
ChatOutcome Admin(std::string_view line, int) { return UnlessBlank(ChatRequest::Admin, From(line, 2)); }

ChatOutcome PlayerMessage(std::string_view line, int)
{
    const std::string_view rest = From(line, 2);
    const auto space = rest.find(' ');
    if (space == std::string_view::npos || space + 1 >= rest.size()) return Refuse("Usage: !playername msghere");
    ChatOutcome out = Request(ChatRequest::PlayerMessage, rest.substr(0, space));
    out.message = std::string(rest.substr(space + 1));
    return out;
}

ChatOutcome Help(std::string_view, int)
{
    return Say({
        {"Social Commands:", Purple},
        {"'msghere = Broadcast Message", Purple},
        {"-msghere = Emote Message", Purple},
        {"!namehere msghere = Player Message", Purple},
        {"Available Commands: /help, /info, /who, /fps, /inv, /stats, /train, /trade, /party, /join, /leave", Purple},
    });
}

ChatOutcome AdminHelp(std::string_view, int)
{
    return Say({
        {"Social Commands:", Purple},
        {"\"msghere = Global Admin Message", Purple},
        {"=msghere = Private Admin Message", Purple},
        {"Available Commands: /admin, /loc, /mapeditor, /warpmeto, /warptome, /warpto, /setsprite, /mapreport, "
         "/kick, /ban, /edititem, /respawn, /editnpc, /motd, /editshop, /ban, /editspell",
         Purple},
    });
}

ChatOutcome Info(std::string_view line, int) { return Request(ChatRequest::PlayerInfo, From(line, 6)); }

ChatOutcome Fps(std::string_view, int gameFps) { return Say({{"FPS: " + std::to_string(gameFps), Fuchsia}}); }

ChatOutcome Open(ChatPanel panel)
{
    ChatOutcome out;
    out.panel = panel;
    return out;
}

ChatOutcome Party(std::string_view line, int)
{
    if (line.size() < 8) return Refuse("Usage: /party playernamehere");
    return Request(ChatRequest::Party, From(line, 8));
}

// A command whose argument is the rest of the line from `position`, sent only when the line
// is longer than `position` - 1 characters (the word and its separating space).
template <ChatRequest request, std::size_t position>
ChatOutcome WithName(std::string_view line, int)
{
    return line.size() > position - 1 ? Request(request, From(line, position)) : Nothing();
}

template <ChatRequest request>
ChatOutcome Plain(std::string_view, int)
{
    return Request(request);
}

ChatOutcome WarpTo(std::string_view line, int)
{
    if (line.size() <= 8) return Nothing();
    // Numbers beyond 64 bits read as no value and are refused like any other out of range.
    const auto map = ReadWholeNumber(From(line, 8));
    if (!map || *map < 1 || *map > 1000) return Refuse("Invalid map number.");
    ChatOutcome out = Request(ChatRequest::WarpTo);
    out.number = static_cast<std::int32_t>(*map);
    return out;
}

ChatOutcome SetSprite(std::string_view line, int)
{
    if (line.size() <= 11) return Nothing();
    // A sprite number that does not fit the request's 32-bit field is not sent at all.
    const auto sprite = ReadNumberAs<std::int32_t>(From(line, 12));
    if (!sprite) return Nothing();
    ChatOutcome out = Request(ChatRequest::SetSprite);
    out.number = *sprite;
    return out;
}

ChatOutcome Motd(std::string_view line, int)
{
    return line.size() > 6 ? UnlessBlank(ChatRequest::SetMotd, From(line, 7)) : Nothing();
}

ChatOutcome Ban(std::string_view line, int)
{
    if (line.size() > 5) return Request(ChatRequest::BanPlayer, From(line, 6));
    // Too short: the player goes on typing the name.
    ChatOutcome out;
    out.keepLine = true;
    return out;
}

ChatOutcome SetAccess(std::string_view line, int)
{
    // The level is the one character at 12 and the name starts at 14; a line too short to
    // hold both the level and the name's place sends nothing.
    if (line.size() < 13) return Nothing();
    const auto level = ReadNumberAs<std::int32_t>(line.substr(11, 1));
    ChatOutcome out = Request(ChatRequest::SetAccess, From(line, 14));
    out.number = level.value_or(0);
    return out;
}

ChatOutcome Inventory(std::string_view, int) { return Open(ChatPanel::Inventory); }
ChatOutcome Training(std::string_view, int) { return Open(ChatPanel::Training); }

// Every prefix and command in the order they are tested. The table is sorted by level, so
// testing every entry up to the player's level keeps the order of the levels; words that share
// their beginning come longest first ("/warpmeto" before "/warpto", "/banlist" before "/ban").
constexpr Command kCommands[] = {
    {"'", 0, Match::Exact, Broadcast},
    {"-", 0, Match::Exact, Emote},
    {"!", 0, Match::Exact, PlayerMessage},
    {"/help", 0, Match::AnyCase, Help},
    {"/info", 0, Match::AnyCase, Info},
    {"/who", 0, Match::AnyCase, Plain<ChatRequest::WhosOnline>},
    {"/fps", 0, Match::AnyCase, Fps},
    {"/inv", 0, Match::AnyCase, Inventory},
    {"/stats", 0, Match::AnyCase, Plain<ChatRequest::GetStats>},
    {"/train", 0, Match::AnyCase, Training},
    {"/trade", 0, Match::AnyCase, Plain<ChatRequest::Trade>},
    {"/party", 0, Match::AnyCase, Party},
    {"/join", 0, Match::AnyCase, Plain<ChatRequest::JoinParty>},
    {"/leave", 0, Match::AnyCase, Plain<ChatRequest::LeaveParty>},

    {"/admin", 1, Match::AnyCase, AdminHelp},
    {"/kick", 1, Match::AnyCase, WithName<ChatRequest::KickPlayer, 7>},
    {"\"", 1, Match::Exact, Global},
    {"=", 1, Match::Exact, Admin},

    {"/loc", 2, Match::AnyCase, Plain<ChatRequest::RequestLocation>},
    {"/mapeditor", 2, Match::AnyCase, Plain<ChatRequest::RequestEditMap>},
    {"/warpmeto", 2, Match::AnyCase, WithName<ChatRequest::WarpMeTo, 11>},
    {"/warptome", 2, Match::AnyCase, WithName<ChatRequest::WarpToMe, 11>},
    {"/warpto", 2, Match::AnyCase, WarpTo},
    {"/setsprite", 2, Match::AnyCase, SetSprite},
    {"/mapreport", 2, Match::AnyCase, Plain<ChatRequest::MapReport>},
    {"/respawn", 2, Match::Exact, Plain<ChatRequest::MapRespawn>},
    {"/motd", 2, Match::Exact, Motd},
    {"/banlist", 2, Match::Exact, Plain<ChatRequest::BanList>},
    {"/ban", 2, Match::AnyCase, Ban},

    {"/edititem", 3, Match::Exact, Plain<ChatRequest::RequestEditItem>},
    {"/editnpc", 3, Match::Exact, Plain<ChatRequest::RequestEditNpc>},
    {"/editshop", 3, Match::Exact, Plain<ChatRequest::RequestEditShop>},
    {"/editspell", 3, Match::Exact, Plain<ChatRequest::RequestEditSpell>},

    {"/setaccess", 4, Match::AnyCase, SetAccess},
    {"/destroybanlist", 4, Match::AnyCase, Plain<ChatRequest::BanDestroy>},
};

}  // namespace

ChatOutcome InterpretChatLine(std::string_view line, int access, int gameFps)
{
    for (const Command& command : kCommands) {
        if (command.level > access) break;
        if (Matches(line, command)) return command.run(line, gameFps);
    }
    return UnlessBlank(ChatRequest::Say, line);
}

void SendChatRequest(const ChatOutcome& o)
{
    switch (o.request) {
    case ChatRequest::None: break;
    case ChatRequest::Say: SendSayMsg(o.text); break;
    case ChatRequest::Broadcast: SendBroadcastMsg(o.text); break;
    case ChatRequest::Emote: SendEmoteMsg(o.text); break;
    case ChatRequest::PlayerMessage: SendPlayerMsg(o.text, o.message); break;
    case ChatRequest::Global: SendGlobalMsg(o.text); break;
    case ChatRequest::Admin: SendAdminMsg(o.text); break;
    case ChatRequest::PlayerInfo: SendPlayerInfoRequest(o.text); break;
    case ChatRequest::WhosOnline: SendWhosOnline(); break;
    case ChatRequest::GetStats: SendGetStats(); break;
    case ChatRequest::Trade: SendTrade(); break;
    case ChatRequest::Party: SendParty(o.text); break;
    case ChatRequest::JoinParty: SendJoinParty(); break;
    case ChatRequest::LeaveParty: SendLeaveParty(); break;
    case ChatRequest::RequestLocation: SendRequestLocation(); break;
    case ChatRequest::RequestEditMap: SendRequestEditMap(); break;
    case ChatRequest::WarpMeTo: SendWarpMeTo(o.text); break;
    case ChatRequest::WarpToMe: SendWarpToMe(o.text); break;
    case ChatRequest::WarpTo: SendWarpTo(o.number); break;
    case ChatRequest::SetSprite: SendSetSprite(o.number); break;
    case ChatRequest::MapReport: SendMapReport(); break;
    case ChatRequest::MapRespawn: SendMapRespawn(); break;
    case ChatRequest::SetMotd: SendSetMotd(o.text); break;
    case ChatRequest::BanList: SendBanList(); break;
    case ChatRequest::BanPlayer: SendBanPlayer(o.text); break;
    case ChatRequest::KickPlayer: SendKickPlayer(o.text); break;
    case ChatRequest::SetAccess:
        // The level is one typed character, so it always fits the request's byte.
        if (o.number >= 0 && o.number <= 255) SendSetAccess(o.text, static_cast<std::uint8_t>(o.number));
        break;
    case ChatRequest::BanDestroy: SendBanDestroy(); break;
    case ChatRequest::RequestEditItem: SendRequestEditItem(); break;
    case ChatRequest::RequestEditNpc: SendRequestEditNpc(); break;
    case ChatRequest::RequestEditShop: SendRequestEditShop(); break;
    case ChatRequest::RequestEditSpell: SendRequestEditSpell(); break;
    }
}

}  // namespace orv
