// libFuzzer target for the server's request path: the bytes a logged-in client sends, cut by the
// server's own framing and run through its dispatcher and handlers, in-process on a fresh copy of
// a small database. The first byte sets the scene: bit 0 in the game (else on the character
// screens), bits 1-3 the account's access level (modulo 5), bit 4 a start in the shop, bit 5 a
// database that refuses every write from then on (a full or read-only disk). Another
// player stands in the game beside it, so whispers, parties, warps and kicks have someone to reach.
// ORVANE_FUZZ_LOG=1 prints the server's log of each input.
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QTcpSocket>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "protocol/wire.h"
#include "server/content/world_loader.h"
#include "server/net/passwords.h"
#include "server/app/server.h"
#include "server/rules/character_rules.h"
#include "server/storage/sqlite_storage.h"

namespace {

using namespace orv;
using namespace orv::server;

// A connected socket without a network: it hands the server the bytes it is given and swallows
// what the server writes.
class FuzzSocket final : public QTcpSocket {
public:
    explicit FuzzSocket(const char* address)
    {
        setPeerAddress(QHostAddress(QString::fromLatin1(address)));
        setSocketState(ConnectedState);
        setOpenMode(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    void Give(std::string_view bytes) { incoming_.append(bytes); }
    qint64 bytesAvailable() const override { return static_cast<qint64>(incoming_.size() - taken_); }
    qint64 bytesToWrite() const override { return 0; }
    void disconnectFromHost() override
    {
        if (state() == UnconnectedState) return;
        setSocketState(UnconnectedState);
        setOpenMode(QIODevice::NotOpen);
        emit disconnected();
    }
    std::size_t written = 0;

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const std::size_t n = std::min(static_cast<std::size_t>(max), incoming_.size() - taken_);
        std::copy_n(incoming_.data() + taken_, n, data);
        taken_ += n;
        return static_cast<qint64>(n);
    }
    qint64 writeData(const char*, qint64 size) override
    {
        written += static_cast<std::size_t>(size);
        return size;
    }

private:
    std::string incoming_;
    std::size_t taken_ = 0;
};

void Quiet(const std::string&) {}
void Loud(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

constexpr const char* FuzzAccount = "Fuzz";
constexpr const char* OtherAccount = "Other";
constexpr int ShopMap = 2;

// Made once: the database every input starts from (as bytes), and the world it holds. Its
// scratch folder goes at exit.
struct Template {
    ~Template()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::string dbBytes;
    World world;
};

Character Equipped(const World& world, const char* name, int map)
{
    Character c = NewCharacter(world, name, 0, SexMale, 1);
    c.map = static_cast<Integer>(map);
    // Something of every kind in the bag, so using, dropping, wearing and repairing have work.
    int slot = 2;
    for (int n = 1; n <= MaxItems && slot <= 12; ++n) {
        const ItemRec& item = world.items[n];
        if (item.Name.IsBlank() || item.Type == ItemTypeCurrency) continue;
        c.inv[slot++] = InvSlotRec{static_cast<Byte>(n), 1, static_cast<Integer>(item.Data1 > 1 ? item.Data1 / 2 : 0)};
    }
    for (int n = 1, spell = 1; n <= MaxSpells && spell <= 4; ++n)
        if (!world.spells[n].Name.IsBlank()) c.spells[spell++] = static_cast<Byte>(n);
    c.points = 5;
    return c;
}

const Template& Setup()
{
    static const Template made = [] {
        Template t;
        InitPasswords();
        // ORVANE_FUZZ_LOG=1 shows the server's log, to see what an input does.
        SetLogSink(std::getenv("ORVANE_FUZZ_LOG") ? Loud : Quiet);
        const char* shm = "/dev/shm";
        const std::filesystem::path base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        t.folder = (base / ("orvane-server-fuzz-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(t.folder);
        const std::string path = t.folder + "/template.db";
        {
            SqliteStorage storage(path);
            const WorldLoad load = LoadWorld(DefaultWorld());
            storage.StoreWorld(load.world);
            t.world = storage.LoadWorld();
            const std::string hash = HashPassword("pw", HashCost::Minimal).value_or("");
            for (const char* account : {FuzzAccount, OtherAccount}) storage.AddAccount(account, hash);
            Character fuzzer = Equipped(t.world, "Fuzzer", 1);
            Character inShop = Equipped(t.world, "Shopper", ShopMap);
            inShop.slot = 2;
            Character other = Equipped(t.world, "Friend", 1);
            storage.AddCharacter(storage.FindAccount(FuzzAccount)->id, fuzzer);
            storage.AddCharacter(storage.FindAccount(FuzzAccount)->id, inShop);
            storage.AddCharacter(storage.FindAccount(OtherAccount)->id, other);
        }
        std::ifstream in(path, std::ios::binary);
        t.dbBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return t;
    }();
    return made;
}

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "server_request_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

long long fakeNow = 0;

// Waits for the password checks of the connection, whose answers come through the event queue.
void Settle(Server& server, std::uint64_t id)
{
    for (int k = 0; k < 10000; ++k) {
        const Session* c = server.Find(id);
        if (!c || !c->busy) break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
}

void Feed(Server& server, std::uint64_t id, FuzzSocket& socket, std::string_view bytes)
{
    socket.Give(bytes);
    server.Pump(id);
    Settle(server, id);
}

std::uint64_t Enter(Server& server, SqliteStorage& storage, const char* address, const char* account, int access, int slot,
    bool inGame, FuzzSocket*& socket)
{
    socket = new FuzzSocket(address);
    const std::uint64_t id = server.Adopt(socket);
    Session* c = server.Find(id);
    auto record = storage.FindAccount(account);
    if (!c || !record) return 0;
    // Privileged requests read the level from the database: it is stored there too.
    record->access = access;
    storage.SetAccess(account, access);
    server.StartSession(*c, *record);
    if (inGame) {
        Feed(server, id, *socket, (MessageBuilder("usechar") << slot).Finish());
        Feed(server, id, *socket, (MessageBuilder("needmap") << "yes").Finish());
    }
    return id;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    App();
    const Template& t = Setup();
    const bool inGame = data[0] & 1;
    const int access = ((data[0] >> 1) & 7) % 5;
    const int slot = (data[0] & 16) ? 2 : 1;
    const bool refuseWrites = data[0] & 32;
    const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string path = t.folder + "/input.db";
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(t.dbBytes.data(), static_cast<std::streamsize>(t.dbBytes.size()));
    }
    SqliteStorage storage(path);
    ServerOptions options;
    options.hashCost = HashCost::Minimal;
    options.seed = 1;
    options.tick = false;
    options.limits.messageBurst = 1e9;  // every message of the input is handled now, not later
    // The sweep runs on a real timer: no time-out may depend on when it happens to fire.
    options.limits.loginTimeout = options.limits.requestTimeout = Millis{1} << 50;
    options.limits.characterScreenTimeout = options.limits.mapAnswerTimeout = Millis{1} << 50;
    fakeNow = 1'000'000;
    {
        Server server(storage, t.world, options);
        server.world().SetClock([] { return fakeNow; });
        FuzzSocket* otherSocket = nullptr;
        FuzzSocket* socket = nullptr;
        Enter(server, storage, "127.0.0.2", OtherAccount, 0, 1, true, otherSocket);
        const std::uint64_t id = Enter(server, storage, "127.0.0.1", FuzzAccount, access, slot, inGame, socket);
        if (!id) return 0;
        if (refuseWrites) storage.RefuseWrites();

        // One message at a time, so the clock moves between them and the world ticks now and then;
        // the server's framer still sees every byte, including an unfinished request at the end.
        int count = 0;
        std::size_t start = 0;
        while (start < stream.size() && server.Find(id)) {
            std::size_t end = stream.find(static_cast<char>(MessageTerminator), start);
            end = end == std::string_view::npos ? stream.size() : end + 1;
            Feed(server, id, *socket, stream.substr(start, end - start));
            start = end;
            fakeNow += 130;
            if (++count % 4 == 0) {
                try {
                    server.world().Tick();
                } catch (const StorageError&) {
                }
            }
        }
        // The client goes away in the middle of whatever it was doing. The rest of its close (a
        // timer that would outlive this input) is left to the server's end, so an ordinary input
        // frees all it made and libFuzzer's costly leak check stays for the real leaks.
        if (server.Find(id)) socket->disconnectFromHost();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
