// A map cache that cannot be trusted or written: the map is asked for again, never made worse.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <random>

#include "core/state.h"
#include "faults/fault_fixture.h"
#include "maps/map_fixture.h"
#include "protocol/map_file.h"
#include "protocol/sample_records.h"
#include "protocol/wire.h"

namespace orv::test {
namespace {

// Limits the size of files this process writes, standing in for a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

class CacheFaults : public ClientFaults {
protected:
    // One visit of map 5 at the map's revision, as the server plays it: the announcement, the
    // map when asked for, its items and NPCs, the end. Gives the client's answer.
    std::string Visit(const MapRec& map)
    {
        server->TakeReceived();
        transfer.GettingMap = true;
        server->Send({"checkformap", "5", std::to_string(map.Revision)});
        if (!server->WaitForMessages(1)) return "no answer";
        const std::string answer = server->Received()[0];
        std::vector<std::string> items{"mapitemdata"};
        items.resize(1 + 20 * 5, "0");
        server->SendRaw((answer == "needmap|yes" ? MapDataMessage(5, map) + MessageTerminator : "") +
                        ServerMessage(items) + ServerMessage({"mapnpcdata", "0", "1", "1", "0"}) + ServerMessage({"mapdone"}));
        if (!ServiceUntil([] { return !transfer.GettingMap; }, 3000)) return "not done";
        return answer;
    }
};

TEST_F(CacheFaults, ADamagedOrUnwritableCacheIsNeverTrustedAndNeverMadeWorse)
{
    const MapRec map = SampleMap(3);
    struct Case {
        const char* fault;
        std::function<void()> damage;  // done to the cache before the first visit
        bool cachedAfter;               // the first visit left the complete map in the cache
    };
    const Case cases[] = {
        {"folder replaced by a file", [&] {
             QDir(QString::fromStdString(Path("maps"))).removeRecursively();
             Write("maps", "not a folder");
         }, false},
        {"folder deleted while running", [&] { QDir(QString::fromStdString(Path("maps"))).removeRecursively(); }, false},
        {"a folder where the file should be", [&] { QDir(QString::fromStdString(Path("maps"))).mkdir("map5.dat"); }, false},
        {"file truncated", [&] { Write("maps/map5.dat", MapFile(map).left(1000)); }, true},
        {"file of garbage", [&] { Write("maps/map5.dat", Garbage(2924)); }, true},
        {"longer file of garbage", [&] { Write("maps/map5.dat", Garbage(10000)); }, true},
        {"empty file", [&] { Write("maps/map5.dat", {}); }, true},
        {"disk full while writing", [&] { Write("maps/map5.dat", MapFile(SampleMap(2))); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Restart();
        c.damage();
        const QByteArray before = Read("maps/map5.dat");
        const bool diskFull = std::string(c.fault) == "disk full while writing";

        std::string first;
        {
            std::optional<FileSizeLimit> limit;
            if (diskFull) limit.emplace(1000);
            first = Visit(map);
        }
        EXPECT_EQ(first, "needmap|yes");
        // The map is played whether or not it could be kept.
        EXPECT_EQ(scene.CurrentMap, map);
        if (c.cachedAfter) {
            EXPECT_EQ(Read("maps/map5.dat"), MapFile(map));
        } else {
            EXPECT_EQ(Read("maps/map5.dat"), before);  // what was there is left as it was
        }
        if (QFileInfo(QString::fromStdString(Path("maps"))).isDir()) {
            // No temporary file left behind.
            EXPECT_TRUE(CacheFiles().isEmpty() || CacheFiles() == QStringList{"map5.dat"}) << CacheFiles().join(",").toStdString();
        }
        if (std::string(c.fault) == "folder replaced by a file") {
            EXPECT_EQ(Read("maps"), "not a folder");
        }

        // The next visit trusts the cache only if it holds the whole map.
        scene.CurrentMap = MapRec{};
        EXPECT_EQ(Visit(map), c.cachedAfter ? "needmap|no" : "needmap|yes");
        EXPECT_EQ(scene.CurrentMap, map);
    }
}

}  // namespace
}  // namespace orv::test
