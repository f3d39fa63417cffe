// Start-up: from the command line to the main menu.
#include "menus/startup.h"

#include <QDir>

#include "core/state.h"
#include "menus/menu_actions.h"
#include "menus/menu_windows.h"
#include "menus/server_trust.h"
#include "menus/server_window.h"
#include "widgets/msgbox.h"
#include "net/socket.h"
#include "platform/paths.h"

namespace orv {
namespace {

// Creates "maps" in the cache folder (beside the executable when it is writable) unless a folder of that name, in any letter case, is
// there; the cache then uses the folder found, whatever its case.
void EnsureMapsFolder()
{
    QDir dir(QString::fromStdString(CacheDir()));
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.compare("maps", Qt::CaseInsensitive) == 0) {
            SetMapsFolderName(entry.toStdString());
            return;
        }
    }
    dir.mkdir("maps");
    SetMapsFolderName("maps");
}

}  // namespace

void Main(const CommandLine& commandLine)
{
    EnsureMapsFolder();

    // Every flag, the player slots and the doors start cleared; no map has arrived yet.
    ResetAllState();
    program.DebugEcho = commandLine.debug;

    MenuWindows& menus = Menus();
    menus.status->ShowCentred();
    SetStatus("Initializing TCP settings...");
    const ServerAddress server = ServerForThisRun(commandLine, Servers().current);
    TcpInit(server.host, server.port);
    SetTlsForEveryServer(commandLine.tls);
    SetConnectionLostSink(&ConnectionLostOnMenus);
    ShowChosenServer();

    menus.mainMenu->ShowCentred();
    menus.status->hide();
    if (!commandLine.badLink.empty())
        ShowMessage("The link \"" + commandLine.badLink +
                    "\" cannot be read, so no server was contacted. A join link looks like "
                    "orvane://HOST or orvane://HOST:PORT.");
}

ServerAddress ServerForThisRun(const CommandLine& commandLine, const ServerAddress& remembered)
{
    ServerAddress server = remembered;
    // A host on the command line comes with its own port (4000 unless given), never the
    // remembered server's.
    if (!commandLine.host.empty()) server = ServerAddress{commandLine.host, commandLine.port};
    else if (commandLine.portGiven) server.port = commandLine.port;
    return server;
}

}  // namespace orv
