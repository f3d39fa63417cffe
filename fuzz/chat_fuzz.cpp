// libFuzzer target for the chat line: the first byte is the player's access level, the second
// the frame rate, the rest the typed line; the outcome's request is composed and sent into a
// link that only counts bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/chat_commands.h"
#include "net/link.h"

namespace {

class CountingLink final : public orv::Link {
public:
    bool IsConnected() const override { return true; }
    void Write(const std::string& bytes) override { written += bytes.size(); }
    std::size_t written = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    static CountingLink link;
    orv::SetLink(&link);
    const int access = data[0] % 8;
    const int fps = data[1];
    const std::string_view line(reinterpret_cast<const char*>(data + 2), size - 2);
    orv::SendChatRequest(orv::InterpretChatLine(line, access, fps));
    return 0;
}
