// Password hashes (Argon2id through libsodium) computed off the game's thread.
#pragma once

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <optional>
#include <string>

namespace orv::server {

// The cost of a new hash. Interactive: libsodium's interactive limits (about a tenth of a second
// and 64 MiB here). Minimal: the lowest limits libsodium allows, for tests only.
enum class HashCost { Interactive, Minimal };

// Initialises libsodium; false when it cannot (the server must then not start).
bool InitPasswords();

// Runs on any thread. No value when hashing failed (out of memory).
std::optional<std::string> HashPassword(const std::string& password, HashCost cost);
bool VerifyPassword(const std::string& hash, const std::string& password);

// Hashes and verifies on worker threads; each answer runs later on the thread of `receiver`
// (the game's thread), through its event queue. The receiver owns the worker.
class PasswordWorker {
public:
    PasswordWorker(QObject* receiver, HashCost cost);
    ~PasswordWorker();  // waits for the work under way

    void Hash(std::string password, std::function<void(std::optional<std::string> hash)> done);
    void Verify(std::string hash, std::string password, std::function<void(bool matches)> done);
    // At a stop: the checks not yet started are dropped (their answers never come); those under
    // way finish.
    void DropQueued() { pool_.clear(); }

private:
    QObject* receiver_;
    HashCost cost_;
    QThreadPool pool_;
};

}  // namespace orv::server
