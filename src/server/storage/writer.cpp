// The world's writer: the open group on the game's thread, the queue, and the writer's thread.
#include "server/storage/writer.h"

#include <chrono>
#include <exception>
#include <iterator>
#include <utility>

namespace orv::server {
namespace {

constexpr const char* Stopped = "the database takes no more changes after a failure to store";

}  // namespace

WorldWriter::WorldWriter(Storage& reads, std::unique_ptr<SqliteStorage> writes, std::size_t maxQueued)
    : reads_(reads), writes_(std::move(writes)), maxQueued_(std::max<std::size_t>(maxQueued, 1))
{
    thread_ = std::thread([this] { Run(); });
}

WorldWriter::~WorldWriter()
{
    Drain();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        wake_ = nullptr;
    }
    work_.notify_all();
    thread_.join();
}

void WorldWriter::OnDone(std::function<void()> wake)
{
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

void WorldWriter::Add(Change change, Told told, long long character)
{
    if (failed_) throw StorageError(Stopped);
    open_.changes.push_back(std::move(change));
    open_.flush = open_.flush || told != Told::Nobody;
    if (told == Told::Everyone) announced_.everyone = true;
    if (told == Told::Owner && character) announced_.characters.push_back(character);
}

void WorldWriter::Handover()
{
    if (open_.changes.empty()) return;
    Work group = std::move(open_);
    open_ = Work{};
    group.ticket = nextTicket_++;
    if (group.flush) announced_.ticket = group.ticket;
    Enqueue(std::move(group));
}

WorldWriter::Sealed WorldWriter::Seal()
{
    Handover();
    Sealed sealed = std::move(announced_);
    announced_ = Sealed{};
    if (!sealed.ticket) return Sealed{};
    return sealed;
}

void WorldWriter::Ask(std::function<void(Storage&)> job, std::function<void()> done)
{
    if (failed_) throw StorageError(Stopped);
    Handover();
    Work work;
    work.job = std::move(job);
    work.done = std::move(done);
    Enqueue(std::move(work));
}

void WorldWriter::Enqueue(Work work)
{
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return failed_ || queue_.size() < maxQueued_; });
    // After a failure the work is dropped: its ticket never commits, so what it announced is never
    // sent.
    if (failed_) return;
    queue_.push_back(std::move(work));
    work_.notify_one();
}

void WorldWriter::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;
        // Everything waiting goes into one commit, jobs too, in the order it was handed over.
        std::vector<Work> run(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
        queue_.clear();
        busy_ = true;
        room_.notify_all();
        lock.unlock();

        std::optional<std::string> error;
        const auto start = std::chrono::steady_clock::now();
        try {
            bool flush = false;
            for (const Work& work : run) flush = flush || work.flush || work.job;
            writes_->Group(
                [&] {
                    for (Work& work : run) {
                        if (work.job) work.job(*writes_);
                        for (Change& change : work.changes) change(*writes_);
                    }
                },
                flush);
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "unknown error";
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        lock.lock();
        busy_ = false;
        if (error) {
            failure_ = *error;
            failed_ = true;
            queue_.clear();
        } else {
            for (Work& work : run) {
                if (work.job) finished_.push_back(std::move(work.done));
                if (work.ticket) committed_ = work.ticket;
            }
            seconds_.push_back(seconds);
        }
        room_.notify_all();
        // Under the lock, so that the owner can take the callback back before it goes away.
        if (wake_) wake_();
    }
}

WorldWriter::Progress WorldWriter::Collect()
{
    Progress progress;
    std::vector<std::function<void()>> finished;
    {
        std::lock_guard lock(mutex_);
        finished.swap(finished_);
        progress.commitSeconds.swap(seconds_);
        progress.committed = committed_;
        if (failure_ && !failureTold_) {
            failureTold_ = true;
            progress.failure = failure_;
        }
    }
    for (auto& done : finished)
        if (done) done();
    return progress;
}

void WorldWriter::Drain()
{
    Handover();
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return failed_ || (queue_.empty() && !busy_); });
}

std::size_t WorldWriter::Queued() const
{
    std::lock_guard lock(mutex_);
    return queue_.size() + (busy_ ? 1 : 0);
}

// The world's row of an account (its characters refer to it): written, on the game thread's
// connection, only when it is missing or renamed (a shared account's first login here), before
// any character of it can be handed to the writer.
void WorldWriter::KeepAccount(long long accountId, std::string_view name) { reads_.KeepAccount(accountId, name); }
bool WorldWriter::DeleteAccount(long long accountId)
{
    // Its characters go with it: every save of them handed over comes first.
    Drain();
    if (failed_) throw StorageError(Stopped);
    return reads_.DeleteAccount(accountId);
}
std::optional<Account> WorldWriter::AccountOfCharacter(std::string_view name) { return reads_.AccountOfCharacter(name); }

// Reads of the game thread's connection: what is committed (never a change not yet stored).
std::vector<Character> WorldWriter::Characters(long long accountId) { return reads_.Characters(accountId); }
bool WorldWriter::HasWorld() { return reads_.HasWorld(); }
World WorldWriter::LoadWorld() { return reads_.LoadWorld(); }
std::vector<AuditEntry> WorldWriter::Audit(int count) { return reads_.Audit(count); }
std::string WorldWriter::Motd()
{
    if (!motd_) motd_ = reads_.Motd();
    return *motd_;
}

// Changes whose answer the caller waits for: behind everything handed over, on the caller's thread.
// The requests use Ask instead; these serve the tools and tests.
AddResult WorldWriter::AddCharacter(long long accountId, Character& character)
{
    Drain();
    if (failed_) throw StorageError(Stopped);
    return reads_.AddCharacter(accountId, character);
}
bool WorldWriter::DeleteCharacter(long long accountId, int slot)
{
    Drain();
    if (failed_) throw StorageError(Stopped);
    return reads_.DeleteCharacter(accountId, slot);
}
void WorldWriter::StoreWorld(const World& world)
{
    Drain();
    if (failed_) throw StorageError(Stopped);
    reads_.StoreWorld(world);
}

// The writes of play and of the editors: copies into the open group.
void WorldWriter::SavePosition(const Character& character)
{
    Add([c = character](SqliteStorage& s) { s.SavePosition(c); }, Told::Nobody);
}
void WorldWriter::SaveCharacter(const Character& character)
{
    Add([c = character](SqliteStorage& s) { s.SaveCharacter(c); }, Told::Owner, character.id);
}
void WorldWriter::SaveCharacters(const std::vector<const Character*>& characters)
{
    if (characters.empty()) return;
    std::vector<Character> copies;
    copies.reserve(characters.size());
    for (const Character* c : characters) copies.push_back(*c);
    // The tick's regeneration: shown as it happens, not announced as kept (a power cut may take a
    // few points of it back, never anything a player was told of as done).
    Add([copies = std::move(copies)](SqliteStorage& s) {
        for (const Character& c : copies) s.SaveCharacter(c);
    }, Told::Nobody);
}
void WorldWriter::SaveMap(int number, const MapRec& map)
{
    Add([number, map](SqliteStorage& s) { s.SaveMap(number, map); }, Told::Everyone);
}
void WorldWriter::SaveItem(int number, const ItemRec& item)
{
    Add([number, item](SqliteStorage& s) { s.SaveItem(number, item); }, Told::Everyone);
}
void WorldWriter::SaveNpc(int number, const NpcRec& npc)
{
    Add([number, npc](SqliteStorage& s) { s.SaveNpc(number, npc); }, Told::Everyone);
}
void WorldWriter::SaveShop(int number, const ShopRec& shop)
{
    Add([number, shop](SqliteStorage& s) { s.SaveShop(number, shop); }, Told::Everyone);
}
void WorldWriter::SaveSpell(int number, const SpellRec& spell)
{
    Add([number, spell](SqliteStorage& s) { s.SaveSpell(number, spell); }, Told::Everyone);
}
void WorldWriter::SetMotd(std::string_view text)
{
    Add([text = std::string(text)](SqliteStorage& s) { s.SetMotd(text); }, Told::Everyone);
    motd_ = std::string(text);
}
void WorldWriter::AddAudit(const AuditEntry& entry)
{
    // An administrative change is often told to others too (a kick, a ban, a warp).
    Add([entry](SqliteStorage& s) { s.AddAudit(entry); }, Told::Everyone);
}

}  // namespace orv::server
