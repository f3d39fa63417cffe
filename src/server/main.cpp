// orvane-server: opens the database (filling a new one with the default world), then serves.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>

#include "server/content/world_loader.h"
#include "server/content/world_writer.h"
#include "server/net/passwords.h"
#include "server/options.h"
#include "server/requests/server.h"
#include "server/storage/sqlite_storage.h"

namespace {

using namespace orv::server;

int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so the database is closed cleanly.
void QuitOnSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "orvane-server: %s\n", message.c_str());
    return 1;
}

// --check-world: every error of the folder, as FILE:LINE: text.
int CheckWorldFolder(const std::string& folder)
{
    const WorldLoad load = CheckWorld(ReadWorldFolder(folder));
    for (const std::string& line : load.errors) std::printf("%s\n", line.c_str());
    if (!load.Ok()) return 1;
    std::printf("%s: the world is sound (%zu classes, %zu maps)\n", folder.c_str(), load.world.classes.size(),
        load.world.maps.size());
    return 0;
}

std::string DatabasePath(const Options& options)
{
    if (!options.db.empty()) return options.db;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath("orvane.db").toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("orvane-server");
    QCoreApplication::setApplicationVersion(ORVANE_VERSION);

    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = ParseOptions(args, error);
    if (!options) {
        Fail(error);
        std::fputs("Try 'orvane-server --help'.\n", stderr);
        return 2;
    }
    if (options->help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("orvane-server %s\n", ORVANE_VERSION);
        return 0;
    }
    QHostAddress address(QHostAddress::Any);
    if (!options->listen.empty() && !address.setAddress(QString::fromStdString(options->listen)))
        return Fail("--listen needs an IP address, not '" + options->listen + "'");
    if (!InitPasswords()) return Fail("libsodium could not be initialised");
    if (!options->checkWorld.empty()) return CheckWorldFolder(options->checkWorld);

    const std::string dbPath = DatabasePath(*options);
    try {
        SqliteStorage storage(dbPath);
        if (options->grantAccess) {
            const auto& [account, level] = *options->grantAccess;
            if (!storage.SetAccess(account, level)) return Fail("there is no account named '" + account + "'");
            std::printf("Account '%s' now has access level %d.\n", account.c_str(), level);
            return 0;
        }
        if (options->audit) {
            for (const AuditEntry& entry : storage.Audit(*options->audit)) {
                char when[32] = "";
                const std::time_t t = static_cast<std::time_t>(entry.time);
                std::tm parts{};
                if (gmtime_r(&t, &parts)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &parts);
                std::printf("%s  %s  %s\n", when, entry.who.c_str(), entry.what.c_str());
            }
            return 0;
        }
        const bool fromFolder = !options->worldFolder.empty();
        if (fromFolder && storage.HasWorld())
            return Fail(dbPath + " already holds a world; --world fills a new database only");
        if (!storage.HasWorld()) {
            const WorldLoad load = LoadWorld(fromFolder ? ReadWorldFolder(options->worldFolder) : DefaultWorld());
            for (const std::string& line : load.errors) std::fprintf(stderr, "%s\n", line.c_str());
            if (!load.Ok())
                return Fail(std::string(fromFolder ? "the world folder" : "the default world") +
                            " has errors; the database was left empty");
            World world = load.world;
            OffsetRevisions(world, NewRevisionBase());
            storage.StoreWorld(world);
            if (!load.motd.empty()) storage.SetMotd(load.motd);
            Log("new database " + dbPath + " filled with " + (fromFolder ? "the world of " + options->worldFolder : "the default world"));
        }
        if (!options->exportWorld.empty()) {
            if (!SaveWorldFolder(WriteWorld(storage.LoadWorld(), storage.Motd()), options->exportWorld, error)) return Fail(error);
            std::printf("The world of %s is written to %s.\n", dbPath.c_str(), options->exportWorld.c_str());
            return 0;
        }
        if (options->readOnlyDb) storage.RefuseWrites();
        ServerOptions serverOptions;
        if (options->timeouts > 0) serverOptions.limits.loginTimeout = serverOptions.limits.requestTimeout = options->timeouts;
        serverOptions.hashCost = options->fastHashes ? HashCost::Minimal : HashCost::Interactive;
        serverOptions.tick = !options->stillWorld;
        Server server(storage, storage.LoadWorld(), serverOptions);
        if (!server.Listen(address, static_cast<quint16>(options->port), error))
            return Fail("cannot listen on port " + std::to_string(options->port) + ": " + error);
        Log("listening on " + address.toString().toStdString() + " port " + std::to_string(server.Port()) +
            ", database " + QFileInfo(QString::fromStdString(dbPath)).absoluteFilePath().toStdString());
        QuitOnSignals();
        const int status = app.exec();
        Log("stopped");
        return status;
    } catch (const StorageError& e) {
        return Fail(dbPath + ": " + e.what());
    }
}
