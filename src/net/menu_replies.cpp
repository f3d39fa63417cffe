// The server's replies during login and character selection, and the entry into the game.
#include "net/menu_replies.h"

#include <string>
#include <vector>

#include "core/state.h"
#include "protocol/layouts.h"
#include "protocol/value.h"
#include "core/views.h"
#include "net/socket.h"

namespace orv {
namespace {

// Steps 1 and 2 shared by both class lists: the count, then one group of eight per class.
void ReadClassList(const Fields& f)
{
    if (const auto maxClasses = f.Num<Byte>(1)) {
        session.MaxClasses = *maxClasses;
        session.Classes.Resize(*maxClasses);
    }
    for (int k = 0; k <= session.MaxClasses; ++k) {
        ClassRec* c = session.Classes.At(k);
        if (!c) continue;
        ReadFields<ClassLayout>(f, 2 + FieldCount<ClassLayout, ClassRec>() * static_cast<std::size_t>(k), *c);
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
    if (text) NoteServerNotice(std::string(*text));
    views::Menu().AlertMessage(text ? std::optional<std::string>(std::string(*text)) : std::nullopt);
}

void HandleAllChars(const Fields& f)
{
    // One row per slot, always: the row's position plus 1 is the slot that "usechar",
    // "delchar" and "addchar" send, so a row left out would make them name the wrong one.
    // A field that is missing or does not fit reads as empty text or level 0.
    std::vector<std::string> rows;
    for (std::size_t slot = 0; slot < 3; ++slot) {
        const std::size_t at = 1 + 3 * slot;
        const std::string name = Trim(f.Text(at).value_or(""));
        if (name.empty()) {
            rows.emplace_back("Free Character Slot");
            continue;
        }
        const std::string_view className = f.Text(at + 1).value_or("");
        const Long level = f.Num<Long>(at + 2).value_or(0);
        rows.push_back(name + " a level " + std::to_string(level) + " " + std::string(className));
    }
    views::Menu().ShowCharacters(rows);
}

void HandleLoginOk(const Fields& f)
{
    Store(session.LocalIndex, f.Num<Long>(1));
    views::Menu().LoginAccepted();
}

void HandleNewCharClasses(const Fields& f)
{
    ReadClassList(f);
    views::Menu().ShowNewCharacter();
}

void HandleClassesData(const Fields& f) { ReadClassList(f); }

void HandleInGame(const Fields&)
{
    program.InGame = true;
    views::Game().EnterGame();
}

}  // namespace orv
