// The client's fault tests' fixture.
#include "faults/fault_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTimer>

#include <fstream>
#include <random>
#include <sstream>

#include "core/state.h"
#include "game/loop.h"
#include "gfx/music.h"
#include "core/views.h"
#include "menus/menu_view.h"
#include "menus/menu_windows.h"
#include "net/link.h"
#include "net/socket.h"
#include "platform/paths.h"
#include "protocol/map_file.h"
#include "platform/program_end.h"
#include "support/window_views.h"
#include "ui/frm_orvane.h"

namespace orv::test {
namespace {

// The menu windows' view, except that a lost connection is recorded by the fixture (with the
// world as it was then) instead of shown in a message box.
class LossRecordingMenu final : public MenuView {
public:
    // Each of these five forwards the call unchanged to the real menu windows' view, so the menus
    // behave as in the program and only ConnectionLost differs.
    void DebugEcho(std::string_view name) override { real.DebugEcho(name); }
    void AlertMessage(const std::optional<std::string>& text) override { real.AlertMessage(text); }
    void ShowCharacters(const std::vector<std::string>& rows) override { real.ShowCharacters(rows); }
    void LoginAccepted() override { real.LoginAccepted(); }
    void ShowNewCharacter() override { real.ShowNewCharacter(); }
    // The text is ignored: no message box is shown. The fixture's recorder runs instead, if one is
    // set, and Restart sets it for each case.
    void ConnectionLost(const std::string&) override
    {
        if (onLoss) onLoss();
    }
    MenuWindowsView real;
    std::function<void()> onLoss;
};

// A single instance for the whole test program, made on first use. Restart points its onLoss at
// the current fixture each time and hands this same address to views::Install.
LossRecordingMenu& LossMenu()
{
    static LossRecordingMenu menu;
    return menu;
}

}  // namespace


// Scans for the line that starts with "VmRSS:" and reads the number after that six-character
// prefix. For example, "VmRSS:   51234 kB" gives 51234. The result is 0 when the file cannot be
// opened, has no such line or holds no number there.
long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) != 0) continue;
        std::istringstream fields(line.substr(6));
        long kib = 0;
        fields >> kib;
        return kib;
    }
    return 0;
}

void WriteSheet(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // ASSERT_TRUE in a void helper: a failed save records a fatal failure and returns from this
    // helper, not from the calling test.
    ASSERT_TRUE(image.save(path, "BMP"));
}

QByteArray MapFile(const MapRec& map)
{
    const MapBytes bytes = EncodeMap(map);
    // The encoded bytes are copied into a QByteArray, so it can be compared byte for byte with
    // what Read returns from a cache file.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QByteArray Garbage(int size)
{
    // The size is the seed, so the same size always gives the same bytes.
    std::mt19937 random(size);
    QByteArray bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
}

std::string ChatLog() { return GameWindow().txtChat->toPlainText().toStdString(); }

// Finish runs first, so the previous case's socket, server and folder are gone before the state is
// reset.
void ClientFaults::Restart()
{
    Finish();
    ResetAllState();
    InstallWindowViews();
    atEnd = nullptr;
    // Records a lost connection. atEnd runs first; then an exit is counted and the status, scene,
    // map-transfer flag and chat log are copied as they were before the release.
    LossMenu().onLoss = [this] {
        if (atEnd) atEnd();
        ++exits;
        statusAtExit = "connection lost";
        sceneAtEnd = scene;
        gettingMapAtEnd = transfer.GettingMap;
        chatAtEnd = ChatLog();
    };
    // Installed after InstallWindowViews, so the loss-recording menu takes the place of the menu
    // view while the game, music and editor views stay the real ones.
    views::Install({&LossMenu(), &views::Game(), &views::Music(), &views::Editor()});
    exits = 0;
    statusAtExit.clear();
    // A normal program end is counted too, with the status label's text as its reason; tests tell
    // the two ends apart by statusAtExit.
    SetExitForTests([this] {
        ++exits;
        statusAtExit = Menus().status->lblStatus->text().toStdString();
    });
    GameWindow().txtChat->clear();
    // The maps' music is played by the synthesizer alone, never on this machine's speakers.
    SetUpMusicForTests({MusicOutput::Nowhere, "", 1});

    // A fresh folder for each case, holding "maps" and the three sheets at the sizes the client
    // loads, made the executable folder below.
    dir = std::make_unique<QTemporaryDir>();
    QDir(dir->path()).mkdir("maps");
    WriteSheet(dir->filePath("tiles.bmp"), 224, 384);
    WriteSheet(dir->filePath("sprites.bmp"), 384, 64);
    WriteSheet(dir->filePath("items.bmp"), 32, 64);
    SetAppDirForTests(dir->path().toStdString());

    server = std::make_unique<ScriptServer>();
    // If connecting fails, the fatal failure returns from Restart with the server made but no
    // client connected.
    ASSERT_TRUE(ConnectClientSocket(*server));
}

void ClientFaults::Finish()
{
    // Closing first and then processing events lets the events the close queues run while the
    // server, folder and exit recorder still exist.
    Socket().Close();
    // Whatever the last case left queued is handled now, before its state goes.
    QCoreApplication::processEvents();
    program.InGame = false;
    SetExitForTests(nullptr);
    SetAppDirForTests("");
    server.reset();
    dir.reset();
    Menus().status->hide();
    GameWindow().hide();
}

bool ClientFaults::RunUntilProgramEnds(int timeoutMs)
{
    return ServiceUntil([&] { return exits > 0; }, timeoutMs);
}

void ClientFaults::DropWhen(std::function<bool()> ready)
{
    // The timer is a child of the server, so resetting the server deletes a timer that is still
    // polling.
    auto* poll = new QTimer(server.get());
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [this, poll, clock, ready = std::move(ready)] {
        // Polls until ready holds or 8000 ms have passed; either way the timer stops and the
        // server drops the connection.
        if (!ready() && clock->elapsed() < 8000) return;
        poll->stop();
        delete clock;
        server->Drop();
    });
    poll->start(20);
}

bool ClientFaults::ServiceUntil(const std::function<bool()>& test, int timeoutMs)
{
    QElapsedTimer guard;
    guard.start();
    while (!test() && guard.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return test();
}

std::string ClientFaults::Path(const std::string& relative) const
{
    return dir->filePath(QString::fromStdString(relative)).toStdString();
}

QByteArray ClientFaults::Read(const std::string& relative) const
{
    QFile file(QString::fromStdString(Path(relative)));
    // A missing or unopenable path reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void ClientFaults::Write(const std::string& relative, const QByteArray& bytes) const
{
    QFile file(QString::fromStdString(Path(relative)));
    // Truncate makes shorter contents replace the whole file. If the file cannot be opened, only
    // this helper returns.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QStringList ClientFaults::CacheFiles() const
{
    // Hidden and system files are included, so a temporary dot-file would be listed. Directories
    // are not, so a folder named map5.dat does not appear.
    return QDir(dir->filePath("maps")).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

}  // namespace orv::test
