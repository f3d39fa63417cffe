// The cache files on disk: names, writing safely, reading, revisions and the misses.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <csignal>

#include "core/state.h"
#include "maps/map_cache.h"
#include "protocol/map_file.h"
#include "maps/map_fixture.h"
#include "platform/paths.h"

namespace orv {
namespace {

// Checks the map cache inside the temporary executable folder that each test's AppFolder creates
// and resets. SaveMap writes transfer.StagingMap to maps/map<n>.dat, and LoadMap reads that file
// back into the same staging map. GetMapRevision and FileExists answer from the file alone. A
// whole encoded map is 2924 bytes here, so a shorter file counts as a miss. The failure cases make
// the write fail, either by putting a file where the folder should be or by capping the process's
// file size, and then check that the earlier file and the staging map survive.
TEST(MapCache, FileNamesFollowTheNumber)
{
    // The number is written in decimal with its sign, so -3 gives map-3.dat.
    EXPECT_EQ(MapFileName(12), "maps/map12.dat");
    EXPECT_EQ(MapFileName(0), "maps/map0.dat");
    EXPECT_EQ(MapFileName(-3), "maps/map-3.dat");
}

TEST(MapCache, SaveWritesTheStagingMapAndLoadReadsItBack)
{
    test::AppFolder app;
    transfer.StagingMap = test::SampleMap(3);
    ASSERT_TRUE(SaveMap(5));
    const QByteArray file = app.Read("maps/map5.dat");
    ASSERT_EQ(file.size(), 2924);
    const MapBytes expected = EncodeMap(test::SampleMap(3));
    // The file must match EncodeMap byte for byte, not just in size.
    EXPECT_EQ(file, QByteArray(reinterpret_cast<const char*>(expected.data()), 2924));
    EXPECT_TRUE(FileExists("maps/map5.dat"));
    EXPECT_EQ(GetMapRevision(5), 3);

    // The staging map is cleared first, so the comparison proves LoadMap filled it from the file.
    transfer.StagingMap = MapRec{};
    ASSERT_TRUE(LoadMap(5));
    EXPECT_EQ(transfer.StagingMap, test::SampleMap(3));

    // Map 0 and negative numbers are files like any other.
    ASSERT_TRUE(SaveMap(0));
    ASSERT_TRUE(SaveMap(-3));
    EXPECT_TRUE(FileExists("maps/map0.dat"));
    EXPECT_TRUE(FileExists("maps/map-3.dat"));
}

TEST(MapCache, AnOverwriteLeavesExactlyOneMapAndNoTemporaryFiles)
{
    test::AppFolder app;
    app.Write("maps/map5.dat", QByteArray(5000, 'x'));
    transfer.StagingMap = test::SampleMap(4);
    ASSERT_TRUE(SaveMap(5));
    // The 5000-byte file shrinks to the size of one map, so none of the old content is left at the
    // end.
    EXPECT_EQ(app.Read("maps/map5.dat").size(), 2924);
    EXPECT_EQ(GetMapRevision(5), 4);
    // Only map5.dat remains, so nothing SaveMap creates along the way is left behind once it
    // returns.
    EXPECT_EQ(QDir(QString::fromStdString(app.Path("maps"))).entryList(QDir::Files), QStringList{"map5.dat"});
}

TEST(MapCache, MissingShortOrFolderFilesAreMisses)
{
    test::AppFolder app;
    transfer.StagingMap = test::SampleMap(9);
    const MapRec before = transfer.StagingMap;

    EXPECT_FALSE(FileExists("maps/map1.dat"));
    EXPECT_FALSE(GetMapRevision(1));
    EXPECT_FALSE(LoadMap(1));

    const MapBytes good = EncodeMap(test::SampleMap(2));
    // This file is one byte short of a whole map, so it exists but gives no revision and no map.
    app.Write("maps/map2.dat", QByteArray(reinterpret_cast<const char*>(good.data()), 2923));
    EXPECT_TRUE(FileExists("maps/map2.dat"));
    EXPECT_FALSE(GetMapRevision(2));
    EXPECT_FALSE(LoadMap(2));

    app.Write("maps/map3.dat", QByteArray());
    EXPECT_FALSE(GetMapRevision(3));

    QDir(QString::fromStdString(app.Path("maps"))).mkdir("map4.dat");
    EXPECT_FALSE(FileExists("maps/map4.dat"));
    EXPECT_FALSE(GetMapRevision(4));
    EXPECT_FALSE(LoadMap(4));
    EXPECT_FALSE(SaveMap(4));

    EXPECT_FALSE(FileExists("maps"));  // a folder is not a file
    // None of the failed LoadMap calls above changed the staging map.
    EXPECT_EQ(transfer.StagingMap, before);
}

TEST(MapCache, AFolderThatCannotBeWrittenLeavesTheMapUncached)
{
    // Tests run as root, where permission bits do not stop writes: block the folder instead.
    test::AppFolder app;
    QDir(QString::fromStdString(app.Path("maps"))).removeRecursively();
    app.Write("maps", "not a folder");
    transfer.StagingMap = test::SampleMap(1);
    EXPECT_FALSE(SaveMap(5));
    EXPECT_FALSE(FileExists("maps/map5.dat"));
    EXPECT_FALSE(GetMapRevision(5));

    // No folder at all.
    QFile::remove(QString::fromStdString(app.Path("maps")));
    EXPECT_FALSE(SaveMap(5));
}

TEST(MapCache, AWriteThatRunsOutOfRoomKeepsTheOldFile)
{
    test::AppFolder app;
    transfer.StagingMap = test::SampleMap(1);
    ASSERT_TRUE(SaveMap(5));

    // A file size limit below one map stands in for a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    transfer.StagingMap = test::SampleMap(2);
    const bool saved = SaveMap(5);
    // The limit is restored before any check, so a failing expectation cannot leave it in force.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(saved);
    EXPECT_EQ(GetMapRevision(5), 1);
    EXPECT_EQ(app.Read("maps/map5.dat").size(), 2924);
    EXPECT_EQ(QDir(QString::fromStdString(app.Path("maps"))).entryList(QDir::Files), QStringList{"map5.dat"});
}

}  // namespace
}  // namespace orv
