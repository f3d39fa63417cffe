// The music player's states: playing, restarting, stopping, ending, and staying silent on failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <cmath>

#include "gfx/music.h"
#include "midi_writer.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// The sound font every test loads; the tests need this file installed.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// A piece of notes lasting seconds at 120 quarters a minute (960 ticks a second).
midi::Bytes Piece(double seconds)
{
    midi::Track track;
    track.Tempo(0, 120);
    track.Program(0, 0, 0);
    // Two quarters a second: 20 seconds gives 40 notes and 1 second gives 2. Each note lasts 400
    // of its 480 ticks, with keys cycling 60 to 71.
    const auto quarters = static_cast<std::uint32_t>(seconds * 2);
    for (std::uint32_t i = 0; i < quarters; ++i) track.Note(i * 480, 400, 0, 60 + static_cast<int>(i % 12), 90);
    return midi::EncodeFile({track}, 480);
}

// Polls the player until test holds or a generous deadline passes; gives the last status seen.
MusicStatus WaitFor(const std::function<bool(const MusicStatus&)>& test)
{
    // Gives up after 10 seconds and returns the last status anyway, so callers assert on what they
    // got rather than waiting forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    MusicStatus status = CurrentMusic();
    while (!test(status) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        status = CurrentMusic();
    }
    return status;
}

// The root mean square of the 16-bit samples of a WAV file after its 44-byte header.
double Loudness(const fs::path& wav)
{
    std::ifstream in(wav, std::ios::binary);
    // 16-bit samples are read in host byte order; an unreadable or empty file yields no samples
    // and 0.
    in.seekg(44);
    double sum = 0;
    long count = 0;
    for (std::int16_t sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample); ++count)
        sum += (sample / 32768.0) * (sample / 32768.0);
    return count == 0 ? 0 : std::sqrt(sum / count);
}

// Each test runs in a fresh working directory, with the player on the synthesizer alone.
class Music : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = fs::current_path();
        // Named after the process id so runs at the same time use separate folders; any leftover
        // from an earlier run is removed first.
        folder_ = fs::temp_directory_path() / ("orvane-music-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        // elsewhere holds files that must not be found from the test folder.
        fs::create_directories(folder_ / "elsewhere");
        fs::current_path(folder_);
        SetUpMusicForTests({MusicOutput::Nowhere, kSoundFont, 8});
    }

    void TearDown() override
    {
        SetUpMusicForTests({});
        // The old working directory is restored before the folder is deleted, so later tests do
        // not run from a removed directory.
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    void Write(const std::string& name, const midi::Bytes& bytes) { ASSERT_TRUE(midi::WriteFile(name, bytes)); }

    fs::path previous_;
    fs::path folder_;
};

TEST_F(Music, APresentFilePlaysUnderItsName)
{
    Write("music7.mid", Piece(20));
    PlayMusic("music7.mid");
    const MusicStatus status = CurrentMusic();
    EXPECT_TRUE(status.playing);
    // The status names the file that was asked for; starts counts successful starts.
    EXPECT_EQ(status.fileName, "music7.mid");
    EXPECT_EQ(status.starts, 1);
}

TEST_F(Music, FilesThatCannotBePlayedLeaveSilenceWithoutAWord)
{
    Write("music7.mid", Piece(20));
    Write("garbage.mid", midi::Bytes(100, 'x'));
    Write("empty.mid", {});
    Write("truncated.mid", midi::Bytes{'M', 'T', 'h', 'd', 0, 0});
    fs::create_directory("folder.mid");
    // Each bad name follows a playing piece: it silences that piece, prints nothing to stderr and
    // is still reported as the current name, the empty name included.
    for (const char* name : {"missing.mid", "garbage.mid", "empty.mid", "truncated.mid", "folder.mid", ""}) {
        PlayMusic("music7.mid");
        ASSERT_TRUE(CurrentMusic().playing);
        ::testing::internal::CaptureStderr();
        PlayMusic(name);
        const MusicStatus status = CurrentMusic();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << name;
        EXPECT_FALSE(status.playing) << name;
        EXPECT_EQ(status.fileName, name);
    }
    // A failure leaves the player usable.
    PlayMusic("music7.mid");
    EXPECT_TRUE(CurrentMusic().playing) << "the next piece still plays";
}

TEST_F(Music, TheNameIsLookedUpInTheWorkingDirectory)
{
    Write("elsewhere/music255.mid", Piece(20));
    // Names resolve against the working directory at the time of the call, so the copy in
    // elsewhere is found only after moving there.
    PlayMusic("music255.mid");
    EXPECT_FALSE(CurrentMusic().playing);
    fs::current_path("elsewhere");
    PlayMusic("music255.mid");
    EXPECT_TRUE(CurrentMusic().playing);
}

TEST_F(Music, TheSameNameAgainStartsOverFromTheBeginning)
{
    Write("music3.mid", Piece(20));
    PlayMusic("music3.mid");
    // Waits until four quarters have played, so a restart can be told from ongoing play.
    const MusicStatus first = WaitFor([](const MusicStatus& s) { return s.tick >= 4 * 480; });
    ASSERT_GE(first.tick, 4 * 480);

    // Playing the same name again counts another start and goes back under one quarter.
    PlayMusic("music3.mid");
    const MusicStatus again = CurrentMusic();
    EXPECT_TRUE(again.playing);
    EXPECT_EQ(again.starts, first.starts + 1);
    EXPECT_LT(again.tick, 480);
}

TEST_F(Music, StopMusicSilencesAndForgetsThePiece)
{
    Write("music1.mid", Piece(20));
    PlayMusic("music1.mid");
    ASSERT_TRUE(CurrentMusic().playing);
    StopMusic();
    const MusicStatus status = CurrentMusic();
    EXPECT_FALSE(status.playing);
    EXPECT_EQ(status.fileName, "");
    // Stopping clears the name but not the start count.
    EXPECT_EQ(status.starts, 1);
}

TEST_F(Music, APieceThatEndsLeavesSilenceAndIsNotRepeated)
{
    Write("music2.mid", Piece(1));
    PlayMusic("music2.mid");
    EXPECT_TRUE(CurrentMusic().playing);
    // The one-second piece stops on its own; 300 milliseconds later it has not restarted, its
    // start count is still 1 and its tick is back at 0.
    EXPECT_FALSE(WaitFor([](const MusicStatus& s) { return !s.playing; }).playing);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const MusicStatus later = CurrentMusic();
    EXPECT_FALSE(later.playing);
    EXPECT_EQ(later.starts, 1);
    EXPECT_EQ(later.tick, 0);
}

TEST_F(Music, WithoutASoundFontTheGameIsSilent)
{
    // Two plays with a missing sound font start nothing and print at most one line between them.
    SetUpMusicForTests({MusicOutput::Nowhere, "/nonexistent/none.sf2", 1});
    Write("music1.mid", Piece(20));
    ::testing::internal::CaptureStderr();
    PlayMusic("music1.mid");
    PlayMusic("music1.mid");
    const MusicStatus status = CurrentMusic();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(status.playing);
    EXPECT_EQ(status.starts, 0);
    EXPECT_LE(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
}

// FluidSynth's "file" driver is a real output that needs no sound device: it writes
// fluidsynth.wav in the working directory, in real time.
TEST_F(Music, ThroughAnAudioDriverThePieceIsHeard)
{
    ::setenv("ORVANE_AUDIO_DRIVER", "file", 1);
    // The driver is taken from ORVANE_AUDIO_DRIVER; it is unset as soon as a quarter has played so
    // later tests see no driver override.
    SetUpMusicForTests({MusicOutput::Speakers, kSoundFont, 1});
    Write("music4.mid", Piece(20));
    PlayMusic("music4.mid");
    const MusicStatus status = WaitFor([](const MusicStatus& s) { return s.tick >= 480; });
    ::unsetenv("ORVANE_AUDIO_DRIVER");
    EXPECT_TRUE(status.playing);
    EXPECT_EQ(status.starts, 1);
    StopMusic();
    EXPECT_FALSE(CurrentMusic().playing);
    // The written file must hold sound above 0.005 RMS once the player has stopped.
    EXPECT_GT(Loudness("fluidsynth.wav"), 0.005);  // silence would be 0
}

// Audio drivers that cannot open: a name FluidSynth does not know, and ALSA on a machine without
// a sound card (whose library would otherwise print a screenful).
TEST_F(Music, WithoutAWorkingAudioDriverTheGameIsSilent)
{
    std::vector<std::string> drivers = {"no-such-driver"};
    // ALSA is tried only where /dev/snd is absent, since a machine with a sound card could open
    // it.
    if (!fs::exists("/dev/snd")) drivers.push_back("alsa");
    for (const std::string& driver : drivers) {
        ::setenv("ORVANE_AUDIO_DRIVER", driver.c_str(), 1);
        SetUpMusicForTests({MusicOutput::Speakers, kSoundFont, 1});
        Write("music1.mid", Piece(20));
        ::testing::internal::CaptureStderr();
        PlayMusic("music1.mid");
        const MusicStatus status = CurrentMusic();
        const std::string printed = ::testing::internal::GetCapturedStderr();
        ::unsetenv("ORVANE_AUDIO_DRIVER");
        EXPECT_FALSE(status.playing) << driver;
        EXPECT_LE(std::count(printed.begin(), printed.end(), '\n'), 1) << driver << ": " << printed;
        // No line of the driver's own output may reach stderr.
        EXPECT_EQ(printed.find("ALSA"), std::string::npos) << printed;
    }
}

}  // namespace
}  // namespace orv
