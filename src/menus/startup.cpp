// The outer life cycle: start-up, menu actions, and the end of the program.
#include "menus/startup.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/players.h"
#include "core/state.h"
#include "menus/menu_windows.h"
#include "net/requests.h"
#include "net/socket.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace orv {
namespace {

std::vector<std::function<void()>>& ReleaseSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

std::function<void()>& ExitOverride()
{
    static std::function<void()> exit;
    return exit;
}

// Creates "maps" beside the executable unless a folder of that name, in any letter case, is
// there; the cache then uses the folder found, whatever its case.
void EnsureMapsFolder()
{
    QDir dir(QString::fromStdString(AppDir()));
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

CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-debug") {
            line.debug = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--port" || arg.rfind("--port=", 0) == 0) {
            std::string value;
            if (arg == "--port") {
                if (i + 1 >= argc) {
                    line.error = "--port needs a number";
                    break;
                }
                value = argv[++i];
            } else {
                value = arg.substr(7);
            }
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || port < 1 || port > 65535) {
                line.error = "--port needs a number from 1 to 65535";
                break;
            }
            line.port = static_cast<unsigned short>(port);
        } else if (arg.size() > 1 && arg[0] == '-') {
            line.error = "unknown option " + arg;
            break;
        } else if (line.host.empty()) {
            line.host = std::string(TrimSpaces(arg));
        } else {
            line.error = "only one server host may be given";
            break;
        }
    }
    return line;
}

std::string UsageText()
{
    return "Usage: orvane [HOST] [-debug] [--port N]\n"
           "  HOST       the game server's host name or address (default 127.0.0.1)\n"
           "  -debug     show every received message name in a debug window\n"
           "  --port N   the server's port (default 4000)\n"
           "  --help     this text\n"
           "  --version  the program's version\n";
}

std::string WebSite()
{
    const QByteArray site = qgetenv("ORVANE_WEBSITE");
    return site.isEmpty() ? "https://orvane.example.org" : site.toStdString();
}

void Main(const CommandLine& commandLine)
{
    EnsureMapsFolder();

    flags.InGame = false;
    flags.InEditor = false;
    flags.InItemsEditor = flags.InNpcEditor = flags.InShopEditor = false;
    flags.GettingMap = true;
    flags.DebugEcho = commandLine.debug;

    for (int i = 1; i <= MaxPlayers; ++i) ClearPlayer(i);
    ClearTempTile();

    MenuWindows& menus = Menus();
    menus.status->ShowCentred();
    SetStatus("Initializing TCP settings...");
    TcpInit(commandLine.host, commandLine.port);

    menus.mainMenu->ShowCentred();
    menus.status->hide();
}

void SetStatus(std::string_view text) { Menus().status->lblStatus->setText(ToQString(text)); }

void MenuState(int action)
{
    MenuWindows& m = Menus();
    m.status->ShowCentred();
    SetStatus("Connecting to server...");

    switch (action) {
    case MenuNewAccount:
        m.newAccount->hide();
        if (ConnectToServer()) {
            SetStatus("Connected, sending new account information...");
            SendNewAccount(ToGameText(m.newAccount->txtName->text()), ToGameText(m.newAccount->txtPassword->text()));
        }
        break;
    case MenuDelAccount:
        m.deleteAccount->hide();
        if (ConnectToServer()) {
            SetStatus("Connected, sending account deletion request ...");
            SendDelAccount(
                ToGameText(m.deleteAccount->txtName->text()), ToGameText(m.deleteAccount->txtPassword->text()));
        }
        break;
    case MenuLogin:
        m.login->hide();
        if (ConnectToServer()) {
            SetStatus("Connected, sending login information...");
            SendLogin(ToGameText(m.login->txtName->text()), ToGameText(m.login->txtPassword->text()));
        }
        break;
    case MenuGetClasses:
        // Offered only on the character list, which the login's connection reached.
        m.chars->hide();
        SetStatus("Connected, getting available classes...");
        SendGetClasses();
        break;
    case MenuAddChar:
        m.newChar->hide();
        if (ConnectToServer()) {
            SetStatus("Connected, sending character addition data...");
            SendAddChar(ToGameText(m.newChar->txtName->text()), m.newChar->optMale->isChecked() ? SexMale : SexFemale,
                m.newChar->cmbClass->currentIndex(), m.chars->SelectedSlot());
        }
        break;
    case MenuDelChar:
        m.chars->hide();
        if (ConnectToServer()) {
            SetStatus("Connected, sending character deletion request...");
            SendDelChar(m.chars->SelectedSlot());
        }
        break;
    case MenuUseChar:
        m.chars->hide();
        if (ConnectToServer()) {
            SetStatus("Connected, sending char data...");
            SendUseChar(m.chars->SelectedSlot());
        }
        break;
    default:
        break;
    }

    if (IsConnected()) return;  // the server's reply replaces the status window
    m.mainMenu->ShowCentred();
    m.status->hide();
    ShowMessage("Sorry, the server seems to be down.  Please try to reconnect in a few minutes or visit " + WebSite());
}

void TcpDestroy()
{
    Socket().Close();
    MenuWindows& m = Menus();
    for (QWidget* w : std::initializer_list<QWidget*>{m.chars, m.credits, m.deleteAccount, m.login, m.newAccount, m.newChar})
        if (w->isVisible()) w->hide();
}

void AtGameDestroy(std::function<void()> release) { ReleaseSteps().push_back(std::move(release)); }

void SetExitForTests(std::function<void()> exit) { ExitOverride() = std::move(exit); }

void GameDestroy()
{
    for (auto& release : ReleaseSteps()) release();
    if (ExitOverride()) {
        ExitOverride()();
        return;
    }
    // Ends at once, from whatever nesting of event loops and dialogs we are in; the
    // operating system closes the windows and the connection.
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace orv
