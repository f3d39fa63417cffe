// Chat, who is online, player information, stats and searching a tile.
#include <algorithm>
#include <cctype>

#include "protocol/wire.h"
#include "server/rules/character_rules.h"
#include "server/rules/combat_rules.h"
#include "server/world/game_world.h"
#include "server/world/play_replies.h"
#include "server/world/replies.h"

namespace orv::server {
namespace {

// Passes players' chat on and answers their questions about the world, each answer a notice to the
// asking player alone. Say and emote reach the speaker's map; broadcast and global reach every
// entered player; the admin channel reaches only those with moderator access; a whisper reaches
// one player by name. Chat texts go through Clean first. Chat is paced by each sender's `said`
// budget, and a whisper also spends the receiver's `heard` budget through MayReach, so one player
// cannot be flooded by many.
constexpr std::size_t MaxChatLength = 200;

// A chat text as it may be passed on: cut to 200 characters, only printable bytes.
std::string Clean(std::string_view text)
{
    std::string out;
    // The cut comes before the filter: a 200-byte text holding 50 control or non-ASCII bytes
    // passes as 150 bytes, and bytes past the 200th are never looked at.
    for (const char ch : text.substr(0, std::min(text.size(), MaxChatLength)))
        if (static_cast<unsigned char>(ch) >= 32 && static_cast<unsigned char>(ch) <= 126) out += ch;
    return out;
}

bool SameName(std::string_view a, std::string_view b)
{
    // Names of different length never match; equal lengths compare byte by byte, ignoring case as
    // std::tolower sees it.
    return a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

Player* GameWorld::FindByName(std::string_view name)
{
    // Spaces around the asked name are trimmed, the stored names are compared as they are, and the
    // lowest matching index wins.
    const std::string wanted(TrimSpaces(name));
    for (int i = 1; i <= MaxPlayers; ++i)
        if (Player* p = Find(i); p && SameName(p->character.name, wanted)) return p;
    return nullptr;
}

void GameWorld::Notice(Player& p, std::string_view text, int color) { p.peer->Send(ChatLine("mapmsg", text, color)); }

bool GameWorld::MayReach(Player& p, Player& to)
{
    const long long now = Now();
    // The sender's budget is spent first, so a message refused because the receiver is flooded
    // still counts against the sender.
    if (!p.said.Take(now, ChatWindowMs)) return false;
    if (to.heard.Take(now, ChatWindowMs)) return true;
    Notice(p, to.character.name + " is receiving too many messages. Please try again in a moment.", ColorRed);
    return false;
}

void GameWorld::Chat(int index, std::string_view kind, std::string_view text)
{
    Player* p = Find(index);
    if (!p) return;
    const std::string line = Clean(text);
    // A text that cleaning leaves blank sends nothing and, checked before said.Take, spends no
    // budget.
    if (TrimSpaces(line).empty()) return;
    // Over budget the message is dropped without a notice.
    if (!p->said.Take(Now(), ChatWindowMs)) return;
    const std::string& name = p->character.name;
    if (kind == "saymsg") {
        SendToMap(p->character.map, ChatLine("saymsg", name + ": " + line, ColorWhite));
    } else if (kind == "emotemsg") {
        SendToMap(p->character.map, ChatLine("mapmsg", name + " " + line, ColorSilver));
    } else {
        // The channels that reach every player in the game; the admin channel only administrators.
        std::string message;
        // Broadcast and global go to every entered player with at least player access; admin
        // raises that to moderator.
        int minAccess = AccessPlayer;
        if (kind == "broadcastmsg") message = ChatLine("broadcastmsg", name + ": " + line, ColorAqua);
        else if (kind == "globalmsg") message = ChatLine("globalmsg", "(global) " + name + ": " + line, ColorYellow);
        else if (kind == "adminmsg") {
            message = ChatLine("adminmsg", "(admin) " + name + ": " + line, ColorTeal);
            minAccess = AccessModerator;
        } else return;
        for (int i = 1; i <= MaxPlayers; ++i)
            if (Player* other = Find(i); other && other->entered && other->access >= minAccess)
                other->peer->Send(message);
    }
}

void GameWorld::Whisper(int index, std::string_view name, std::string_view text)
{
    Player* p = Find(index);
    if (!p) return;
    const std::string line = Clean(text);
    Player* to = FindByName(name);
    // A player who has not yet entered the game is reported as not online, like one who is absent.
    if (!to || !to->entered) {
        Notice(*p, std::string(TrimSpaces(name)) + " is not online.", ColorRed);
        return;
    }
    // Checked before MayReach, so whispering to oneself spends no budget.
    if (to == p) {
        Notice(*p, "You cannot whisper to yourself.", ColorRed);
        return;
    }
    if (!MayReach(*p, *to)) return;
    to->peer->Send(ChatLine("playermsg", p->character.name + " tells you: " + line, ColorFuchsia));
    p->peer->Send(ChatLine("playermsg", "You tell " + to->character.name + ": " + line, ColorFuchsia));
}

void GameWorld::WhosOnline(int index)
{
    Player* p = Find(index);
    if (!p) return;
    std::string names;
    int count = 0;
    for (int i = 1; i <= MaxPlayers; ++i) {
        const Player* other = At(i);
        if (!other || !other->entered || i == index) continue;
        // The count picks the wording: 0 gives "no other players", 1 "There is 1 other player
        // online: Ann.", 3 "There are 3 other players online: Ann, Bo, Cy.".
        names += (count++ ? ", " : "") + other->character.name;
    }
    const std::string line = count == 0 ? std::string("There are no other players online.")
        : count == 1                    ? "There is 1 other player online: " + names + "."
                                        : "There are " + std::to_string(count) + " other players online: " + names + ".";
    Notice(*p, line, ColorGreen);
}

void GameWorld::PlayerInfo(int index, std::string_view name)
{
    Player* p = Find(index);
    if (!p) return;
    const Player* other = FindByName(name);
    if (!other || !other->entered) {
        Notice(*p, std::string(TrimSpaces(name)) + " is not online.", ColorRed);
        return;
    }
    const Character& c = other->character;
    // A class number past the table gives an empty class name instead of an out-of-range read.
    const std::string cls = c.classNumber < world_.classes.size() ? world_.classes[c.classNumber].rec.Name.Trimmed() : "";
    Notice(*p, c.name + ": level " + std::to_string(c.level) + " " + cls + (c.pk ? ", a player killer" : ""), ColorGreen);
}

void GameWorld::GetStats(int index)
{
    Player* p = Find(index);
    if (!p) return;
    const Character& c = p->character;
    // A character whose class is unknown gets its maxima from a default ClassDef.
    const Vitals max = MaxVitals(c.classNumber < world_.classes.size() ? world_.classes[c.classNumber] : ClassDef{}, c);
    Notice(*p, "Level " + std::to_string(c.level) + ", experience " + std::to_string(c.exp) + " of " +
                   std::to_string(NextLevelExp(c.level)) + ", " + std::to_string(c.points) +
                   " points to spend",
        ColorGreen);
    Notice(*p, "HP " + std::to_string(c.hp) + "/" + std::to_string(max.hp) + "  MP " + std::to_string(c.mp) + "/" +
                   std::to_string(max.mp) + "  SP " + std::to_string(c.sp) + "/" + std::to_string(max.sp),
        ColorGreen);
    Notice(*p, "STR " + std::to_string(c.str) + " (power " + std::to_string(Power(c)) + ")  DEF " + std::to_string(c.def) +
                   " (guard " + std::to_string(Guard(c)) + ")  SPEED " + std::to_string(c.speed) + "  MAGI " +
                   std::to_string(c.magi),
        ColorGreen);
}

void GameWorld::Search(int index, long long x, long long y)
{
    Player* p = Find(index);
    // Nothing is searched while the searcher is getting a map or the tile lies off the map.
    if (!p || p->gettingMap || !MapRec::InMap(static_cast<int>(x), static_cast<int>(y))) return;
    const int map = p->character.map;
    // Players are looked for first, then NPCs, then items, then a key door; the first thing found
    // is the only one reported.
    for (int i = 1; i <= MaxPlayers; ++i) {
        const Player* other = At(i);
        if (other && !other->gettingMap && other->character.map == map && other->character.x == x &&
            other->character.y == y) {
            // A found player or NPC becomes the target and clears the other kind of target, so the
            // next attack or spell goes to it.
            p->targetPlayer = i;
            p->targetNpc = 0;
            Notice(*p, "You see " + other->character.name + ".", ColorGreen);
            return;
        }
    }
    MapState& state = maps_[map];
    for (int slot = 1; slot <= MaxMapNpcs; ++slot) {
        const MapNpcRec& npc = state.npcs[slot];
        if (npc.Num && npc.X == x && npc.Y == y) {
            p->targetNpc = slot;
            p->targetPlayer = 0;
            Notice(*p, "You see " + world_.npcs[npc.Num].Name.Trimmed() + ".", ColorGreen);
            return;
        }
    }
    for (const MapItemRec& item : state.items) {
        if (item.Num && item.X == x && item.Y == y) {
            const std::string name = world_.items[item.Num].Name.Trimmed();
            // Currency reports its amount, e.g. "You see 50 Gold."; other items report just their
            // name.
            Notice(*p, world_.items[item.Num].Type == ItemTypeCurrency
                           ? "You see " + std::to_string(item.Value) + " " + name + "."
                           : "You see a " + name + ".",
                ColorGreen);
            return;
        }
    }
    const TileRec& tile = *world_.maps.at(map).TileAt(static_cast<int>(x), static_cast<int>(y));
    // Only key tiles get a notice, telling an open from a locked door; any other tile with nothing
    // on it gets no answer.
    if (tile.Type == TileKey) Notice(*p, DoorOpen(map, static_cast<int>(x), static_cast<int>(y)) ? "You see an open door." : "You see a locked door.", ColorGreen);
}

}  // namespace orv::server
