// The character screens: the class list, adding, deleting and choosing a character.
#include <string>

#include "server/requests/handlers.h"
#include "server/rules/character_rules.h"
#include "server/world/replies.h"

namespace orv::server {
namespace {

bool ValidSlot(const std::optional<long long>& slot) { return slot && *slot >= 1 && *slot <= MaxChars; }

constexpr const char* BadSlot = "Please choose one of the three character slots.";

}  // namespace

void HandleGetClasses(Server& s, Connection& c, const Fields&)
{
    c.Send(ClassList("newcharclasses", s.world().Definitions()));
}

void HandleAddChar(Server& s, Connection& c, const Fields& f)
{
    const World& world = s.world().Definitions();
    const auto name = f.Text(1);
    const auto sex = f.Num<long long>(2);
    const auto classNumber = f.Num<long long>(3);
    const auto slot = f.Num<long long>(4);
    if (!name) return Refuse(c, "addchar", "Please enter a name for your character.");
    if (const auto refusal = CheckCharacterName(*name)) return Refuse(c, "addchar", *refusal);
    if (sex != SexMale && sex != SexFemale) return Refuse(c, "addchar", "Please choose male or female.");
    if (!classNumber || *classNumber < 0 || *classNumber >= static_cast<long long>(world.classes.size()))
        return Refuse(c, "addchar", "Please choose one of the classes offered.");
    if (!ValidSlot(slot)) return Refuse(c, "addchar", BadSlot);

    Character created =
        NewCharacter(world, *name, static_cast<int>(*classNumber), static_cast<int>(*sex), static_cast<int>(*slot));
    // The shared accounts learn first that this world holds characters of the account, so that it
    // is never deleted from under them.
    AccountCall<bool>(
        s, c, "addchar",
        [id = c.account->id, world = s.worldName()](AccountStore& store) {
            store.HoldsCharacters(id, world, true);
            return true;
        },
        [&s, made = created](Connection& c, bool) {
            if (!c.account) return;
            Character created = made;
            switch (s.storage().AddCharacter(c.account->id, created)) {
            case AddResult::NameTaken: return Refuse(c, "addchar", "Sorry, that name is already taken by another character.");
            case AddResult::SlotTaken:
                return Refuse(c, "addchar", "That character slot is taken. Delete its character first, or choose a free slot.");
            case AddResult::Added: break;
            }
            Log("connection " + std::to_string(c.id) + ": character " + created.name + " created in slot " +
                std::to_string(created.slot) + " of " + c.account->name);
            c.Send(AllChars(s.storage().Characters(c.account->id), s.world().Definitions()));
        });
}

void HandleDelChar(Server& s, Connection& c, const Fields& f)
{
    const auto slot = f.Num<long long>(1);
    if (!ValidSlot(slot)) return Refuse(c, "delchar", BadSlot);
    if (!s.storage().DeleteCharacter(c.account->id, static_cast<int>(*slot)))
        return Refuse(c, "delchar", "There is no character in this slot.");
    Log("connection " + std::to_string(c.id) + ": character in slot " + std::to_string(*slot) + " of " +
        c.account->name + " deleted");
    const auto left = s.storage().Characters(c.account->id);
    // The last one here: the account may be deleted from another world again. Nobody waits for
    // this; when it fails, the mark stays and only keeps the account from being deleted elsewhere.
    if (left.empty())
        s.accounts().Call<bool>(
            [id = c.account->id, world = s.worldName()](AccountStore& store) {
                store.HoldsCharacters(id, world, false);
                return true;
            },
            [](std::optional<bool>) {});
    c.Send(AllChars(left, s.world().Definitions()));
}

void HandleUseChar(Server& s, Connection& c, const Fields& f)
{
    const auto slot = f.Num<long long>(1);
    if (!ValidSlot(slot)) return Refuse(c, "usechar", BadSlot);
    for (Character& character : s.storage().Characters(c.account->id)) {
        if (character.slot != *slot) continue;
        const std::string name = character.name;
        const int index = s.world().Join(c, std::move(character), c.account->access);
        if (!index) return Refuse(c, "usechar", "The game is full. Please try again in a few minutes.");
        c.state = SessionState::InGame;
        c.playerIndex = index;
        Log("connection " + std::to_string(c.id) + ": " + name + " entered the game as player " + std::to_string(index));
        SendMotd(s, c);
        return;
    }
    Refuse(c, "usechar", "There is no character in this slot. Create one first.");
}

}  // namespace orv::server
