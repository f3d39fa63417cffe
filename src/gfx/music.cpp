// Background music over FluidSynth: a thread of its own owns the synthesizer, the output and the player.
#include "gfx/music.h"

#include <fluidsynth.h>

#include <dlfcn.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace orv {
namespace {

using Clock = std::chrono::steady_clock;

// The default gain of 0.2 leaves General MIDI pieces barely audible.
constexpr double kGain = 0.7;
// A standard MIDI file this large is not one of ours; refuse it rather than parse it.
constexpr std::uintmax_t kLargestFile = 16u << 20;
// Frames rendered at a time when the music thread drives the synthesizer itself.
constexpr int kBlockFrames = 1024;
// How often a running piece is checked for its end, so that its output can be released.
constexpr auto kEndCheck = std::chrono::milliseconds(200);

void Quiet(int, const char*, void*) {}

// ALSA's library prints its own complaints (no card, unknown device) to stderr. Only FluidSynth
// links it, so its handler is reached at run time, when it is loaded at all.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceLibraries()
{
    for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, Quiet, nullptr);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler"))) set(QuietAlsa);
}

// The one line a silent run may print, whatever fails and however often.
void ReportOnce(const std::string& why)
{
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) std::fprintf(stderr, "orvane: music is off (%s)\n", why.c_str());
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The fuller soundfont sounds better and, loaded on the music thread, costs the game nothing.
std::string ChooseSoundFont(const std::string& asked)
{
    if (!asked.empty()) return asked;
    if (std::string chosen = Environment("ORVANE_SOUNDFONT"); !chosen.empty()) return chosen;
    for (const char* path : {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                             "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/soundfonts/default.sf2"}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return "";
}

// The whole file when it looks like a standard MIDI file; nothing when it is missing or unreadable.
std::optional<std::vector<char>> ReadMidiFile(const std::string& fileName)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(fileName, error);
    if (error || size < 14 || size > kLargestFile) return std::nullopt;
    std::ifstream in(fileName, std::ios::binary);
    std::vector<char> bytes(size);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    if (std::string_view(bytes.data(), 4) != "MThd") return std::nullopt;
    return bytes;
}

class Music {
public:
    ~Music() { Shutdown(); }

    void SetUp(const MusicSetup& setup)
    {
        Shutdown();
        std::lock_guard lock(mutex_);
        setup_ = setup;
        status_ = {};
    }

    void Start()
    {
        std::lock_guard lock(mutex_);
        StartLocked();
    }

    // Only the latest command counts: each one begins by releasing whatever came before.
    void Post(std::optional<std::string> play)
    {
        std::lock_guard lock(mutex_);
        // Stopping what never started needs no soundfont.
        if (!play && !thread_.joinable()) {
            status_.fileName.clear();
            return;
        }
        StartLocked();
        pending_ = Command{std::move(play)};
        ++posted_;
        wake_.notify_one();
    }

    // The player's volume: applied at once to a running synthesizer, and to the next one.
    void SetGain(double factor)
    {
        std::lock_guard lock(playerMutex_);
        gainFactor_ = factor;
        if (synth_) fluid_synth_set_gain(synth_, static_cast<float>(kGain * factor));
    }

    double GainFactor()
    {
        std::lock_guard lock(playerMutex_);
        return gainFactor_;
    }

    MusicStatus Status()
    {
        std::unique_lock lock(mutex_);
        carried_out_.wait(lock, [&] { return carried_ == posted_; });
        MusicStatus status = status_;
        lock.unlock();
        std::lock_guard playerLock(playerMutex_);
        if (player_) {
            status.playing = fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
            status.tick = fluid_player_get_current_tick(player_);
        }
        return status;
    }

    void Shutdown()
    {
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) return;
            quit_ = true;
            wake_.notify_one();
        }
        thread_.join();
        std::lock_guard lock(mutex_);
        quit_ = false;
        pending_.reset();
        carried_ = posted_;
        carried_out_.notify_all();
    }

private:
    struct Command {
        std::optional<std::string> play;  // nothing: stop
    };

    void StartLocked()
    {
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }

    void Run()
    {
        std::unique_lock lock(mutex_);
        const MusicSetup setup = setup_;
        lock.unlock();
        const bool ready = Open(setup);

        lock.lock();
        Clock::time_point next = Clock::now();
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(kBlockFrames / sampleRate_ / std::max(setup.speed, 0.01)));
        const auto woken = [&] { return quit_ || pending_.has_value(); };
        while (!quit_) {
            if (pending_) {
                const Command command = std::move(*pending_);
                pending_.reset();
                const std::uint64_t posted = posted_;
                lock.unlock();
                Release();
                const bool started = ready && command.play && Begin(*command.play);
                lock.lock();
                status_.fileName = command.play.value_or("");
                if (started) ++status_.starts;
                carried_ = posted;
                carried_out_.notify_all();
                next = Clock::now();
                continue;
            }
            if (!player_) {
                wake_.wait(lock, woken);
                continue;
            }
            lock.unlock();
            const bool ended = fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING;
            if (ended) Release();
            if (!ended && renderHere_) Render();
            lock.lock();
            if (ended) continue;
            if (renderHere_) {
                next = std::max(next + period, Clock::now() - std::chrono::milliseconds(100));
                wake_.wait_until(lock, next, woken);
            } else {
                wake_.wait_for(lock, kEndCheck, woken);
            }
        }
        lock.unlock();
        Release();
        Close();
    }

    // Loads the soundfont and finds the output; false leaves the music off for this run.
    bool Open(const MusicSetup& setup)
    {
        SilenceLibraries();
        settings_ = new_fluid_settings();
        if (!settings_) return Off("FluidSynth cannot start");
        fluid_settings_setnum(settings_, "synth.gain", kGain * GainFactor());
        fluid_settings_getnum(settings_, "synth.sample-rate", &sampleRate_);
        fluid_synth_t* synth = new_fluid_synth(settings_);
        {
            std::lock_guard lock(playerMutex_);
            synth_ = synth;
        }
        if (!synth_) return Off("FluidSynth cannot start");

        // The output is found first: without one there is no point in loading a soundfont.
        std::vector<std::string> drivers = {"pulseaudio", "alsa"};
        if (const std::string asked = Environment("ORVANE_AUDIO_DRIVER"); !asked.empty()) drivers = {asked};
        renderHere_ = setup.output == MusicOutput::Nowhere || drivers.front() == "none";
        if (!renderHere_ && !FindDriver(drivers)) return Off("no audio output");

        const std::string soundFont = ChooseSoundFont(setup.soundFont);
        if (soundFont.empty()) return Off("no General MIDI soundfont installed");
        if (fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED) return Off("cannot load " + soundFont);
        return true;
    }

    bool Off(const std::string& why)
    {
        ReportOnce(why);
        return false;
    }

    // Leaves audio.driver set to the first driver that opens.
    bool FindDriver(const std::vector<std::string>& drivers)
    {
        for (const std::string& name : drivers) {
            if (fluid_settings_setstr(settings_, "audio.driver", name.c_str()) != FLUID_OK) continue;
            if (fluid_audio_driver_t* driver = new_fluid_audio_driver(settings_, synth_)) {
                delete_fluid_audio_driver(driver);
                return true;
            }
        }
        return false;
    }

    // Starts fileName from its beginning, once released what played; false leaves the music silent.
    bool Begin(const std::string& fileName)
    {
        const std::optional<std::vector<char>> bytes = ReadMidiFile(fileName);
        if (!bytes) return false;
        fluid_player_t* player = new_fluid_player(synth_);
        if (!player) return false;
        if (fluid_player_add_mem(player, bytes->data(), bytes->size()) != FLUID_OK ||
            fluid_player_play(player) != FLUID_OK) {
            delete_fluid_player(player);
            return false;
        }
        // The output starts after the player exists, because a player may only be deleted while
        // nothing renders (see Release).
        if (!renderHere_) {
            driver_ = new_fluid_audio_driver(settings_, synth_);
            if (!driver_) {
                delete_fluid_player(player);
                return false;
            }
        }
        std::lock_guard lock(playerMutex_);
        player_ = player;
        return true;
    }

    // FluidSynth forbids deleting a player while its synthesizer renders, so the output goes first.
    void Release()
    {
        if (driver_) delete_fluid_audio_driver(driver_);
        driver_ = nullptr;
        fluid_player_t* player = nullptr;
        {
            std::lock_guard lock(playerMutex_);
            std::swap(player, player_);
        }
        if (player) delete_fluid_player(player);
        // Voices of the old piece must not ring on into the next one.
        if (synth_) fluid_synth_system_reset(synth_);
    }

    // Drives the player as an output would, dropping the sound.
    void Render()
    {
        scratch_.resize(2 * kBlockFrames);
        fluid_synth_write_float(synth_, kBlockFrames, scratch_.data(), 0, 2, scratch_.data(), 1, 2);
    }

    void Close()
    {
        std::lock_guard lock(playerMutex_);
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
        synth_ = nullptr;
        settings_ = nullptr;
    }

    // Shared with the callers, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable carried_out_;
    std::thread thread_;
    MusicSetup setup_;
    MusicStatus status_;
    std::optional<Command> pending_;
    std::uint64_t posted_ = 0;
    std::uint64_t carried_ = 0;
    bool quit_ = false;

    // The music thread's own; player_ is also read by Status, under playerMutex_.
    std::mutex playerMutex_;
    fluid_player_t* player_ = nullptr;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;  // also set by SetGain, under playerMutex_
    double gainFactor_ = 1.0;
    fluid_audio_driver_t* driver_ = nullptr;
    double sampleRate_ = 44100;
    bool renderHere_ = false;
    std::vector<float> scratch_;
};

Music& TheMusic()
{
    static Music music;
    return music;
}

}  // namespace

void InitMusic() { TheMusic().Start(); }

void StopMusic() { TheMusic().Post(std::nullopt); }

void PlayMusic(const std::string& fileName) { TheMusic().Post(fileName); }

MusicStatus CurrentMusic() { return TheMusic().Status(); }

void SetMusicVolume(int percent, bool muted)
{
    const int clamped = std::clamp(percent, 0, 100);
    TheMusic().SetGain(muted ? 0.0 : clamped / 100.0);
}

double MusicGainFactor() { return TheMusic().GainFactor(); }

void SetUpMusicForTests(const MusicSetup& setup) { TheMusic().SetUp(setup); }

}  // namespace orv
