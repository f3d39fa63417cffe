// The default music really sounds: each piece rendered through FluidSynth into memory.
#include <gtest/gtest.h>

#include <fluidsynth.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pieces.h"

namespace orv::midi {
namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Half the usual rate and no effects: quicker to render, as telling for loudness and length.
constexpr double kRate = 22050;
constexpr int kBlock = 2205;
// The rest of a piece after its opening is played this many times faster.
constexpr double kFast = 25;

struct Rendering {
    double openingRms = 0;     // over the first two seconds, at the written tempo
    bool ended = false;        // the player reached FLUID_PLAYER_DONE
    double lastNoteSeconds = 0;  // when the last tick was reached, in the piece's own time
};

class Pieces : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite()
    {
        for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
        settings_ = new_fluid_settings();
        fluid_settings_setnum(settings_, "synth.gain", 0.7);  // the game's gain
        fluid_settings_setnum(settings_, "synth.sample-rate", kRate);
        fluid_settings_setint(settings_, "synth.reverb.active", 0);
        fluid_settings_setint(settings_, "synth.chorus.active", 0);
        synth_ = new_fluid_synth(settings_);
        loaded_ = fluid_synth_sfload(synth_, kSoundFont, 1) != FLUID_FAILED;
        pieces_ = new std::vector<Piece>(ComposeAll());
    }

    static void TearDownTestSuite()
    {
        delete pieces_;
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }

    static Rendering Render(const Bytes& bytes)
    {
        fluid_synth_system_reset(synth_);
        fluid_player_t* player = new_fluid_player(synth_);
        fluid_player_add_mem(player, bytes.data(), bytes.size());
        fluid_player_play(player);

        Rendering result;
        std::vector<float> left(kBlock), right(kBlock);
        double sum = 0;
        for (int block = 0; block < 20; ++block) {
            fluid_synth_write_float(synth_, kBlock, left.data(), 0, 1, right.data(), 0, 1);
            for (int i = 0; i < kBlock; ++i) sum += left[i] * left[i] + right[i] * right[i];
        }
        result.openingRms = std::sqrt(sum / (2.0 * 20 * kBlock));

        fluid_player_set_tempo(player, FLUID_PLAYER_TEMPO_INTERNAL, kFast);
        const double opening = 20.0 * kBlock / kRate;
        // The player ends a few seconds after the last note, once every voice has died away.
        for (int block = 0; block < 200 && fluid_player_get_status(player) == FLUID_PLAYER_PLAYING; ++block) {
            fluid_synth_write_float(synth_, kBlock, left.data(), 0, 1, right.data(), 0, 1);
            if (result.lastNoteSeconds == 0 &&
                fluid_player_get_current_tick(player) >= fluid_player_get_total_ticks(player))
                result.lastNoteSeconds = opening + (block + 1) * kBlock / kRate * kFast;
        }
        result.ended = fluid_player_get_status(player) == FLUID_PLAYER_DONE;
        delete_fluid_player(player);
        return result;
    }

    static fluid_settings_t* settings_;
    static fluid_synth_t* synth_;
    static bool loaded_;
    static std::vector<Piece>* pieces_;
};

fluid_settings_t* Pieces::settings_ = nullptr;
fluid_synth_t* Pieces::synth_ = nullptr;
bool Pieces::loaded_ = false;
std::vector<Piece>* Pieces::pieces_ = nullptr;

TEST_P(Pieces, SoundsFromTheStartAndEndsWithinAMinute)
{
    ASSERT_TRUE(loaded_) << kSoundFont;
    const Piece& piece = pieces_->at(static_cast<std::size_t>(GetParam()));
    EXPECT_EQ(piece.fileName, "music" + std::to_string(GetParam() + 1) + ".mid");

    const Rendering rendering = Render(piece.bytes);
    EXPECT_GT(rendering.openingRms, 0.01) << piece.fileName;  // about -40 dB: clearly audible
    EXPECT_TRUE(rendering.ended) << piece.fileName;
    EXPECT_GE(rendering.lastNoteSeconds, 30) << piece.fileName;
    EXPECT_LE(rendering.lastNoteSeconds, 60) << piece.fileName;
}

INSTANTIATE_TEST_SUITE_P(Default, Pieces, ::testing::Range(0, 5));

TEST(DefaultMusic, TheBuildWroteEveryPieceIntoTheClientsFolder)
{
    for (const Piece& piece : ComposeAll()) {
        std::ifstream in(std::filesystem::path(ORVANE_BIN_DIR) / piece.fileName, std::ios::binary);
        ASSERT_TRUE(in) << piece.fileName;
        const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written, piece.bytes) << piece.fileName;
    }
}

}  // namespace
}  // namespace orv::midi
