// The game server's parts put together: sessions, the world's tick, the way to the request table.
#include "server/app/server.h"

#include <QThread>

#include <algorithm>
#include <chrono>

#include "server/requests/requests.h"
#include "server/storage/sqlite_storage.h"
#include "server/world/play_replies.h"
#include "server/world/replies.h"

namespace orv::server {
namespace {

HashLimits HashLimitsOf(const ServerLimits& limits)
{
    return {limits.hashThreads > 0 ? limits.hashThreads : std::clamp(QThread::idealThreadCount(), 1, 4),
        limits.maxHashJobs, limits.maxHashJobsPerAddress};
}

// By default the accounts are the world's own, in its file, through a connection of the worker's.
std::function<std::unique_ptr<AccountStore>()> AccountsOpener(Storage& storage, const ServerOptions& options)
{
    if (options.openAccounts) return options.openAccounts;
    // Behind the world's writer, the file is that of its connection for reads.
    const auto* file = dynamic_cast<SqliteStorage*>(options.writer ? &options.writer->Reads() : &storage);
    if (!file) throw StorageError("no account store given, and the world's storage is not a file");
    return [path = file->Path()]() -> std::unique_ptr<AccountStore> { return std::make_unique<SqliteStorage>(path); };
}

}  // namespace

Server::Server(Storage& storage, World world, const ServerOptions& options)
    : storage_(storage),
      world_(storage, std::move(world),
          options.seed ? options.seed : static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())),
      connections_(*this, options.limits, [this] { return world_.Now(); }),
      passwords_(this, options.hashCost, HashLimitsOf(options.limits)),
      accountThrottle_(options.limits.freeAttemptsPerAccount, options.limits.maxAttemptEntries),
      addressThrottle_(options.limits.freeAttemptsPerAddress, options.limits.maxAttemptEntries),
      newAccounts_(options.limits.maxAttemptEntries),
      worldName_(options.worldName),
      accounts_(std::make_unique<AccountCalls>(this, AccountsOpener(storage, options), options.accountsTimeout)),
      logins_(options.limits.maxAttemptEntries),
      sessions_(connections_, world_)
{
    connections_.UseTls(options.tls);
    connect(&tick_, &QTimer::timeout, this, [this] {
        const auto start = std::chrono::steady_clock::now();
        connections_.Batch([this] {
            try {
                world_.Tick();
            } catch (const StorageError& error) {
                Log(std::string("storage failed during the world's tick: ") + error.what());
            }
        });
        stats_.tick.Observe(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    });
    tick_.setTimerType(Qt::PreciseTimer);  // a coarse timer fires up to 5 % early; the world allows a little, not that
    if (options.tick) tick_.start(500);
    connect(&watch_, &QTimer::timeout, this, [this] { CheckMapAnswers(); });
    watch_.start(static_cast<int>(std::clamp<Millis>(options.limits.mapAnswerTimeout / 4, 10, 1000)));
    storingPerTick_ = options.storingPerTick;
    if (options.writer) {
        writer_ = options.writer;
        // Held with a batch's commit: the requester's output, and that of the players whose
        // characters it stored; everyone's when it stored a map, a definition, the message of the
        // day or an audited change. Others on the map are not held behind another player's commit.
        connections_.SetSeal([this]() -> HeldBatch {
            WorldWriter::Sealed sealed = writer_->Seal();
            if (!sealed.ticket || sealed.everyone) return {sealed.ticket, nullptr};
            return {sealed.ticket, [this, ids = std::move(sealed.characters)](const Connection& connection) {
                const Session& c = Session::Of(connection);
                const Player* p = c.state == SessionState::InGame ? world_.At(c.playerIndex) : nullptr;
                return p && std::find(ids.begin(), ids.end(), p->character.id) != ids.end();
            }};
        });
        // Called on the writer's thread: only posts.
        writer_->OnDone([this] { QMetaObject::invokeMethod(this, [this] { Collected(); }, Qt::QueuedConnection); });
    }
}

Server::~Server()
{
    if (writer_) writer_->OnDone(nullptr);
}

void Server::Collected()
{
    connections_.Batch([this] {
        WorldWriter::Progress progress = writer_->Collect();
        for (const double seconds : progress.commitSeconds) stats_.commit.Observe(seconds);
        connections_.Release(progress.committed);
        if (progress.failure) Failed(*progress.failure);
    });
}

void Server::Failed(const std::string& cause)
{
    if (storageFailed_) return;
    storageFailed_ = true;
    // Nothing of the failed commit, nor anything after it, was stored: what announced it is never
    // sent. Everything told before is on the disk.
    connections_.DropHeld();
    LogEvent("error", "storage failed: the server stops taking changes and ends",
        {{"cause", cause}, {"players", std::to_string(world_.PlayerCount())}});
    if (onStorageFailure_)
        onStorageFailure_();
    else
        Shutdown([] {});
}

bool Server::MayStore(Session& c)
{
    const Millis now = Now();
    if (!c.connection.changes.Take(now)) return false;
    if (now - storingSince_ >= 500) {
        storingSince_ = now;
        storingTaken_ = 0;
    }
    if (storingTaken_ >= storingPerTick_) return false;
    ++storingTaken_;
    return true;
}

bool Server::Listen(const QHostAddress& address, quint16 port, std::string& error)
{
    return connections_.Listen(address, port, error);
}

std::string Server::NoticeText(Notice notice)
{
    switch (notice) {
    case Notice::ServerFull: return AlertMsg("The server is full. Please try again in a few minutes.");
    case Notice::PlaceGiven:
        return AlertMsg("The server is full and your place was given to a newcomer. Please log in again.");
    case Notice::IdleInGame:
        return AlertMsg("You were logged out after " + Duration(limits().inGameIdleTimeout) + " without a move.");
    // A client that came in the wrong way: the encrypted one is told in plain text, so it can
    // tell a plain server from a dead one at once.
    case Notice::OnlyEncrypted: return AlertMsg("This server accepts only encrypted connections. Please update your game.");
    case Notice::NoEncryption: return AlertMsg("This server does not accept encrypted connections.");
    }
    return {};
}

void Server::Request(Connection& c, std::string_view message)
{
    ++stats_.requests;
    Dispatch(*this, Session::Of(c), message);
}

void Server::Shutdown(std::function<void()> stopped)
{
    if (stopping_) return;
    stopping_ = true;
    tick_.stop();
    connections_.StopListening();
    const int checks = passwords_.Jobs();
    passwords_.DropQueued();
    const int dropped = checks - passwords_.Jobs();  // the running ones finish
    const int players = world_.PlayerCount();
    int menus = 0;
    sessions_.ForEach([&](Session& c) {
        if (c.Closing()) return;
        if (storageFailed_) {
            // Whatever the player was told before is stored; the last moments may not be.
            menus += c.state != SessionState::InGame;
            const char* text = "The server could not save the game and is stopping. Anything not yet confirmed was not kept.";
            if (c.state == SessionState::InGame) c.Send(ChatLine("broadcastmsg", text, ColorRed));
            c.Send(AlertMsg(text));
        } else if (c.state == SessionState::InGame) {
            // The chat line stays in the log; the alert is what a client shows as the reason it
            // is back on the menus.
            const char* text = "The server is shutting down. Your progress is saved.";
            c.Send(ChatLine("broadcastmsg", text, ColorAqua));
            c.Send(AlertMsg(text));
        } else {
            ++menus;
            c.Send(AlertMsg("The server is shutting down. Please try again later."));
        }
        Close(c, "the server is stopping");
    });
    LogEvent("info", "stopping",
        {{"players", std::to_string(players)}, {"menus", std::to_string(menus)},
            {"password_checks_dropped", std::to_string(dropped)}});
    // The closes and the flushes happen on the next turns of the event loop; the last bytes leave
    // through Qt's buffers. A client that takes nothing is not waited for past the deadline.
    auto* wait = new QTimer(this);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    connect(wait, &QTimer::timeout, this, [this, wait, deadline, stopped = std::move(stopped)] {
        if ((connections_.Open() > 0 || connections_.Draining()) && std::chrono::steady_clock::now() < deadline) return;
        wait->stop();
        wait->deleteLater();
        // Everything handed to the writer reaches the disk before the end.
        if (writer_) writer_->Drain();
        stopped();
    });
    wait->start(10);
}

RateBucket& Server::AddressLogins(const std::string& source)
{
    const ServerLimits& l = limits();
    return logins_.Touch("address " + source, RateBucket(l.loginBurstPerAddress, l.loginsPerHourPerAddress / 3600));
}

RateBucket& Server::AccountLogins(const std::string& name)
{
    const ServerLimits& l = limits();
    return logins_.Touch("account " + FoldCase(name), RateBucket(l.loginBurstPerAccount, l.loginsPerHourPerAccount / 3600));
}

void Server::CheckMapAnswers()
{
    const Millis limit = connections_.Limits().mapAnswerTimeout;
    for (const int index : world_.UnansweredMaps(Now() - limit)) {
        const Player* p = world_.At(index);
        auto* c = p ? dynamic_cast<Session*>(p->peer) : nullptr;
        if (c) Close(*c, "timed out: no answer to the offer of a map within " + Duration(limit));
    }
}

}  // namespace orv::server
