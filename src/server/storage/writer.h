// The world's writer: the changes the game makes to its stored world (characters, maps,
// definitions, the message of the day, the audit trail) leave the game's thread. The game calls the
// Storage interface as before; a write joins the open group, and Seal hands the group to a thread
// of its own with its own SQLite connection. That thread stores everything handed to it since its
// last commit in one transaction and one flush, so a slow disk costs one flush per turn of the
// writer, not one per change, and never stops the world. Replies that announce a stored change wait
// for the commit of their group's ticket (see Connections::Release and docs/server.md).
//
// Reads the game needs at once go to the game thread's own connection (in WAL mode they never wait
// for the writer's flush); a read that must see every earlier write runs as a job behind them
// (Ask). When storing fails the writer stops: nothing more is taken and every later write throws.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/sqlite_storage.h"

namespace orv::server {

class WorldWriter : public Storage {
public:
    // `reads`: the game thread's own connection, for reads and for the calls passed on unchanged.
    // `writes`: the writer thread's connection, used by that thread alone from now on. At most
    // maxQueued groups and jobs wait; past that the game's thread waits for room (the budgets of
    // the storing requests keep strangers from getting there).
    WorldWriter(Storage& reads, std::unique_ptr<SqliteStorage> writes, std::size_t maxQueued = 1024);
    ~WorldWriter() override;  // drains what was handed over, then ends the thread

    // Called on the writer's thread each time a commit, a job or a failure is done: the owner posts
    // a call of Collect to its own thread. Empty: nobody is told.
    void OnDone(std::function<void()> wake);
    // What a batch stored that its replies announce: the ticket that Collect reports once it is
    // committed (0: nothing announced, only positions and regeneration), the characters saved, and
    // whether something every player is told of was saved (a map, a definition, the message of the day).
    struct Sealed {
        std::uint64_t ticket = 0;
        bool everyone = false;
        std::vector<long long> characters;
    };
    // Hands the open group (and with it every write since the last Seal) to the writer.
    Sealed Seal();
    // Runs `job` on the writer's thread, with its connection, behind everything handed over so far
    // and in the same commit as what waits with it; then, once that is committed, `done` on the
    // game's thread, from Collect. A job that throws is a failure of the storage.
    void Ask(std::function<void(Storage&)> job, std::function<void()> done);

    struct Progress {
        std::uint64_t committed = 0;        // every ticket up to this one is stored
        std::vector<double> commitSeconds;  // each commit since the last Collect, for monitoring
        std::optional<std::string> failure; // the cause, reported once
    };
    // On the game's thread: runs the `done` of finished jobs and reports the progress.
    Progress Collect();
    // Waits until everything handed over is stored, or storing failed (a clean stop).
    void Drain();
    // Groups and jobs handed over and not yet done (a metric).
    std::size_t Queued() const;
    bool Failed() const { return failed_; }
    // The game thread's own connection, given at construction.
    Storage& Reads() { return reads_; }

    bool DeleteAccount(long long accountId) override;
    void KeepAccount(long long accountId, std::string_view name) override;

    std::vector<Character> Characters(long long accountId) override;
    AddResult AddCharacter(long long accountId, Character& character) override;
    bool DeleteCharacter(long long accountId, int slot) override;
    void SavePosition(const Character& character) override;
    void SaveCharacter(const Character& character) override;
    void SaveCharacters(const std::vector<const Character*>& characters) override;

    bool HasWorld() override;
    void StoreWorld(const World& world) override;
    World LoadWorld() override;
    void SaveMap(int number, const MapRec& map) override;

    std::optional<Account> AccountOfCharacter(std::string_view characterName) override;
    void SaveItem(int number, const ItemRec& item) override;
    void SaveNpc(int number, const NpcRec& npc) override;
    void SaveShop(int number, const ShopRec& shop) override;
    void SaveSpell(int number, const SpellRec& spell) override;
    std::string Motd() override;
    void SetMotd(std::string_view text) override;
    void AddAudit(const AuditEntry& entry) override;
    std::vector<AuditEntry> Audit(int count) override;

private:
    using Change = std::function<void(SqliteStorage&)>;
    struct Work {
        std::vector<Change> changes;
        std::uint64_t ticket = 0;
        bool flush = false;  // holds a change a reply announces: its commit reaches the disk
        std::function<void(Storage&)> job;
        std::function<void()> done;
    };
    enum class Told { Nobody, Owner, Everyone };
    // A write of the game's thread into the open group; throws once storing has failed.
    void Add(Change change, Told told, long long character = 0);
    void Handover();
    void Enqueue(Work work);
    void Run();

    Storage& reads_;
    std::unique_ptr<SqliteStorage> writes_;
    const std::size_t maxQueued_;

    // The game's thread only.
    Work open_;
    std::uint64_t nextTicket_ = 1;
    Sealed announced_;  // since the last Seal: the last announcing ticket handed over, and who
    std::optional<std::string> motd_;

    mutable std::mutex mutex_;
    std::condition_variable work_;  // something for the writer to do, or the end
    std::condition_variable room_;  // the queue got shorter, or the writer is idle
    std::deque<Work> queue_;
    bool busy_ = false;  // the writer is storing something it took from the queue
    bool stop_ = false;
    std::function<void()> wake_;
    std::uint64_t committed_ = 0;
    std::vector<std::function<void()>> finished_;
    std::vector<double> seconds_;
    std::optional<std::string> failure_;
    bool failureTold_ = false;
    std::atomic<bool> failed_{false};
    std::thread thread_;
};

}  // namespace orv::server
