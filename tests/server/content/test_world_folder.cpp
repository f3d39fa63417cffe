// World folders on disk: an export writes only its own files, through no link, and only a world
// that loads back; the loader reads files of a bounded size and prints names as plain text.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "server/content/world_loader.h"
#include "server/content/world_writer.h"

namespace orv::server {
namespace {

namespace fs = std::filesystem;

std::string BlankGrid()
{
    std::string grid = "grid\n";
    for (int y = 0; y < 12; ++y) grid += "................\n";
    return grid;
}

World SmallWorld(const std::string& mapName = "Start")
{
    WorldSource w;
    w.files["classes.txt"] = "class 0\nname Warrior\nhp 20\n";
    w.files["items.txt"] = "item 1\nname Gold\ntype currency\n";
    w.files["npcs.txt"] = "";
    w.files["shops.txt"] = "";
    w.files["spells.txt"] = "";
    w.files["maps/001-start.txt"] = "map 1\nname " + mapName + "\nbootmap 1\nbootx 1\nbooty 1\nlegend . ground=1\n" + BlankGrid();
    const WorldLoad load = LoadWorld(w);
    EXPECT_TRUE(load.Ok()) << (load.errors.empty() ? "" : load.errors.front());
    return load.world;
}

std::string FileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void PutFile(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

class WorldFolder : public ::testing::Test {
protected:
    fs::path Root() const { return fs::path(dir.path().toStdString()); }
    QTemporaryDir dir;
};

TEST_F(WorldFolder, AnExportFollowsNoLinkAndDeletesNothingItDidNotWrite)
{
    const WorldSource world = WriteWorld(SmallWorld());
    std::string error;
    // A record file linked to a file elsewhere: refused, the file elsewhere as it was.
    PutFile(Root() / "elsewhere" / "precious.txt", "precious");
    fs::create_directories(Root() / "linked-file");
    fs::create_symlink(Root() / "elsewhere" / "precious.txt", Root() / "linked-file" / "items.txt");
    EXPECT_FALSE(SaveWorldFolder(world, (Root() / "linked-file").string(), error));
    EXPECT_NE(error.find("items.txt"), std::string::npos) << error;
    EXPECT_EQ(FileBytes(Root() / "elsewhere" / "precious.txt"), "precious");
    EXPECT_FALSE(fs::exists(Root() / "linked-file" / "classes.txt")) << "nothing is written when one file is refused";

    // maps/ linked to another folder: refused, that folder's files kept and none added.
    PutFile(Root() / "other" / "keep.txt", "keep");
    fs::create_directories(Root() / "linked-maps");
    fs::create_directory_symlink(Root() / "other", Root() / "linked-maps" / "maps");
    EXPECT_FALSE(SaveWorldFolder(world, (Root() / "linked-maps").string(), error));
    EXPECT_EQ(FileBytes(Root() / "other" / "keep.txt"), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(Root() / "other"), fs::directory_iterator()), 1);

    // A map file written by hand: kept, and the export stops (the loader would read it too).
    PutFile(Root() / "hand" / "maps" / "900-notes.txt", "my notes");
    EXPECT_FALSE(SaveWorldFolder(world, (Root() / "hand").string(), error));
    EXPECT_NE(error.find("900-notes.txt"), std::string::npos) << error;
    EXPECT_EQ(FileBytes(Root() / "hand" / "maps" / "900-notes.txt"), "my notes");

    // An earlier export's map file, under the map's old name, goes; the folder loads back.
    const fs::path again = Root() / "again";
    ASSERT_TRUE(SaveWorldFolder(world, again.string(), error)) << error;
    ASSERT_TRUE(fs::exists(again / "maps" / "001-start.txt"));
    ASSERT_TRUE(SaveWorldFolder(WriteWorld(SmallWorld("Renamed Field")), again.string(), error)) << error;
    EXPECT_FALSE(fs::exists(again / "maps" / "001-start.txt"));
    EXPECT_TRUE(fs::exists(again / "maps" / "001-renamed-field.txt"));
    const WorldLoad back = LoadWorld(ReadWorldFolder(again.string()));
    EXPECT_TRUE(back.Ok()) << (back.errors.empty() ? "" : back.errors.front());
    for (const auto& entry : fs::recursive_directory_iterator(again))
        EXPECT_EQ(entry.path().filename().string().find(".export-"), std::string::npos) << entry.path() << " left behind";
}

TEST_F(WorldFolder, AWorldThatWouldNotLoadBackIsNotWritten)
{
    World blank = SmallWorld();
    blank.maps.at(1).Name = "";
    std::string error;
    EXPECT_FALSE(SaveWorldFolder(WriteWorld(blank), Root().string(), error));
    EXPECT_NE(error.find("would not load back"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(Root() / "classes.txt"));
}

TEST_F(WorldFolder, AnOversizedFileIsNotReadAndNamesArePrintedAsText)
{
    std::string error;
    ASSERT_TRUE(SaveWorldFolder(WriteWorld(SmallWorld()), Root().string(), error)) << error;
    // A file far beyond any world's: reported, its bytes never held.
    PutFile(Root() / "items.txt", std::string(2 << 20, '#'));
    // A map file whose name and content carry a terminal's escape sequence.
    PutFile(Root() / "maps" / "002-\x1b]0;owned\x07.txt", "map 2\nname \x1b[31mRed\n");
    const WorldSource source = ReadWorldFolder(Root().string());
    EXPECT_FALSE(source.files.contains("items.txt"));
    const WorldLoad load = LoadWorld(source);
    bool toldSize = false;
    for (const std::string& line : load.errors) {
        toldSize = toldSize || (line.starts_with("items.txt: ") && line.find("more than a world file may hold") != std::string::npos);
        for (const char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "a raw byte " << int(c) << " in: " << line;
    }
    EXPECT_TRUE(toldSize) << (load.errors.empty() ? "" : load.errors.front());
    bool escaped = false;
    for (const std::string& line : load.errors) escaped = escaped || line.find("002-\\x1b]0;owned\\x07.txt") != std::string::npos;
    EXPECT_TRUE(escaped);
}

}  // namespace
}  // namespace orv::server
