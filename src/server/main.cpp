// orvane-server: opens the database (filling a new one with the default world), then serves.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSslSocket>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

#include "server/content/world_loader.h"
#include "server/hosting/backups.h"
#include "server/hosting/monitor.h"
#include "server/hosting/service.h"
#include "server/content/world_writer.h"
#include "server/net/passwords.h"
#include "server/net/tls.h"
#include "server/options.h"
#include "server/app/server.h"
#include "server/storage/postgres_accounts.h"
#include "server/storage/sqlite_storage.h"
#include "server/storage/writer.h"

namespace {

using namespace orv::server;

int signalPipe[2] = {-1, -1};

// Runs between any two instructions of the game: it keeps errno as it found it, and never waits
// (a full pipe drops the byte; one already waiting there does the same work).
void OnSignal(int number)
{
    const int saved = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

// The signals reach the event loop through a socket pair. They are caught from before the game's
// port opens, so a signal sent as soon as the server says it listens waits in the pair rather
// than ending the process; HandleSignals then runs `stop` for SIGTERM and SIGINT and `reload` for
// SIGHUP, each between two events of the game.
void CatchSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) return;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    // A system call the signal interrupts resumes rather than failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

void HandleSignals(std::function<void()> stop, std::function<void()> reload)
{
    if (signalPipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [stop, reload] {
        char byte = 0;
        if (::read(signalPipe[0], &byte, 1) != 1) return;
        if (byte == SIGHUP)
            reload();
        else
            stop();
    });
}

// The log's settings: its format and its file. False (with the reason) when the file cannot be
// opened.
bool ApplyLogSettings(const Options& options, std::string& error)
{
    SetLogJson(options.logFormat == "json");
    if (SetLogFile(options.logFile)) return true;
    error = "cannot open the log file " + options.logFile;
    return false;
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

// --move-accounts: copies the world's accounts (with their hashes and levels) and its bans into
// the shared database. An account whose name is taken there is reported and stays here, with its
// characters, until the host settles it (renames it, or deletes one of the two) and runs this again.
int MoveAccounts(SqliteStorage& storage, const PostgresSettings& settings, const std::string& world)
{
    PostgresAccounts shared(settings);
    storage.SetAsideKeptAccounts();
    int moved = 0;
    std::vector<std::string> taken;
    for (const Account& account : storage.AccountsKeptHere()) {
        const auto id = shared.CopyAccount(account, world);
        if (!id) {
            taken.push_back(account.name);
            continue;
        }
        storage.Renumber(account.id, *id);
        ++moved;
    }
    for (const Ban& ban : storage.Bans()) shared.AddBan(ban);
    storage.SetAccountsPlace("postgresql");
    std::printf("%d accounts moved to %s.\n", moved, DescribeConnection(settings.connection).c_str());
    for (const std::string& name : taken)
        std::printf("Not moved: the name '%s' is taken in the shared database (the account and its characters stay "
                    "in this world's file until settled).\n", name.c_str());
    return taken.empty() ? 0 : 3;
}

std::string DatabasePath(const Options& options)
{
    if (!options.db.empty()) return options.db;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath("orvane.db").toStdString();
}

// The server's TLS identity: a host's certificate and key, or its own beside the database (made
// when missing). Logs where a new key was made.
std::optional<TlsIdentity> LoadIdentity(const Options& options, const std::string& dbPath, std::string& error)
{
    if (!QSslSocket::supportsSsl()) {
        error = "Qt's TLS backend (OpenSSL) is not available; install it or set tls = off";
        return std::nullopt;
    }
    const std::string subject = options.tlsName.empty() ? QSysInfo::machineHostName().toStdString() : options.tlsName;
    const TlsFiles files = options.tlsKey.empty() ? OwnTlsFiles(dbPath, subject)
                                                  : TlsFiles{options.tlsCert, options.tlsKey, false, ""};
    auto identity = LoadTlsIdentity(files, error);
    if (identity && identity->made) Log("made a new TLS key " + files.keyPath + " and its certificate " + files.certPath);
    return identity;
}

std::string PlayersLine(Server& server)
{
    const int players = server.world().PlayerCount();
    return std::to_string(players) + (players == 1 ? " player" : " players") + " online";
}

// Serving, once listening: monitoring, scheduled backups, systemd, and the signals; answers the
// exit status.
int Serve(QCoreApplication& app, const std::vector<std::string>& args, const Options& options, Server& server,
    const std::string& dbPath)
{
    BackupSchedule backups(dbPath);
    backups.Configure(options.backupEvery, options.backupDir, options.backupKeep);
    HttpLimits metricsLimits;
    if (options.timeouts > 0)
        metricsLimits.idleTimeout = metricsLimits.requestTimeout = metricsLimits.sendTimeout = options.timeouts;
    Monitor monitor(server, ORVANE_VERSION, [&backups] {
        return "# HELP orvane_backups_total Scheduled backups by result.\n# TYPE orvane_backups_total counter\n"
               "orvane_backups_total{result=\"ok\"} " + std::to_string(backups.Made()) +
               "\norvane_backups_total{result=\"failed\"} " + std::to_string(backups.Failed()) + "\n";
    }, metricsLimits);
    std::string error;
    if (!options.metrics.empty()) {
        if (!monitor.Listen(options.metrics, error)) return Fail(error);
        Log("metrics on " + options.metrics.substr(0, options.metrics.rfind(':')) + " port " + std::to_string(monitor.Port()));
    }
    // Storing failed: the players were told; the server ends as on SIGTERM, but with status 1.
    server.OnStorageFailure([&server] {
        service::Stopping();
        server.Shutdown([] { QCoreApplication::exit(1); });
    });
    HandleSignals(
        [&server] {
            if (server.Stopping()) return;
            service::Stopping();
            server.Shutdown([] { QCoreApplication::exit(0); });
        },
        [&args, &backups, &server] {
            // The settings that can change while serving: the log's and the backups'. The rest
            // (port, address, database, metrics) need a restart.
            service::Reloading();
            std::string problem;
            const auto fresh = ParseOptions(args, problem);
            if (!fresh) {
                LogEvent("error", "reload refused", {{"reason", problem}});
            } else if (!ApplyLogSettings(*fresh, problem)) {
                LogEvent("error", "reload refused", {{"reason", problem}});
            } else {
                backups.Configure(fresh->backupEvery, fresh->backupDir, fresh->backupKeep);
                LogEvent("info", "settings reloaded", {{"config", fresh->config}});
            }
            if (!ReopenLog()) std::fputs("orvane-server: cannot reopen the log file\n", stderr);
            // The reload is over: systemd holds the unit in "reloading" until it hears READY=1.
            service::Ready(PlayersLine(server));
        });
    service::Ready(PlayersLine(server));
    service::StartWatchdog(&app);
    QTimer status;
    QObject::connect(&status, &QTimer::timeout, [&server] {
        if (!server.Stopping()) service::Status(PlayersLine(server));
    });
    status.start(5000);
    const int code = app.exec();
    Log("stopped");
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt's own event loop rather than GLib's: posting an event (as every write on a TLS socket
    // does) then costs no system call when the loop is awake, and arming a socket's notifier no
    // GLib source. Measured with 70 walkers over TLS: about a third less CPU on the game's thread,
    // step latency p50 0.9 ms against 2.8 ms (scripts/measure-server --tls).
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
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
    if (!ApplyLogSettings(*options, error)) return Fail(error);
    // Every value was checked by ParseOptions: the address is one.
    const QHostAddress address = options->listen.empty() ? QHostAddress(QHostAddress::Any)
                                                         : QHostAddress(QString::fromStdString(options->listen));
    if (!InitPasswords()) return Fail("libsodium could not be initialised");
    if (!options->checkWorld.empty()) return CheckWorldFolder(options->checkWorld);

    const std::string dbPath = DatabasePath(*options);
    // The actions on a database file that never open it for writing.
    if (options->checkDb) {
        const auto check = SqliteStorage::Check(dbPath);
        if (check.fileVersion >= 0)
            std::printf("%s: schema version %d (this server's: %d); %s\n", dbPath.c_str(), check.fileVersion,
                SqliteStorage::SchemaVersion(), check.verdict.c_str());
        for (const std::string& line : check.problems)
            std::fprintf(stderr, "orvane-server: %s: %s\n", dbPath.c_str(), line.c_str());
        if (!check.problems.empty()) return 1;
        std::printf("%s: sound\n", dbPath.c_str());
        return 0;
    }
    if (!options->backupTo.empty()) {
        try {
            SqliteStorage::Backup(dbPath, options->backupTo);
        } catch (const StorageError& e) {
            return Fail(std::string("backup failed: ") + e.what());
        }
        std::printf("%s: backed up to %s\n", dbPath.c_str(), options->backupTo.c_str());
        return 0;
    }
    if (options->fingerprint) {
        const auto identity = LoadIdentity(*options, dbPath, error);
        if (!identity) return Fail(error);
        std::printf("%s\n", identity->fingerprint.c_str());
        return 0;
    }
    try {
        // The actions on a database named on the command line never make one.
        const bool onExisting = options->grantAccess || options->audit || options->bans || options->unban ||
                                !options->moveAccounts.empty();
        SqliteStorage storage(dbPath, onExisting ? SqliteStorage::Open::Existing : SqliteStorage::Open::Create);
        const PostgresSettings postgres{options->accounts, options->accountsPasswordFile,
            std::chrono::milliseconds(options->accountsTimeout)};
        if (!options->moveAccounts.empty()) {
            PostgresSettings target = postgres;
            target.connection = options->moveAccounts;
            return MoveAccounts(storage, target, options->worldName);
        }
        const bool sharedAccounts = options->accounts != "sqlite";
        std::unique_ptr<PostgresAccounts> shared;
        if (sharedAccounts) {
            if (storage.AccountsPlace() != "postgresql" && !storage.AccountsKeptHere().empty())
                return Fail(dbPath + " keeps its own accounts: copy them to the shared database with --move-accounts "
                                     "first");
            // Refused at start when it cannot be reached, or its schema is newer than this server's.
            shared = std::make_unique<PostgresAccounts>(postgres);
            storage.SetAccountsPlace("postgresql");
        } else if (storage.AccountsPlace() == "postgresql") {
            return Fail(dbPath + " has its accounts in a shared database: set accounts to its connection string");
        }
        AccountStore& accounts = shared ? static_cast<AccountStore&>(*shared) : storage;
        if (options->grantAccess) {
            const auto& [account, level] = *options->grantAccess;
            if (!accounts.SetAccess(account, level)) return Fail("there is no account named '" + account + "'");
            std::printf("Account '%s' now has access level %d.\n", account.c_str(), level);
            return 0;
        }
        if (options->audit) {
            for (const AuditEntry& entry : storage.Audit(*options->audit)) {
                char when[32] = "";
                const std::time_t t = static_cast<std::time_t>(entry.time);
                std::tm parts{};
                if (gmtime_r(&t, &parts)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &parts);
                std::string repeats;
                if (entry.repeats > 1) {
                    char since[32] = "";
                    const std::time_t first = static_cast<std::time_t>(entry.since);
                    if (gmtime_r(&first, &parts)) std::strftime(since, sizeof since, "%Y-%m-%d %H:%M:%S UTC", &parts);
                    repeats = " (the last of " + std::to_string(entry.repeats) + " like it since " + since + ")";
                }
                std::printf("%s  %s  %s%s\n", when, entry.who.c_str(), entry.what.c_str(), repeats.c_str());
            }
            return 0;
        }
        if (options->bans) {
            const auto bans = accounts.Bans();
            if (bans.empty()) std::printf("Nobody is banned.\n");
            for (const Ban& ban : bans)
                std::printf("%s %s (by %s)\n", ban.kind == BanKind::Account ? "account" : "address", ban.value.c_str(),
                    ban.by.c_str());
            return 0;
        }
        if (options->unban) {
            // A server running on the database reads the bans at every login: this counts at once.
            if (accounts.RemoveBan(*options->unban) == 0) return Fail("no account or address '" + *options->unban + "' is banned");
            std::printf("The ban of '%s' is lifted.\n", options->unban->c_str());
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
        ServerLimits& limits = serverOptions.limits;
        if (options->timeouts > 0) limits.loginTimeout = limits.requestTimeout = options->timeouts;
        if (options->screenTimeout > 0) limits.characterScreenTimeout = options->screenTimeout;
        if (options->mapTimeout > 0) limits.mapAnswerTimeout = options->mapTimeout;
        if (options->maxSessionsPerAddress) limits.maxSessionsPerAddress = *options->maxSessionsPerAddress;
        if (options->hashThreads > 0) limits.hashThreads = options->hashThreads;
        if (options->handshakeTimeout > 0) limits.handshakeTimeout = options->handshakeTimeout;
        const TlsMode tlsMode = ParseTlsMode(options->tls).value_or(TlsMode::Optional);
        if (tlsMode != TlsMode::Off) {
            const auto identity = LoadIdentity(*options, dbPath, error);
            if (!identity) return Fail(error);
            serverOptions.tls = ServerTls(tlsMode, *identity);
            Log(std::string("TLS ") + TlsModeName(tlsMode) + ", fingerprint " + identity->fingerprint);
        } else {
            Log("TLS off: plain text only");
        }
        if (options->maxPlayersPerAddress) limits.maxPlayersPerAddress = *options->maxPlayersPerAddress;
        // Players in the game are sessions too: the lesser limit counts.
        limits.maxPlayersPerAddress = std::min(limits.maxPlayersPerAddress, limits.maxSessionsPerAddress);
        if (options->idleLogoutMs > 0) limits.inGameIdleTimeout = options->idleLogoutMs;
        if (options->stallTimeout > 0) limits.sendStallTimeout = options->stallTimeout;
        serverOptions.hashCost = options->fastHashes ? HashCost::Minimal : HashCost::Interactive;
        serverOptions.tick = !options->stillWorld;
        serverOptions.seed = options->seed;
        serverOptions.worldName = options->worldName;
        serverOptions.accountsTimeout = std::chrono::milliseconds(options->accountsTimeout);
        if (options->readOnlyDb) {
            serverOptions.openAccounts = [path = dbPath]() -> std::unique_ptr<AccountStore> {
                auto file = std::make_unique<SqliteStorage>(path);
                file->RefuseWrites();
                return file;
            };
        }
        if (sharedAccounts) {
            shared.reset();  // the worker makes its own connection
            serverOptions.openAccounts = [postgres]() -> std::unique_ptr<AccountStore> {
                return std::make_unique<PostgresAccounts>(postgres);
            };
        }
        // The world's changes are stored by a writer thread on a connection of its own; this one
        // stays the game thread's, for its reads.
        auto writes = std::make_unique<SqliteStorage>(dbPath);
        if (options->readOnlyDb) writes->RefuseWrites();
        WorldWriter writer(storage, std::move(writes));
        serverOptions.writer = &writer;
        Server server(writer, storage.LoadWorld(), serverOptions);
        storage.OnCommit([&server](double seconds) { server.stats().commit.Observe(seconds); });
        CatchSignals();
        if (!server.Listen(address, static_cast<quint16>(options->port), error))
            return Fail("cannot listen on port " + std::to_string(options->port) + ": " + error);
        Log("world " + options->worldName + " listening on " + address.toString().toStdString() + " port " +
            std::to_string(server.Port()) + ", database " +
            QFileInfo(QString::fromStdString(dbPath)).absoluteFilePath().toStdString() + ", accounts " +
            (sharedAccounts ? DescribeConnection(options->accounts) : std::string("in the world's database")));
        return Serve(app, args, *options, server, dbPath);
    } catch (const StorageError& e) {
        return Fail(dbPath + ": " + e.what());
    }
}
