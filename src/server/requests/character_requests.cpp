// The character screens: the class list, adding, deleting and choosing a character.
#include <memory>
#include <string>
#include <vector>

#include "server/requests/handlers.h"
#include "server/rules/character_rules.h"
#include "server/world/replies.h"

namespace orv::server {
namespace {

bool ValidSlot(const std::optional<long long>& slot) { return slot && *slot >= 1 && *slot <= MaxChars; }

constexpr const char* BadSlot = "Please choose one of the three character slots.";
constexpr const char* TooManyPlayers = "Too many players from your address are in the game. Please try again later.";
constexpr const char* StoringBusy = "The server is busy. Please try again in a moment.";

// Runs `job` with the storage behind every change handed to the writer before it (so a character
// read is never older than its last save, and a name is checked against every character stored),
// then `answer` on the connection, if it is still there; its requests wait meanwhile. The answer
// comes after the job's own commit. Without a writer, both at once.
template <class Job, class Answer>
void Stored(Services& s, Session& c, std::string_view request, Job job, Answer answer)
{
    WorldWriter* writer = s.writer();
    if (!writer) {
        job(s.storage());
        return answer(c);
    }
    const std::uint64_t id = c.id;
    writer->Ask(std::move(job), [&s, id, request, answer] {
        Session* c = s.Find(id);
        if (!c || c->Closing()) return;
        c->busy = false;
        Guarded(s, *c, request, [&] { answer(*c); });
        s.Pump(id);
    });
    c.busy = true;
}

}  // namespace

void HandleGetClasses(Services& s, Session& c, const Fields&)
{
    c.Send(ClassList("newcharclasses", s.world().Definitions()));
}

void HandleAddChar(Services& s, Session& c, const Fields& f)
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

    struct Outcome {
        Character created;
        AddResult result = AddResult::Added;
        std::vector<Character> characters;
    };
    if (!s.MayStore(c)) return Refuse(c, "addchar", StoringBusy);
    auto out = std::make_shared<Outcome>();
    out->created = NewCharacter(world, *name, static_cast<int>(*classNumber), static_cast<int>(*sex), static_cast<int>(*slot));
    // The shared accounts learn first that this world holds characters of the account, so that it
    // is never deleted from under them.
    AccountCall<bool>(
        s, c, "addchar",
        [id = c.account->id, world = s.worldName()](AccountStore& store) {
            store.HoldsCharacters(id, world, true);
            return true;
        },
        [&s, out](Session& c, bool) {
            if (!c.account) return;
            const long long accountId = c.account->id;
            Stored(s, c, "addchar",
                [out, accountId](Storage& storage) {
                    out->result = storage.AddCharacter(accountId, out->created);
                    if (out->result == AddResult::Added) out->characters = storage.Characters(accountId);
                },
                [&s, out](Session& c) {
                    switch (out->result) {
                    case AddResult::NameTaken:
                        return Refuse(c, "addchar", "Sorry, that name is already taken by another character.");
                    case AddResult::SlotTaken:
                        return Refuse(c, "addchar",
                            "That character slot is taken. Delete its character first, or choose a free slot.");
                    case AddResult::Added: break;
                    }
                    Log("connection " + std::to_string(c.id) + ": character " + out->created.name + " created in slot " +
                        std::to_string(out->created.slot) + " of " + (c.account ? c.account->name : std::string()));
                    c.Send(AllChars(out->characters, s.world().Definitions()));
                });
        });
}

void HandleDelChar(Services& s, Session& c, const Fields& f)
{
    const auto slot = f.Num<long long>(1);
    if (!ValidSlot(slot)) return Refuse(c, "delchar", BadSlot);
    struct Outcome {
        bool deleted = false;
        std::vector<Character> characters;
    };
    if (!s.MayStore(c)) return Refuse(c, "delchar", StoringBusy);
    auto out = std::make_shared<Outcome>();
    const long long accountId = c.account->id;
    const int number = static_cast<int>(*slot);
    Stored(s, c, "delchar",
        [out, accountId, number](Storage& storage) {
            out->deleted = storage.DeleteCharacter(accountId, number);
            if (out->deleted) out->characters = storage.Characters(accountId);
        },
        [&s, out, number](Session& c) {
            if (!out->deleted) return Refuse(c, "delchar", "There is no character in this slot.");
            Log("connection " + std::to_string(c.id) + ": character in slot " + std::to_string(number) + " of " +
                (c.account ? c.account->name : std::string()) + " deleted");
            // The last one here: the account may be deleted from another world again. Nobody waits
            // for this; when it fails, the mark stays and only keeps the account from being deleted
            // elsewhere.
            if (out->characters.empty() && c.account)
                s.accounts().Call<bool>(
                    [id = c.account->id, world = s.worldName()](AccountStore& store) {
                        store.HoldsCharacters(id, world, false);
                        return true;
                    },
                    [](std::optional<bool>) {});
            c.Send(AllChars(out->characters, s.world().Definitions()));
        });
}

void HandleUseChar(Services& s, Session& c, const Fields& f)
{
    const auto slot = f.Num<long long>(1);
    if (!ValidSlot(slot)) return Refuse(c, "usechar", BadSlot);
    if (s.PlayersFrom(c.source) >= s.limits().maxPlayersPerAddress)
        return Refuse(c, "usechar", TooManyPlayers);
    // Read behind the writer: the character as it was last saved, never an older row.
    auto characters = std::make_shared<std::vector<Character>>();
    const long long accountId = c.account->id;
    const int number = static_cast<int>(*slot);
    Stored(s, c, "usechar", [characters, accountId](Storage& storage) { *characters = storage.Characters(accountId); },
        [&s, characters, number](Session& c) {
            if (c.state != SessionState::LoggedIn || !c.account) return;
            if (s.PlayersFrom(c.source) >= s.limits().maxPlayersPerAddress)
                return Refuse(c, "usechar", TooManyPlayers);
            for (Character& character : *characters) {
                if (character.slot != number) continue;
                const std::string name = character.name;
                const int index = s.world().Join(c, std::move(character), c.account->access);
                if (!index) return Refuse(c, "usechar", "The game is full. Please try again in a few minutes.");
                c.state = SessionState::InGame;
                c.playerIndex = index;
                Log("connection " + std::to_string(c.id) + ": " + name + " entered the game as player " +
                    std::to_string(index));
                SendMotd(s, c);
                return;
            }
            Refuse(c, "usechar", "There is no character in this slot. Create one first.");
        });
}

}  // namespace orv::server
