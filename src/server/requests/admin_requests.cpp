// The administrators' chat commands: locations, warps, sprites, maps, the message of the day,
// kicks, bans and access levels. The table has checked the sender's level before these run.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "protocol/wire.h"
#include "server/requests/admin.h"
#include "server/requests/handlers.h"
#include "server/world/replies.h"

namespace orv::server {

std::string ChatLine(std::string_view text, int colour)
{
    return MessageBuilder("playermsg").Text(text).Number(colour).Finish();
}

std::string PlayerName(Services& s, const Session& c)
{
    const Player* p = s.world().At(c.playerIndex);
    return p ? p->character.name : std::string();
}

void Audited(Services& s, const Session& c, const std::string& what, const std::string& run)
{
    const std::string who = (c.account ? c.account->name : std::string("?")) + " (" + PlayerName(s, c) + ")";
    AuditEntry entry;
    entry.who = who;
    entry.what = what;
    entry.run = run;
    s.storage().AddAudit(entry);
    Log("connection " + std::to_string(c.id) + ": " + who + ": " + what);
}

bool PlainNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    return !text.empty() && text.size() <= 18 && std::all_of(text.begin(), text.end(), [](char ch) {
        return ch >= '0' && ch <= '9';
    });
}

namespace {

void Tell(Session& c, std::string_view text, int colour = ColourYellow) { c.Send(ChatLine(text, colour)); }

const Player* Self(Services& s, const Session& c) { return s.world().At(c.playerIndex); }

int Access(const Session& c) { return c.account ? c.account->access : AccessPlayer; }

// An administrative request whose account call failed: a chat line, as for every refusal in the game.
void TellTryLater(Session& c) { Tell(c, AccountsTryLater, ColourRed); }

// The player in the game named by field 1, or 0 with the refusal told.
int Target(Services& s, Session& c, const Fields& f)
{
    const auto name = f.Text(1);
    const int index = name ? s.world().IndexOf(TrimSpaces(*name)) : 0;
    if (!index) Tell(c, "That player is not online.", ColourRed);
    return index;
}

Session* SessionAt(Services& s, int index)
{
    const Player* p = s.world().At(index);
    return p ? dynamic_cast<Session*>(p->peer) : nullptr;
}

// Kicking and banning reach only those below the sender's own level: the sender's as stored now
// (read before every privileged request), the target's as its session last read it.
bool Outranks(Services& s, Session& c, int target)
{
    const Session* other = SessionAt(s, target);
    if (other && other->account && other->account->access < Access(c)) return true;
    Tell(c, "You cannot do that to a player of your level or above.", ColourRed);
    return false;
}

std::string Place(const Character& ch)
{
    return "map " + std::to_string(ch.map) + " at " + std::to_string(ch.x) + ", " + std::to_string(ch.y);
}

// A chat text as the client's line allows it: printable single-byte characters.
bool Printable(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char ch) {
        return static_cast<unsigned char>(ch) >= 32 && static_cast<unsigned char>(ch) <= 126;
    });
}

}  // namespace

void HandleRequestLocation(Services& s, Session& c, const Fields&)
{
    if (const Player* me = Self(s, c))
        Tell(c, "Map: " + std::to_string(me->character.map) + ", X: " + std::to_string(me->character.x) +
                    ", Y: " + std::to_string(me->character.y));
}

void HandleWarpMeTo(Services& s, Session& c, const Fields& f)
{
    const int target = Target(s, c, f);
    if (!target || target == c.playerIndex) return;
    const Character to = s.world().At(target)->character;
    if (!s.world().Warp(c.playerIndex, to.map, to.x, to.y)) return;
    Audited(s, c, "WARPMETO " + to.name + ": " + Place(to));
}

void HandleWarpToMe(Services& s, Session& c, const Fields& f)
{
    const int target = Target(s, c, f);
    if (!target || target == c.playerIndex) return;
    const Character me = Self(s, c)->character;
    const std::string name = s.world().At(target)->character.name;
    if (!s.world().Warp(target, me.map, me.x, me.y)) return;
    if (Session* other = SessionAt(s, target))
        Tell(*other, "You have been summoned by " + me.name + ".", ColourLime);
    Tell(c, name + " has been warped to you.", ColourLime);
    Audited(s, c, "WARPTOME " + name + ": " + Place(me));
}

// A new map for the map editor: empty, stored, with a revision above every map's, so no client's
// cache of another world's map of that number is taken for it.
void CreateMap(Services& s, Session& c, int number)
{
    Long revision = 0;
    for (const auto& [n, map] : s.world().Definitions().maps) revision = std::max(revision, map.Revision);
    MapRec map;
    map.Name = "Map " + std::to_string(number);
    map.Revision = revision == std::numeric_limits<Long>::max() ? revision : revision + 1;
    // Who dies on it wakes where new characters start, until the editor says otherwise.
    if (const auto first = s.world().Definitions().maps.find(1); first != s.world().Definitions().maps.end()) {
        map.BootMap = first->second.BootMap;
        map.BootX = first->second.BootX;
        map.BootY = first->second.BootY;
    }
    s.storage().SaveMap(number, map);
    s.world().ReplaceMap(number, map);
    Audited(s, c, "WARPTO " + std::to_string(number) + ": created map " + std::to_string(number));
}

void HandleWarpTo(Services& s, Session& c, const Fields& f)
{
    const auto map = PlainNumber(f.Text(1).value_or("")) ? f.Num<long long>(1) : std::nullopt;
    const Player* me = Self(s, c);
    if (!me) return;
    if (!map || *map < 1 || *map > MaxMaps) return Tell(c, "There is no such map.", ColourRed);
    const int number = static_cast<int>(*map);
    if (!s.world().Definitions().maps.contains(number)) CreateMap(s, c, number);
    const Character ch = me->character;
    if (!s.world().Warp(c.playerIndex, number, ch.x, ch.y)) return;
    Audited(s, c, "WARPTO " + std::to_string(number), "WARPTO");
}

void HandleSetSprite(Services& s, Session& c, const Fields& f)
{
    const auto sprite = PlainNumber(f.Text(1).value_or("")) ? f.Num<Integer>(1) : std::nullopt;
    if (!sprite || *sprite < 0) return Tell(c, "That is not a sprite number.", ColourRed);
    s.world().SetSprite(c.playerIndex, *sprite);
    Audited(s, c, "SETSPRITE " + std::to_string(*sprite));
}

void HandleMapReport(Services& s, Session& c, const Fields&)
{
    const auto& maps = s.world().Definitions().maps;
    Tell(c, "Maps: " + std::to_string(maps.size()) + " of " + std::to_string(MaxMaps) + " in use.");
    for (const auto& [number, map] : maps) Tell(c, std::to_string(number) + ": " + map.Name.Trimmed());
}

void HandleMapRespawn(Services& s, Session& c, const Fields&)
{
    const Player* me = Self(s, c);
    if (!me) return;
    const int map = me->character.map;
    s.world().RespawnMap(map);
    Tell(c, "Map respawned.", ColourLime);
    Audited(s, c, "MAPRESPAWN " + std::to_string(map));
}

void HandleSetMotd(Services& s, Session& c, const Fields& f)
{
    const auto text = f.Text(1);
    if (!text || text->size() > 200 || !Printable(*text))
        return Tell(c, "The message of the day must be at most 200 plain characters.", ColourRed);
    s.storage().SetMotd(*text);
    s.world().SendToAll(ChatLine("MOTD changed to: " + std::string(*text), ColourLime));
    Audited(s, c, "SETMOTD " + std::string(*text));
}

void SendMotd(Services& s, Session& c)
{
    const std::string motd = s.storage().Motd();
    if (motd.empty()) return;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at <= motd.size();) {
        const std::size_t end = std::min(motd.find('\n', at), motd.size());
        lines.push_back(motd.substr(at, end - at));
        at = end + 1;
    }
    Tell(c, "MOTD: " + lines.front(), ColourLime);
    // A newcomer (level 1, no experience yet, on the start tile) also reads the rest: the world's
    // greeting, with the keys, the shops and where to go first.
    const Player* p = Self(s, c);
    const auto& maps = s.world().Definitions().maps;
    const auto first = maps.find(1);
    if (!p || first == maps.end()) return;
    const Character& ch = p->character;
    const MapRec& start = first->second;
    if (ch.level != 1 || ch.exp != 0 || ch.map != start.BootMap || ch.x != start.BootX || ch.y != start.BootY) return;
    for (std::size_t k = 1; k < lines.size(); ++k) Tell(c, lines[k], ColourLime);
}

void HandleKickPlayer(Services& s, Session& c, const Fields& f)
{
    const int target = Target(s, c, f);
    if (!target || !Outranks(s, c, target)) return;
    const std::string name = s.world().At(target)->character.name;
    Session* other = SessionAt(s, target);
    if (!other) return;
    s.world().SendToAll(ChatLine(name + " has been kicked by " + PlayerName(s, c) + ".", ColourFuchsia));
    other->Send(AlertMsg("You have been kicked by " + PlayerName(s, c) + "."));
    s.Close(*other, "kicked by " + PlayerName(s, c));
    Audited(s, c, "KICKPLAYER " + name);
}

void HandleBanPlayer(Services& s, Session& c, const Fields& f)
{
    const int target = Target(s, c, f);
    if (!target || !Outranks(s, c, target)) return;
    const std::string name = s.world().At(target)->character.name;
    Session* other = SessionAt(s, target);
    if (!other || !other->account) return;
    const std::string by = c.account ? c.account->name : std::string();
    // Closing ends the target's session: what is written afterwards is copied first.
    const std::string account = other->account->name;
    // Banned by the key the limits count it by (its /64 for IPv6): what a ban names.
    const std::string address = other->source;
    // An address that the administrator or another player in the game shares (one machine, one
    // household, loopback) is not banned: that would lock them out too.
    bool shared = false;
    for (int i = 1; i <= MaxPlayers && !shared; ++i)
        if (const Session* each = i == target ? nullptr : SessionAt(s, i)) shared = each->source == address;
    const std::uint64_t otherId = other->id;
    std::vector<Ban> bans;
    bans.push_back(Ban{BanKind::Account, FoldCase(account), by});
    if (!shared) bans.push_back(Ban{BanKind::Address, address, by});
    AccountCall<bool>(
        s, c, "BANPLAYER",
        [bans](AccountStore& store) {
            for (const Ban& ban : bans) store.AddBan(ban);
            return true;
        },
        [&s, name, account, address, shared, otherId](Session& c, bool) {
            s.world().SendToAll(ChatLine(name + " has been banned by " + PlayerName(s, c) + ".", ColourFuchsia));
            if (Session* other = s.Find(otherId); other && !other->Closing()) {
                other->Send(AlertMsg("You have been banned by " + PlayerName(s, c) + "."));
                s.Close(*other, "banned by " + PlayerName(s, c));
            }
            if (shared)
                Tell(c, "The account " + account + " is banned. Its address " + address +
                            " is not: other players in the game share it.");
            Audited(s, c, "BANPLAYER " + name + ": account " + account +
                              (shared ? ", not the address " + address + " (shared)" : ", address " + address));
        },
        TellTryLater);
}

void HandleBanList(Services& s, Session& c, const Fields&)
{
    AccountCall<std::vector<Ban>>(
        s, c, "BANLIST", [](AccountStore& store) { return store.Bans(); },
        [](Session& c, const std::vector<Ban>& bans) {
            if (bans.empty()) return Tell(c, "Nobody is banned.");
            int n = 1;
            for (const Ban& ban : bans)
                Tell(c, std::to_string(n++) + ": " + (ban.kind == BanKind::Account ? "account " : "address ") + ban.value +
                            " (by " + ban.by + ")");
        },
        TellTryLater);
}

void HandleBanDestroy(Services& s, Session& c, const Fields&)
{
    AccountCall<bool>(
        s, c, "BANDESTROY",
        [](AccountStore& store) {
            store.ClearBans();
            return true;
        },
        [&s](Session& c, bool) {
            Tell(c, "Ban list destroyed.", ColourLime);
            Audited(s, c, "BANDESTROY");
        },
        TellTryLater);
}

void HandleSetAccess(Services& s, Session& c, const Fields& f)
{
    const auto name = f.Text(1);
    const auto level = PlainNumber(f.Text(2).value_or("")) ? f.Num<long long>(2) : std::nullopt;
    if (!name || !level || *level < AccessPlayer || *level > AccessAdmin)
        return Tell(c, "The access level must be 0 to 4.", ColourRed);
    const std::string characterName(TrimSpaces(*name));
    const auto owner = s.storage().AccountOfCharacter(characterName);
    if (!owner) return Tell(c, "There is no character of that name.", ColourRed);
    const int mine = Access(c);
    const int wanted = static_cast<int>(*level);
    // Read and changed on the account worker, against the level stored now.
    struct Outcome {
        std::optional<Account> account;
        bool allowed = false;
    };
    AccountCall<Outcome>(
        s, c, "SETACCESS",
        [id = owner->id, mine, wanted](AccountStore& store) {
            Outcome out{store.FindAccountById(id)};
            // Only above both the level given and the target's present one.
            out.allowed = out.account && wanted < mine && out.account->access < mine;
            if (out.allowed) store.SetAccess(out.account->name, wanted);
            return out;
        },
        [&s, characterName, wanted](Session& c, const Outcome& out) {
            if (!out.account) return Tell(c, "There is no character of that name.", ColourRed);
            if (!out.allowed) return Tell(c, "You cannot set an access level as high as your own.", ColourRed);
            // The account's session follows at once, whichever character it plays, or on the
            // character screens; every privileged request reads the stored level again.
            if (Session* other = s.SessionOf(out.account->id)) {
                other->account->access = wanted;
                if (other->state == SessionState::InGame) {
                    s.world().SetAccess(other->playerIndex, wanted);
                    Tell(*other, "Your access level is now " + std::to_string(wanted) + ".", ColourLime);
                }
            }
            Tell(c, "Access of " + characterName + " set to " + std::to_string(wanted) + ".", ColourLime);
            Audited(s, c, "SETACCESS " + characterName + " (account " + out.account->name + ") from " +
                              std::to_string(out.account->access) + " to " + std::to_string(wanted));
        },
        TellTryLater);
}

}  // namespace orv::server
