// A scripted player: account, character, entering the game, walking and chatting.
#include "bot.h"

#include "protocol/layouts.h"

namespace orv::bot {
namespace {

constexpr int DeltaX[] = {0, 0, -1, 1};  // by direction: up, down, left, right
constexpr int DeltaY[] = {-1, 1, 0, 0};
constexpr double WalkingPace = 400;  // ms between walking steps, as the client walks

// Registration answers with one of these two alerts. Either one means the account can be used.
constexpr std::string_view Created = "Your account has been created!";
constexpr std::string_view Taken = "Sorry, that account name is already taken.";

}  // namespace

void Shared::Error(std::string text)
{
    // Every error is counted, but only the first ten texts are kept for the report.
    ++figures.errors;
    if (figures.errorTexts.size() < 10) figures.errorTexts.push_back(std::move(text));
}

void Bot::Send(const MessageBuilder& message, Shared& shared)
{
    // A failed write goes through Lost, which closes the socket and fails the bot.
    if (!socket_.Send(message.Finish())) {
        Lost(shared);
    }
}

void Bot::Fail(Shared& shared, const std::string& text)
{
    shared.Error(name_ + ": " + text);
    stage_ = Stage::Failed;
}

void Bot::Lost(Shared& shared)
{
    // Lost does nothing on a closed socket, so a second call counts no second disconnect.
    if (!socket_.Open()) return;
    socket_.Close();
    ++shared.figures.disconnects;
    // The slot is cleared only while it still points at this bot. Broadcasts for that index then
    // count as unmatched.
    if (index_ && shared.byIndex[static_cast<std::size_t>(index_)] == this) shared.byIndex[static_cast<std::size_t>(index_)] = nullptr;
    // An earlier failure keeps its own reason.
    if (stage_ != Stage::Failed) Fail(shared, "the server closed the connection");
}

void Bot::Start(Shared& shared)
{
    stage_ = Stage::Registering;
    Send(MessageBuilder("newaccount") << name_ << shared.password, shared);
}

void Bot::SendLogin(double now, Shared& shared)
{
    loginAt_ = now;
    stage_ = Stage::LoginSent;
    std::string error;
    // With connectAtLogin the socket is connected anew after loginAt_ is set, so the connecting
    // falls inside the timed login. A failure leaves the bot in Failed.
    if (shared.connectAtLogin && !socket_.Reconnect(error)) return Fail(shared, "could not connect again: " + error);
    Send(MessageBuilder("login") << name_ << shared.password << VersionMajor << VersionMinor << VersionRevision, shared);
}

void Bot::Handle(std::string_view message, double now, Shared& shared)
{
    ++shared.figures.messages;
    const Fields f(message);
    // Once in the game every message goes to HandlePlay. Before that, HandleSetup moves the stage
    // along.
    if (stage_ == Stage::InGame) return HandlePlay(f, now, shared);
    HandleSetup(f, now, shared);
}

void Bot::HandleSetup(const Fields& f, double now, Shared& shared)
{
    const std::string_view name = f.Name();
    // The alert's text is the first field of "alertmsg", and empty for any other message.
    const std::string alert(name == "alertmsg" ? f.Text(1).value_or("") : "");
    switch (stage_) {
    case Stage::Registering:
        if (name != "alertmsg") return;
        if (alert != Created && alert != Taken) return Fail(shared, "account refused: " + alert);
        // Login accounts stop at Registered, and SendLogin logs them in later.
        if (role_ == Role::Login) {
            stage_ = Stage::Registered;
            return;
        }
        stage_ = Stage::LoggingIn;
        Send(MessageBuilder("login") << name_ << shared.password << VersionMajor << VersionMinor << VersionRevision,
            shared);
        return;
    case Stage::LoggingIn:
    case Stage::Creating:
        if (name == "alertmsg") return Fail(shared, "refused: " + alert);
        if (name != "allchars") return;
        // Slot 1 holds the bot's character, made on first use with the bot's own name.
        if (stage_ == Stage::LoggingIn && f.Text(1).value_or("").empty()) {
            stage_ = Stage::Creating;
            // Because the stage is now Creating, the next "allchars" skips this branch and goes on
            // to "usechar".
            Send(MessageBuilder("addchar") << name_ << int{SexMale} << 0 << 1, shared);
            return;
        }
        stage_ = Stage::Entering;
        Send(MessageBuilder("usechar") << 1, shared);
        return;
    case Stage::Entering:
        if (name == "alertmsg") return Fail(shared, "could not enter the game: " + alert);
        // A missing index gives 0, which the check on "ingame" refuses.
        if (name == "loginok") index_ = f.Num<int>(1).value_or(0);
        // The map and player messages sent while entering still reach HandlePlay, so the bot knows
        // its map and tile when it enters.
        HandlePlay(f, now, shared);
        if (name == "ingame") {
            if (index_ < 1 || index_ > MaxPlayers) return Fail(shared, "entered the game without a player index");
            stage_ = Stage::InGame;
            // Only from here can other bots' "playermove" for this index be matched to this bot.
            shared.byIndex[static_cast<std::size_t>(index_)] = this;
        }
        return;
    case Stage::LoginSent:
        // Only the reply to the login ends the timing. LoginTook is answeredAt_ minus loginAt_.
        if (name != "alertmsg" && name != "allchars") return;
        answeredAt_ = now;
        if (name == "alertmsg") return Fail(shared, "login refused: " + alert);
        stage_ = Stage::LoggedIn;
        return;
    case Stage::InGame:
    case Stage::Registered:
    case Stage::LoggedIn:
    case Stage::Failed:
        return;
    }
}

void Bot::HandlePlay(const Fields& f, double now, Shared& shared)
{
    const std::string_view name = f.Name();
    if (name == "playermove") {
        const auto index = f.Num<int>(1), x = f.Num<int>(2), y = f.Num<int>(3);
        // The bot's own moves and indices outside 1..MaxPlayers are ignored.
        if (!index || !x || !y || *index < 1 || *index > MaxPlayers || *index == index_) return;
        ++shared.figures.moveBroadcasts;
        Spot& spot = players_[static_cast<std::size_t>(*index)];
        spot.x = *x;
        spot.y = *y;
        // Each receiving bot reports the latency to the bot that moved. A mover that is not in
        // byIndex counts as unmatched.
        if (Bot* mover = shared.byIndex[static_cast<std::size_t>(*index)])
            mover->StepSeen(*x, *y, now, shared);
        else
            ++shared.figures.unmatchedBroadcasts;
    } else if (name == "playerxy") {
        // A refused step: the server says where the bot stands.
        if (const auto x = f.Num<int>(1), y = f.Num<int>(2); x && y) {
            x_ = *x;
            y_ = *y;
        }
        // A "playerxy" while a step is pending marks that step refused. The bot's tile is reset to
        // the server's.
        if (pending_.open) ++shared.figures.movesRefused;
        pending_.open = false;
    } else if (name == "playerdata") {
        const auto index = f.Num<int>(1);
        if (!index || *index < 1 || *index > MaxPlayers) return;
        PlayerRec seen;
        ReadFields<PlayerDataLayout>(f, 2, seen);
        // The bot's own data sets its map, tile and direction. Another player's data marks them
        // present when their name is not blank.
        if (*index == index_) {
            map_ = seen.Map;
            x_ = seen.X;
            y_ = seen.Y;
            dir_ = seen.Dir;
            return;
        }
        players_[static_cast<std::size_t>(*index)] = Spot{seen.Map, seen.X, seen.Y, !seen.Name.IsBlank()};
    } else if (name == "checkformap") {
        // A map of the same revision in the cache is not fetched again, as the client does.
        gettingMap_ = true;
        pending_.open = false;
        const int number = f.Num<int>(1).value_or(0);
        const auto cached = shared.maps.find(number);
        // The cache is used only when the revision field equals the cached one. A missing field
        // never matches, so the map is fetched.
        const bool have = cached != shared.maps.end() && f.Num<Long>(2) == cached->second.Revision;
        if (have) {
            mapRec_ = cached->second;
            mapNumber_ = number;
        }
        // Only changes made in the game are counted, so the first map on entering is not.
        if (map_ != number && stage_ == Stage::InGame) ++shared.figures.mapChanges;
        map_ = number;
        // "no" keeps the cached map. "yes" asks the server for "mapdata".
        Send(MessageBuilder("needmap") << (have ? "no" : "yes"), shared);
    } else if (name == "mapdata") {
        MapRec received;
        ReadFields<MapLayout>(f, 2, received);
        mapNumber_ = f.Num<int>(1).value_or(0);
        mapRec_ = received;
        // Storing the map by number lets later "checkformap" messages of the same revision skip
        // the fetch, for every bot.
        shared.maps[mapNumber_] = received;
    } else if (name == "mapnpcdata") {
        std::size_t at = 1;
        for (int slot = 1; slot <= MaxMapNpcs; ++slot) {
            MapNpcRec npc;
            // ReadFields returns where the next record starts, so the slots are read one after
            // another from field 1.
            at = ReadFields<MapNpcLayout>(f, at, npc);
            npcs_[static_cast<std::size_t>(slot)] = Spot{map_, npc.X, npc.Y, npc.Num != 0};
        }
    } else if (name == "spawnnpc" || name == "npcmove") {
        const auto slot = f.Num<int>(1);
        if (!slot || *slot < 1 || *slot > MaxMapNpcs) return;
        Spot& npc = npcs_[static_cast<std::size_t>(*slot)];
        const std::size_t first = name == "spawnnpc" ? 3 : 2;  // "spawnnpc" carries the NPC's number first
        npc = Spot{map_, f.Num<int>(first).value_or(npc.x), f.Num<int>(first + 1).value_or(npc.y),
            name == "npcmove" || f.Num<int>(2).value_or(0) != 0};
    } else if (name == "npcdead") {
        if (const auto slot = f.Num<int>(1); slot && *slot >= 1 && *slot <= MaxMapNpcs)
            npcs_[static_cast<std::size_t>(*slot)].present = false;
    } else if (name == "mapdone") {
        // Step waits while gettingMap_ is set, so walking resumes here.
        gettingMap_ = false;
    } else if (name == "saymsg") {
        ++shared.figures.chatReceived;
    } else if (name == "alertmsg" && stage_ == Stage::InGame) {
        Fail(shared, "alert in the game: " + std::string(f.Text(1).value_or("")));
    }
}

void Bot::StepSeen(int x, int y, double now, Shared& shared)
{
    // An arrival at any tile other than the pending step's, or after the step was closed, counts
    // as unmatched.
    if (!pending_.open || pending_.x != x || pending_.y != y) {
        ++shared.figures.unmatchedBroadcasts;
        return;
    }
    const double took = now - pending_.at;
    Figures& figures = shared.figures;
    figures.every.Add(took);
    // The split goes by when the step was sent, not when it arrived.
    const bool during = shared.DuringBurst(pending_.at);
    if (shared.splitByBurst) (during ? figures.everyDuring : figures.everyWithout).Add(took);
    // "every" takes each arrival. "first" takes only the earliest arrival of each step.
    if (pending_.seen) return;
    pending_.seen = true;
    figures.first.Add(took);
    if (shared.splitByBurst) (during ? figures.firstDuring : figures.firstWithout).Add(took);
}

Bot::Ahead Bot::Look(int dir, const Shared& shared) const
{
    const int x = x_ + DeltaX[dir], y = y_ + DeltaY[dir];
    const TileRec* tile = mapRec_.TileAt(x, y);
    if (!tile) {
        const int links[] = {mapRec_.Up, mapRec_.Down, mapRec_.Left, mapRec_.Right};
        // Off the map is an Edge only where the map links that way and walkers may roam. Otherwise
        // it is Blocked.
        return links[dir] && !shared.stay ? Ahead::Edge : Ahead::Blocked;
    }
    // Closed doors need keys; warps lead to other maps.
    if (tile->Type == TileBlocked || tile->Type == TileKey || (tile->Type == TileWarp && shared.stay))
        return Ahead::Blocked;
    for (const Spot& p : players_)
        if (p.present && p.map == map_ && p.x == x && p.y == y) return Ahead::Blocked;
    for (const Spot& npc : npcs_)
        if (npc.present && npc.x == x && npc.y == y) return Ahead::Blocked;
    return Ahead::Free;
}

void Bot::Step(double now, Shared& shared)
{
    // The next step is set first, even when this one is skipped, with up to 20 ms jitter. For
    // example, at now 1000 the next step falls between 1400 and 1420.
    nextStep = now + WalkingPace + shared.Uniform(0, 20);
    // No step is taken while entering, while fetching a map, or before the map held matches map_.
    if (stage_ != Stage::InGame || gettingMap_ || mapNumber_ != map_) return;
    int choices[4];
    int count = 0;
    bool ahead = false;
    for (int dir = DirUp; dir <= DirRight; ++dir) {
        if (Look(dir, shared) == Ahead::Blocked) continue;
        choices[count++] = dir;
        ahead = ahead || dir == dir_;
    }
    if (!count) {
        ++shared.figures.boxedIn;  // wait for the others to move
        return;
    }
    // Mostly straight on, sometimes a turn, as a player walks.
    const int dir = ahead && shared.Uniform(0, 1) < 0.7 ? dir_
                                                        : choices[std::uniform_int_distribution<int>(0, count - 1)(shared.random)];
    dir_ = dir;
    // Looking again tells whether the chosen direction leads over the edge.
    if (Look(dir, shared) == Ahead::Edge) {
        // Over the edge: the server moves the bot onto the next map, which it then fetches.
        gettingMap_ = true;
        pending_.open = false;
        // The tile is left as it is. The server's map and player messages set the new one.
        Send(MessageBuilder("requestnewmap") << dir, shared);
        return;
    }
    // The bot moves before the server answers. A refusal resets the tile through "playerxy".
    x_ += DeltaX[dir];
    y_ += DeltaY[dir];
    // This replaces any step still unanswered, so a late broadcast of the older step counts as
    // unmatched.
    pending_ = PendingStep{now, x_, y_, true, false};
    ++shared.figures.movesSent;
    Send(MessageBuilder("playermove") << dir << int{MovingWalking}, shared);
}

void Bot::Say(double now, Shared& shared)
{
    // A chat line comes every 10 to 30 seconds, scheduled even while the bot is not yet in the
    // game.
    nextChat = now + shared.Uniform(10000, 30000);
    if (stage_ != Stage::InGame) return;
    ++shared.figures.chatSent;
    Send(MessageBuilder("saymsg") << name_ + " says hello, line " + std::to_string(++lines_), shared);
}

}  // namespace orv::bot
