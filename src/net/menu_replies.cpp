// The server's replies during login and character selection, and the entry into the game.
#include <string>
#include <vector>

#include "core/state.h"
#include "core/value.h"
#include "core/view.h"
#include "net/handlers.h"

namespace orv {
namespace {

// Steps 1 and 2 shared by both class lists: the count, then one group of eight per class.
void ReadClassList(const Fields& f)
{
    if (const auto maxClasses = f.Num<Byte>(1)) {
        world.MaxClasses = *maxClasses;
        world.Classes.Resize(*maxClasses);
    }
    for (int k = 0; k <= world.MaxClasses; ++k) {
        ClassRec* c = world.Classes.At(k);
        if (!c) continue;
        const std::size_t at = 2 + 8 * static_cast<std::size_t>(k);
        if (const auto name = f.Text(at)) c->Name = *name;
        Store(c->HP, f.Num<Long>(at + 1));
        Store(c->MP, f.Num<Long>(at + 2));
        Store(c->SP, f.Num<Long>(at + 3));
        Store(c->STR, f.Num<Byte>(at + 4));
        Store(c->DEF, f.Num<Byte>(at + 5));
        Store(c->SPEED, f.Num<Byte>(at + 6));
        Store(c->MAGI, f.Num<Byte>(at + 7));
    }
}

std::string Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

void HandleAlertMsg(const Fields& f)
{
    const auto text = f.Text(1);
    View().AlertMessage(text ? std::optional<std::string>(std::string(*text)) : std::nullopt);
}

void HandleAllChars(const Fields& f)
{
    std::vector<std::string> rows;
    for (std::size_t slot = 0; slot < 3; ++slot) {
        const std::size_t at = 1 + 3 * slot;
        const auto name = f.Text(at);
        if (!name) continue;
        const std::string trimmed = Trim(*name);
        if (trimmed.empty()) {
            rows.emplace_back("Free Character Slot");
            continue;
        }
        const auto className = f.Text(at + 1);
        const auto level = f.Num<Long>(at + 2);
        if (!className || !level) continue;
        rows.push_back(trimmed + " a level " + std::to_string(*level) + " " + std::string(*className));
    }
    View().ShowCharacters(rows);
}

void HandleLoginOk(const Fields& f)
{
    Store(world.LocalIndex, f.Num<Long>(1));
    View().LoginAccepted();
}

void HandleNewCharClasses(const Fields& f)
{
    ReadClassList(f);
    View().ShowNewCharacter();
}

void HandleClassesData(const Fields& f) { ReadClassList(f); }

void HandleInGame(const Fields&)
{
    flags.InGame = true;
    View().EnterGame();
}

}  // namespace orv
