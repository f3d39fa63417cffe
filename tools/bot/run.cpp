// The bot's one thread: every connection on one poll loop, the players' timers, the report.
#include "run.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "bot.h"

namespace orv::bot {
namespace {

// The server lets at most 3 players from one address into the game (and makes at most 5 new accounts
// from one address at once); over loopback each group of this many players connects from its own
// 127.<subnet>.x.y.
constexpr int PlayersPerAddress = 3;

// Milliseconds since the first call: the static start is fixed then, so that call returns about 0.
// Every deadline in this runner uses this scale.
double Now()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Flushes after each line, so progress shows at once even when stdout is a pipe and therefore
// fully buffered.
void Say(const char* format, auto... values)
{
    std::printf(format, values...);
    std::fflush(stdout);
}

// IPv4 only, and the first address found is taken. On failure it fills `error` and returns
// nothing.
std::optional<sockaddr_in> Resolve(const std::string& host, int port, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); status != 0 || !found) {
        error = "cannot resolve " + host + ": " + ::gai_strerror(status);
        return std::nullopt;
    }
    // Copied out before the result list is freed on the next line.
    sockaddr_in address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);
    // Set here because the lookup was given no service, which leaves the port at zero.
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// Owns every bot, the Shared state passed to each bot call, and the optional TLS context. Go is
// its only public step.
class Runner {
public:
    explicit Runner(const Options& options) : options_(options)
    {
        // Settings the bots need are copied into shared_, which every Start, Handle, Step and Lost
        // call receives.
        shared_.password = options.password;
        shared_.stay = options.stay;
        shared_.connectAtLogin = options.tls;
        if (options.tls) {
            // A measuring tool: any key will do, so nothing is verified.
            tls_ = SSL_CTX_new(TLS_client_method());
            // Anything older than TLS 1.2 is refused.
            SSL_CTX_set_min_proto_version(tls_, TLS1_2_VERSION);
            SSL_CTX_set_verify(tls_, SSL_VERIFY_NONE, nullptr);
            // The rest of a write may be retried with more appended to it.
            SSL_CTX_set_mode(tls_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        }
    }
    // Clearing first destroys the bots before the TLS context they were connected with is freed.
    // Otherwise the members would be destroyed only after this body had already freed it.
    ~Runner()
    {
        bots_.clear();
        if (tls_) SSL_CTX_free(tls_);
    }
    // Not copyable: a copy would free the same SSL_CTX a second time.
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    int Go();

private:
    bool Connect();
    // Reads and handles what every connection has; waits at most until the deadline.
    void Poll(double deadline);
    void Walk(double now);
    bool SetupDone() const;
    int Count(Bot::Role role, Bot::Stage stage) const;
    bool BurstDone() const;
    void Report(double walked);

    // A reference, so the Options must outlive the Runner. Run builds the Runner as a temporary
    // inside the call, which keeps this true.
    const Options& options_;
    Shared shared_;
    std::vector<std::unique_ptr<Bot>> bots_;
    // Set once the walk begins. From then on Poll also wakes for the step and chat timers, and
    // Report may print the latencies split by the burst.
    bool walking_ = false;
    SSL_CTX* tls_ = nullptr;
};

// Makes every walker, then every login bot, and connects them in that order. Names are prefix plus
// number for walkers and prefix plus "L" plus number for login bots, e.g. bot1 and botL1. The
// first failure stops it and returns false; bots already started stay connected.
bool Runner::Connect()
{
    std::string error;
    const auto server = Resolve(options_.host, options_.port, error);
    if (!server) {
        shared_.Error(error);
        return false;
    }
    // Loopback means the top octet of the server address is 127.
    const bool loopback = (ntohl(server->sin_addr.s_addr) >> 24) == 127;
    for (int i = 1; i <= options_.players; ++i)
        bots_.push_back(std::make_unique<Bot>(Bot::Role::Walker, options_.prefix + std::to_string(i)));
    for (int i = 1; i <= options_.logins; ++i)
        bots_.push_back(std::make_unique<Bot>(Bot::Role::Login, options_.prefix + "L" + std::to_string(i)));
    for (std::size_t k = 0; k < bots_.size(); ++k) {
        std::optional<in_addr> source;
        if (loopback)
            source = in_addr{htonl((127u << 24) | (static_cast<std::uint32_t>(options_.subnet) << 16) |
                                   static_cast<std::uint32_t>(1 + k / PlayersPerAddress))};
        Bot& bot = *bots_[k];
        if (!bot.Socket().Connect(*server, source, error, tls_)) {
            shared_.Error(bot.Name() + ": " + error);
            return false;
        }
        // A bot starts only after its own connection succeeded.
        bot.Start(shared_);
    }
    return true;
}

int Runner::Count(Bot::Role role, Bot::Stage stage) const
{
    return static_cast<int>(std::count_if(bots_.begin(), bots_.end(),
        [&](const auto& bot) { return bot->GetRole() == role && bot->GetStage() == stage; }));
}

// Setup is over when no bot is still on its way: each one is in the game, registered or failed.
bool Runner::SetupDone() const
{
    return std::all_of(bots_.begin(), bots_.end(), [](const auto& bot) {
        const Bot::Stage stage = bot->GetStage();
        return stage == Bot::Stage::InGame || stage == Bot::Stage::Registered || stage == Bot::Stage::Failed;
    });
}

// The burst is answered once no bot is left in LoginSent.
bool Runner::BurstDone() const
{
    return std::none_of(bots_.begin(), bots_.end(), [](const auto& bot) { return bot->GetStage() == Bot::Stage::LoginSent; });
}

// Builds a fresh pollfd list on each call, with owners kept in the same order, so each revents
// maps back to its bot. Closed sockets are left out. POLLOUT is asked for only while a socket
// wants to write.
void Runner::Poll(double deadline)
{
    std::vector<pollfd> fds;
    std::vector<Bot*> owners;
    for (const auto& bot : bots_) {
        if (!bot->Socket().Open()) continue;
        fds.push_back(pollfd{bot->Socket().Fd(), static_cast<short>(POLLIN | (bot->Socket().WantsWrite() ? POLLOUT : 0)), 0});
        owners.push_back(bot.get());
    }
    // While walking, it wakes at the earliest step or chat time of any bot in the game, so Walk
    // runs on time.
    if (walking_)
        for (const auto& bot : bots_)
            if (bot->GetStage() == Bot::Stage::InGame) deadline = std::min({deadline, bot->nextStep, bot->nextChat});
    // Example: a wait of 1234.5 ms becomes 1 s and 234500000 ns. A deadline already passed gives
    // 0, so ppoll only checks the sockets.
    const double wait = std::max(0.0, deadline - Now());
    const timespec timeout{static_cast<time_t>(wait / 1000), static_cast<long>(std::fmod(wait, 1000.0) * 1e6)};
    // On a timeout or an error nothing is handled; the callers' loops check the time again.
    if (::ppoll(fds.data(), fds.size(), &timeout, nullptr) <= 0) return;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        Bot& bot = *owners[i];
        // Pending output is flushed before reading. A failed flush marks the bot lost.
        if (fds[i].revents & POLLOUT && !bot.Socket().Flush()) bot.Lost(shared_);
        // Skipped when there is nothing to read, or when the socket is no longer open after the
        // flush.
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)) || !bot.Socket().Open()) continue;
        // A false result, meaning the connection ended, is acted on only after the buffer is
        // drained, so messages already received still count.
        const bool open = bot.Socket().Receive();
        // One timestamp serves every message taken from this read.
        const double now = Now();
        // Takes each complete message until Next has none or a handler closes the socket. Empty
        // messages are passed over.
        while (bot.Socket().Open()) {
            const auto message = bot.Socket().Next();
            if (!message) break;
            if (!message->empty()) bot.Handle(*message, now, shared_);
        }
        if (!open) bot.Lost(shared_);
    }
}

// Runs the due step and chat for each bot in the game. A bot can do both in one call.
void Runner::Walk(double now)
{
    for (const auto& bot : bots_) {
        if (bot->GetStage() != Bot::Stage::InGame) continue;
        if (now >= bot->nextStep) bot->Step(now, shared_);
        if (now >= bot->nextChat) bot->Say(now, shared_);
    }
}

// Connects, waits up to setupSeconds for setup, then walks and runs the login burst, prints the
// report and returns the exit code.
int Runner::Go()
{
    const int walkers = options_.players;
    const bool connected = Connect();
    if (connected) {
        const double setupEnd = Now() + options_.setupSeconds * 1000;
        while (!SetupDone() && Now() < setupEnd) Poll(setupEnd);
        if (!SetupDone()) shared_.Error("setting up took longer than " + std::to_string(options_.setupSeconds) + " s");
    }
    const int inGame = Count(Bot::Role::Walker, Bot::Stage::InGame);
    // Stops early when connecting failed, or when walkers were asked for but none got in. A run
    // with logins only and no walkers goes on.
    if (!connected || (walkers && !inGame)) {
        // Nobody to walk: the report says why.
        for (const auto& bot : bots_) bot->Socket().Close();
        Report(0);
        return 1;
    }
    Say("walking: %d players in the game\n", inGame);

    const double start = Now();
    for (const auto& bot : bots_) {
        // Spread out, so the steps do not arrive at the server in one lump.
        bot->nextStep = start + shared_.Uniform(0, 400);
        bot->nextChat = start + shared_.Uniform(500, 5000);
    }
    walking_ = true;
    const double end = start + options_.seconds * 1000;
    // loginAfter when it is given; otherwise half the walk if there are walkers, else at once.
    // Example: 10 s with walkers gives 5 s.
    const double after = options_.loginAfter >= 0 ? options_.loginAfter : walkers ? options_.seconds / 2 : 0;
    // -1 means no burst, and then burstLimit is never used.
    const double burstAt = options_.logins ? start + after * 1000 : -1;
    const double burstLimit = burstAt + options_.setupSeconds * 1000;
    // With logins, shared_ is told to keep latencies during the burst apart from those without it;
    // Report prints both.
    shared_.splitByBurst = options_.logins > 0;
    // With no logins the burst counts as over from the start, so only the walk's end matters.
    bool burstOver = !options_.logins;
    // Without walkers only the login burst is measured: the run ends with it.
    const auto finished = [&](double now) { return (!walkers || now >= end) && burstOver; };
    while (!finished(Now())) {
        // Without walkers the loop wakes at least once a second to check the burst.
        double deadline = walkers ? end : Now() + 1000;
        // Until the burst has fired, it wakes exactly at burstAt.
        if (burstAt >= 0 && shared_.burstStart < 0) deadline = std::min(deadline, burstAt);
        Poll(deadline);
        const double now = Now();
        Walk(now);
        // Fires once: setting burstStart keeps later passes out of this branch. Only bots still
        // Registered are sent a login.
        if (burstAt >= 0 && shared_.burstStart < 0 && now >= burstAt) {
            shared_.burstStart = now;
            int sent = 0;
            for (const auto& bot : bots_)
                if (bot->GetStage() == Bot::Stage::Registered) bot->SendLogin(now, shared_), ++sent;
            Say("login burst: %d sent\n", sent);
        }
        // Over when every login is answered or burstLimit has passed. A timeout adds an error.
        if (shared_.burstStart >= 0 && !burstOver && (BurstDone() || now >= burstLimit)) {
            burstOver = true;
            shared_.burstEnd = now;
            if (!BurstDone()) shared_.Error("the logins took longer than " + std::to_string(options_.setupSeconds) + " s");
            Say("login burst: over\n");
        }
    }
    // Measured to the actual end, which can be later than `end` while the burst was still running.
    const double walked = (Now() - start) / 1000;
    Say("walked\n");
    for (const auto& bot : bots_) bot->Socket().Close();
    Report(walked);
    const Figures& f = shared_.figures;
    // inGame was counted when setup ended, so a walker that drops later shows up as a disconnect,
    // not here.
    return f.disconnects || f.errors || inGame < walkers ? 1 : 0;
}

void Runner::Report(double walked)
{
    Figures& f = shared_.figures;
    // Counted from the non-null entries of shared_.byIndex, not from the bots' stages.
    Say("players in the game: %d of %d\n", static_cast<int>(std::count_if(shared_.byIndex.begin(), shared_.byIndex.end(),
                                               [](const Bot* b) { return b != nullptr; })),
        options_.players);
    Say("seconds walked: %.1f\n", walked);
    Say("moves sent: %ld (refused %ld; skipped, boxed in: %ld; map changes: %ld)\n", f.movesSent, f.movesRefused,
        f.boxedIn, f.mapChanges);
    Say("playermove broadcasts received: %ld (not matched to a step: %ld)\n", f.moveBroadcasts, f.unmatchedBroadcasts);
    Say("chat lines sent: %ld, received: %ld\n", f.chatSent, f.chatReceived);
    Say("messages received: %ld\n", f.messages);
    Say("latency to the first other client: %s\n", f.first.Summary().c_str());
    Say("latency to every other client: %s\n", f.every.Summary().c_str());
    // Logins were asked for, but the burst never fired.
    if (options_.logins && shared_.burstStart < 0) Say("logins: 0 of %d, not started\n", options_.logins);
    if (options_.logins && shared_.burstStart >= 0) {
        // Only login bots that reached LoggedIn count. The burst's length runs to the latest
        // answer. Example: 50 answers, the last 2500 ms after burstStart, gives 2.50 s and 20.0 a
        // second. With none answered the length is 0 and the rate prints as 0.0.
        Latencies took;
        double last = shared_.burstStart;
        int answered = 0;
        for (const auto& bot : bots_) {
            if (bot->GetRole() != Bot::Role::Login || bot->GetStage() != Bot::Stage::LoggedIn) continue;
            took.Add(bot->LoginTook());
            last = std::max(last, bot->AnsweredAt());
            ++answered;
        }
        const double seconds = (last - shared_.burstStart) / 1000;
        Say("logins: %d of %d in %.2f s, %.1f a second; each took %s\n", answered, options_.logins, seconds,
            seconds > 0 ? answered / seconds : 0.0, took.Summary().c_str());
        // The split latencies are printed only when there were walkers and the walk began.
        if (walking_ && options_.players) {
            Say("latency during the logins, first other client: %s\n", f.firstDuring.Summary().c_str());
            Say("latency during the logins, every other client: %s\n", f.everyDuring.Summary().c_str());
            Say("latency without logins, first other client: %s\n", f.firstWithout.Summary().c_str());
            Say("latency without logins, every other client: %s\n", f.everyWithout.Summary().c_str());
        }
    }
    Say("disconnects: %d\n", f.disconnects);
    Say("errors: %d\n", f.errors);
    // The error texts go to stderr after the summary, one per line.
    for (const std::string& text : f.errorTexts) std::fprintf(stderr, "orvane-bot: %s\n", text.c_str());
}

}  // namespace

// The temporary Runner lives until Go returns, so its reference to `options` stays valid.
int Run(const Options& options) { return Runner(options).Go(); }

}  // namespace orv::bot
