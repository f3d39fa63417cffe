// libFuzzer target for the receive path: a byte stream cut into messages and dispatched,
// with the movement steps of a pass run between messages against whatever the stream built.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "core/state.h"
#include "game/movement.h"
#include "dispatch/dispatch.h"
#include "protocol/wire.h"
#include "platform/paths.h"

namespace {

// Map files the stream asks to cache go to a folder of their own, never beside the fuzzer.
void UseScratchFolder()
{
    static bool done = false;
    if (done) return;
    done = true;
    const auto dir = std::filesystem::temp_directory_path() / ("orvane-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "maps");
    orv::SetAppDirForTests(dir.string());
}

void MovementPass(std::size_t n)
{
    using namespace orv;
    // A different key held on every pass, so the step rules meet the stream's world.
    input.UpPressed = n % 5 == 0;
    input.DownPressed = n % 5 == 1;
    input.LeftPressed = n % 5 == 2;
    input.RightPressed = n % 5 == 3;
    input.ShiftPressed = n % 2 == 0;
    input.ControlPressed = n % 3 == 0;
    CheckMovement();
    CheckAttack();
    CheckMapGetItem();
    for (int i = 1; i <= MaxPlayers; ++i) ProcessMovement(i);
    for (int slot = 1; slot <= MaxMapNpcs; ++slot) ProcessNpcMovement(slot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseScratchFolder();
    orv::ResetAllState();
    orv::session.LocalIndex = 1;
    orv::transfer.GettingMap = false;

    orv::MessageFramer framer;
    if (!framer.Append(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    std::size_t n = 0;
    while (auto message = framer.Next()) {
        if (!message->empty()) orv::HandleData(*message);
        MovementPass(n++);
    }
    return 0;
}
