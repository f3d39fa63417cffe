// Picture sheets that are missing or are no pictures, and music without a sound device.
#include <QDir>
#include <QFile>
#include <QTimer>

#include <cstdlib>
#include <random>

#include "core/state.h"
#include "faults/fault_fixture.h"
#include "game/loop.h"
#include "gfx/music.h"
#include "maps/map_fixture.h"
#include "protocol/sample_records.h"
#include "protocol/wire.h"
#include "support/modal.h"
#include "ui/frm_orvane.h"
#include "ui/surfaces.h"

namespace orv::test {
namespace {

// The box text expected word for word when a sheet cannot be found.
constexpr const char* MissingSheetsText = "You dont have the graphics files in the same directory as this executable!";


// A bitmap header that claims 60000 x 60000 pixels of 32 bits (13 GiB) over a few bytes.
QByteArray EnormousBitmapHeader()
{
    // 54 header bytes followed by only 16 bytes of pixels, far fewer than the dimensions claim.
    QByteArray bytes(54 + 16, '\0');
    // Writes v little-endian into the four bytes starting at offset at.
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The standard bitmap fields in turn: the file size (70), the pixel data offset, the info
    // header size, then the claimed width and height, one plane and 32 bits per pixel.
    put32(2, static_cast<quint32>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 60000);
    put32(22, 60000);
    bytes[26] = 1;
    bytes[28] = 32;
    return bytes;
}


using FileFaults = ClientFaults;

TEST_F(FileFaults, SheetsThatAreMissingEndTheGameAndSheetsThatAreNoPicturesDrawNothing)
{
    struct Case {
        const char* fault;
        const char* file;
        // An empty function means the file is removed and not rewritten.
        std::function<QByteArray(const QByteArray& good)> contents;  // nothing: the file is removed
        bool endsWithTheMessage;
    };
    const Case cases[] = {
        {"missing", "items.bmp", {}, true},
        {"a folder of that name", "tiles.bmp", {}, true},
        {"garbage", "tiles.bmp", [](const QByteArray&) { return Garbage(5000); }, false},
        {"truncated bitmap", "sprites.bmp", [](const QByteArray& good) { return good.left(good.size() / 2); }, false},
        {"truncated header", "items.bmp", [](const QByteArray& good) { return good.left(20); }, false},
        {"enormous size claimed", "sprites.bmp", [](const QByteArray&) { return EnormousBitmapHeader(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " " + c.file);
        Restart();
        const QString path = QString::fromStdString(Path(c.file));
        // The good sheet that Restart wrote is read before it is removed, so the truncating cases
        // cut a valid bitmap.
        const QByteArray good = Read(c.file);
        QFile::remove(path);
        if (c.contents) Write(c.file, c.contents(good));
        else if (std::string(c.fault) == "a folder of that name") QDir().mkdir(path);
        const long residentBefore = ResidentKiB();

        // Records each message box shown while it exists, in boxes.boxes.
        MessageBoxAnswerer boxes;
        const long long passesBefore = PassesRun();
        bool createdInPlay = false;
        bool sheetDrawnFrom = true;
        server->SendRaw(ServerMessage({"ingame"}) + ServerMessage({"saymsg", "playing", "15"}));
        // Waits for three loop passes and the chat line, so play has begun. It then records
        // whether the surfaces exist and whether the damaged sheet gave a picture, and returns
        // true so the server drops.
        DropWhen([&] {
            if (PassesRun() - passesBefore < 3 || ChatLog() != "\nplaying") return false;
            createdInPlay = Surfaces().Created();
            const Sheets& sheets = Surfaces().Pictures();
            const std::string file = c.file;
            // Any file other than tiles.bmp or sprites.bmp is checked against the items sheet.
            sheetDrawnFrom = !(file == "tiles.bmp" ? sheets.tiles : file == "sprites.bmp" ? sheets.sprites : sheets.items).IsNull();
            return true;
        });
        ASSERT_TRUE(RunUntilProgramEnds());

        if (c.endsWithTheMessage) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].title, "Orvane Online");
            EXPECT_EQ(boxes.boxes[0].text, MissingSheetsText);
            // At least one exit, not exactly one, since the only check here is that an end
            // followed the box.
            EXPECT_GE(exits, 1);  // the program ends once the box is closed
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
            // Exactly one exit: the connection drop, with no earlier end caused by the damaged
            // sheet.
            EXPECT_EQ(exits, 1);  // only when the connection went
            EXPECT_GE(PassesRun() - passesBefore, 3);
            EXPECT_EQ(chatAtEnd, "\nplaying");
            EXPECT_TRUE(createdInPlay);
            // A truncated bitmap may still give the rows it holds; the others give no picture.
            if (std::string(c.fault) != "truncated bitmap") {
                EXPECT_FALSE(sheetDrawnFrom);
            }
            EXPECT_LT(ResidentKiB() - residentBefore, 64 * 1024) << "KiB";
        }
        // Runs at the end of every case, before the next Restart.
        DestroyDirectX();
    }
}

// A minimal standard MIDI file: one note.
QByteArray OneNoteMidi()
{
    const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                   'M', 'T', 'r', 'k', 0, 0, 0, 12, 0, 0x90, 60, 64, 96, 0x80, 60, 64, 0, 0xFF, 0x2F, 0};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// No sound device: FluidSynth finds no audio driver. The map changes, and the game goes on
// silently, with or without the map's music file.
TEST_F(FileFaults, WithoutASoundDeviceTheGamePlaysOnSilently)
{
    // The working directory is moved into the temporary folder for each case, so it is restored
    // after every run.
    const QString previousDirectory = QDir::currentPath();
    for (const bool musicFilePresent : {false, true}) {
        SCOPED_TRACE(musicFilePresent ? "music file present" : "no music file");
        Restart();
        QDir::setCurrent(dir->path());  // music files are looked up in the working directory
        if (musicFilePresent) Write("music7.mid", OneNoteMidi());
        ::setenv("ORVANE_AUDIO_DRIVER", "no-such-driver", 1);
        // Asks for the speakers, so only the unavailable driver can make the game silent.
        SetUpMusicForTests({MusicOutput::Speakers, "/usr/share/sounds/sf2/TimGM6mb.sf2", 1});

        const MapRec map = SampleMap(3);  // its music is 7
        std::vector<std::string> items{"mapitemdata"};
        items.resize(1 + 20 * 5, "0");
        MessageBoxAnswerer boxes;
        // Sent in one write: entering, map 5 announced at revision 3, the map data with the
        // terminator it lacks added, 100 zero item fields, the NPCs, the end of the map, then a
        // chat line marking that play went on afterwards.
        server->SendRaw(ServerMessage({"ingame"}) + ServerMessage({"checkformap", "5", "3"}) + MapDataMessage(5, map) +
                        MessageTerminator + ServerMessage(items) + ServerMessage({"mapnpcdata", "0", "1", "1", "0"}) +
                        ServerMessage({"mapdone"}) + ServerMessage({"saymsg", "after the music", "15"}));
        DropWhen([] { return ChatLog() == "\nafter the music"; });
        // The music status is read and the environment and directory are restored before any
        // ASSERT, because an ASSERT would return early and leave them changed.
        const bool ended = RunUntilProgramEnds();
        const MusicStatus music = CurrentMusic();
        ::unsetenv("ORVANE_AUDIO_DRIVER");
        QDir::setCurrent(previousDirectory);

        ASSERT_TRUE(ended);
        EXPECT_EQ(exits, 1);
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(sceneAtEnd.CurrentMap, map);
        EXPECT_FALSE(gettingMapAtEnd);
        EXPECT_EQ(chatAtEnd, "\nafter the music");
        // Silent play: nothing is playing, and no start of music was counted.
        EXPECT_FALSE(music.playing);
        EXPECT_EQ(music.starts, 0);
    }
}

}  // namespace
}  // namespace orv::test
