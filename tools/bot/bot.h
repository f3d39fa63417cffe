// One scripted player of the bot: its way from a new account into the game, and its walk there.
#pragma once

#include <array>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bot_socket.h"
#include "latencies.h"
#include "protocol/constants.h"
#include "protocol/fields.h"
#include "protocol/records.h"
#include "protocol/wire.h"

namespace orv::bot {

class Bot;

// What the run counts.
struct Figures {
    long movesSent = 0, movesRefused = 0;
    long moveBroadcasts = 0, unmatchedBroadcasts = 0;  // "playermove" of other players received
    long boxedIn = 0;                  // steps skipped: no free tile around, as far as the bot knew
    long mapChanges = 0;               // over an edge or through a warp
    long chatSent = 0, chatReceived = 0;
    long messages = 0;
    int disconnects = 0, errors = 0;
    // Step sent to its "playermove" arriving at the first other client, and at every other client.
    Latencies first, every;
    // The same split by whether the step was sent while the login burst ran.
    Latencies firstDuring, everyDuring, firstWithout, everyWithout;
    std::vector<std::string> errorTexts;  // the first few, for the report
};

// What the bots share: the password, the figures, the walkers by player index, the login burst.
struct Shared {
    std::string password;
    bool stay = false;  // walkers keep to their map: every step reaches every other walker
    // Over TLS the login accounts connect anew when they log in, so their handshakes fall in the
    // burst, as a crowd arriving after a restart would.
    bool connectAtLogin = false;
    Figures figures;
    std::map<int, MapRec> maps;  // the walkers' map cache, by number: a map is fetched once a revision
    std::array<Bot*, MaxPlayers + 1> byIndex{};
    bool splitByBurst = false;
    double burstStart = -1, burstEnd = -1;  // ms on the run's clock; -1 not yet
    std::mt19937 random{std::random_device{}()};

    void Error(std::string text);
    bool DuringBurst(double t) const { return burstStart >= 0 && t >= burstStart && (burstEnd < 0 || t <= burstEnd); }
    double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
};

class Bot {
public:
    // Walkers go into the game and walk; login accounts are only registered, and log in at once
    // when the run's login burst starts.
    enum class Role { Walker, Login };
    enum class Stage { Registering, LoggingIn, Creating, Entering, InGame, Registered, LoginSent, LoggedIn, Failed };

    Bot(Role role, std::string name) : role_(role), name_(std::move(name)) {}

    Role GetRole() const { return role_; }
    Stage GetStage() const { return stage_; }
    const std::string& Name() const { return name_; }
    BotSocket& Socket() { return socket_; }

    // Asks for the account; one that exists already is fine.
    void Start(Shared& shared);
    // A login account's login, timed.
    void SendLogin(double now, Shared& shared);
    double LoginTook() const { return answeredAt_ - loginAt_; }
    double AnsweredAt() const { return answeredAt_; }
    // A received message; now is when its bytes were read (ms on the run's clock).
    void Handle(std::string_view message, double now, Shared& shared);
    // The connection closed or failed.
    void Lost(Shared& shared);

    // Walking: a step at the walking pace in a direction the map allows as far as the bot knows,
    // and a chat line now and then.
    double nextStep = 0, nextChat = 0;
    void Step(double now, Shared& shared);
    void Say(double now, Shared& shared);

    // Another client saw this bot's step arrive at (x, y): the latency when it is the step sent last.
    void StepSeen(int x, int y, double now, Shared& shared);

private:
    void Send(const MessageBuilder& message, Shared& shared);
    void Fail(Shared& shared, const std::string& text);
    void HandleSetup(const Fields& f, double now, Shared& shared);
    void HandlePlay(const Fields& f, double now, Shared& shared);
    enum class Ahead { Free, Edge, Blocked };
    Ahead Look(int dir, const Shared& shared) const;

    struct Spot {
        int map = 0, x = 0, y = 0;
        bool present = false;
    };
    // The step sent last, until its broadcast or its refusal.
    struct PendingStep {
        double at = 0;
        int x = 0, y = 0;
        bool open = false, seen = false;
    };

    Role role_;
    std::string name_;
    Stage stage_ = Stage::Registering;
    BotSocket socket_;
    int index_ = 0;
    int map_ = 0, x_ = 0, y_ = 0, dir_ = DirDown;
    bool gettingMap_ = false;
    int mapNumber_ = 0;  // of mapRec_; 0 none yet
    MapRec mapRec_;
    std::array<Spot, MaxPlayers + 1> players_{};
    std::array<Spot, MaxMapNpcs + 1> npcs_{};
    PendingStep pending_;
    int lines_ = 0;
    double loginAt_ = 0, answeredAt_ = 0;
};

}  // namespace orv::bot
