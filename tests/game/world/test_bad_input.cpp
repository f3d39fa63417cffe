// Hostile world messages: too few fields, huge numbers, negative indices and garbage change
// nothing but the records they address, and never crash.
#include <gtest/gtest.h>

#include <random>

#include "core/clock.h"
#include "core/players.h"
#include "core/state.h"
#include "support/feed.h"
#include "protocol/number.h"
#include "protocol/wire.h"
#include "support/recording.h"

namespace orv::test {
namespace {

// Which record a message may change.
enum class Owner { Local, Player, Npc, Item, Weather, Time };

// One message kind: its name as fed, the only kind of record it may change, and its field count
// when well formed, which sets how many field counts and random lengths the sweep below tries.
struct WorldMessage {
    const char* name;
    Owner owner;
    int fields;
};

// KnownHostileMessages picks entries by position (1 playerinvupdate, 3 playerhp, 7 playerdata, 8
// playermove, 9 npcmove, 15 spawnitem), so inserting or reordering entries silently changes which
// owner those rows are checked against.
constexpr WorldMessage kWorldMessages[] = {
    {"playerinv", Owner::Local, 150},  {"playerinvupdate", Owner::Local, 4}, {"playerworneq", Owner::Local, 4},
    {"playerhp", Owner::Local, 2},     {"playermp", Owner::Local, 2},        {"playersp", Owner::Local, 2},
    {"playerstats", Owner::Local, 4},  {"playerdata", Owner::Player, 9},     {"playermove", Owner::Player, 5},
    {"npcmove", Owner::Npc, 5},        {"playerdir", Owner::Player, 2},      {"npcdir", Owner::Npc, 2},
    {"playerxy", Owner::Local, 2},     {"attack", Owner::Player, 1},         {"npcattack", Owner::Npc, 1},
    {"spawnitem", Owner::Item, 6},     {"spawnnpc", Owner::Npc, 5},          {"npcdead", Owner::Npc, 1},
    {"weather", Owner::Weather, 1},    {"time", Owner::Time, 1},
};

const std::vector<std::string>& Nasty()
{
    // Values aimed at parsing edges: empty and blank fields, values on each side of the 8-, 16-
    // and 32-bit limits, numbers far past any integer, fractions, signs, hex, text after digits,
    // raw bytes and a field holding the message terminator itself. Built once and returned by
    // reference, so callers index it freely.
    static const std::vector<std::string> values = {
        "", " ", "abc", "-1", "0", "1", "3", "5", "6", "20", "21", "70", "71", "255", "256", "-32768", "-32769",
        "32767", "32768", "2147483647", "2147483648", "-2147483648", "-2147483649", "99999999999999999999999999",
        "-99999999999999999999999999", std::string(400, '9'), "1e308", "1.5", "2.5", "-0.5", ".5", "  12  ", "12abc",
        "+7", "--3", "0x10", "nan", "inf", "\xff\xfe\x01", std::string(1, MessageTerminator), "\t9",
    };
    return values;
}

// The state groups a world message may touch.
struct Snapshot {
    // Held by value, so later changes to the globals do not reach the copy and each check compares
    // against the populated world.
    Session session;
    Scene scene;
    Transfer transfer;
};

// A world where every record holds something, so that any change shows.
Snapshot Populated()
{
    // Starting from a reset means every field not set here has its reset value both in the
    // snapshot and after each repopulation, which keeps the world identical for every message.
    ResetAllState();
    for (int i = 1; i <= MaxPlayers; ++i) {
        // Slots run from 1; slot 0 is neither filled here nor compared in UnexpectedChange.
        PlayerRec& p = session.Players[i];
        p.Name = "P" + std::to_string(i);
        p.Sprite = static_cast<Integer>(i);
        p.Map = 4;
        p.X = static_cast<Byte>(i % 16);
        p.Y = static_cast<Byte>(i % 12);
        p.Dir = static_cast<Byte>(i % 4);
        p.MaxHP = 100;
        p.HP = 50;
        p.XOffset = 8;
        p.Moving = 1;
        p.AttackTimer = i;
        // Each slot gets different numbers, so a write landing in the wrong slot is visible.
        for (int s = 1; s <= MaxInv; ++s) p.Inv[s] = InvSlotRec{static_cast<Byte>(s), s * 10, static_cast<Integer>(s)};
    }
    for (int n = 1; n <= MaxMapNpcs; ++n) scene.MapNpcs[n] = MapNpcRec{static_cast<Byte>(n), 2, 3, 1, 0, -16, 1, 1, 77};
    for (int n = 1; n <= MaxMapItems; ++n) scene.MapItems[n] = MapItemRec{static_cast<Byte>(n), 9, 8, 7, 6};
    scene.CurrentMap.Name = "Here";
    scene.CurrentMap.Up = 3;
    scene.CurrentMap.Tile[17].Type = TileBlocked;
    transfer.StagingMap.Name = "There";
    scene.TempTiles[5].DoorOpen = 1;
    session.Items[1].Name = "Sword";
    session.Npcs[2].Name = "Rat";
    // The one player that Owner::Local messages may change.
    session.LocalIndex = 3;
    session.GameWeather = 11;
    session.GameTime = 22;
    transfer.GettingMap = false;
    // These globals are outside Snapshot; UnexpectedChange checks them against these same literals
    // ("typed", 19, all arrows held), so a change here must be mirrored there.
    program.InGame = true;
    input.UpPressed = input.DownPressed = input.LeftPressed = input.RightPressed = true;
    input.ShiftPressed = input.ControlPressed = true;
    input.ChatInput = "typed";
    loop.GameFps = 19;
    // Only session, scene and transfer are copied; flags, input and loop are checked by value.
    return Snapshot{session, scene, transfer};
}

// The record a message addresses through its first field, read as the handlers read it.
long long AddressedIndex(const std::vector<std::string>& pieces)
{
    // A message with no first field addresses nothing; 0 matches no record because every
    // comparison loop starts at 1.
    if (pieces.size() < 2) return 0;
    // A field that does not read as a Long also gives 0; "-1" gives -1, which likewise matches no
    // record.
    return ReadNumberAs<Long>(pieces[1]).value_or(0);
}

// Empty when only the addressed record differs; otherwise what else changed.
std::string UnexpectedChange(const Snapshot& before, const WorldMessage& m, long long index)
{
    for (int i = 1; i <= MaxPlayers; ++i) {
        // Local messages may change only the local player and Player messages only the player
        // named by the index; every other kind may change no player at all.
        const bool mayChange = (m.owner == Owner::Local && i == before.session.LocalIndex) || (m.owner == Owner::Player && i == index);
        if (!mayChange && !(session.Players[i] == before.session.Players[i])) return "player " + std::to_string(i);
    }
    for (int n = 1; n <= MaxMapNpcs; ++n)
        if (!(m.owner == Owner::Npc && n == index) && !(scene.MapNpcs[n] == before.scene.MapNpcs[n])) return "npc " + std::to_string(n);
    for (int n = 1; n <= MaxMapItems; ++n)
        if (!(m.owner == Owner::Item && n == index) && !(scene.MapItems[n] == before.scene.MapItems[n])) return "item " + std::to_string(n);
    if (m.owner != Owner::Weather && session.GameWeather != before.session.GameWeather) return "weather";
    if (m.owner != Owner::Time && session.GameTime != before.session.GameTime) return "time";
    // No world message may touch the current map, the staging data, temporary tiles, definitions
    // or indices, whatever its owner.
    if (!(scene.CurrentMap == before.scene.CurrentMap)) return "CurrentMap";
    if (!(transfer.StagingMap == before.transfer.StagingMap)) return "StagingMap";
    if (!(transfer.StagingMapItems == before.transfer.StagingMapItems) || !(transfer.StagingMapNpcs == before.transfer.StagingMapNpcs)) return "staging";
    if (!(scene.TempTiles == before.scene.TempTiles)) return "TempTiles";
    if (!(session.Items == before.session.Items) || !(session.Npcs == before.session.Npcs) || !(session.Shops == before.session.Shops)
        || !(session.Spells == before.session.Spells))
        return "definitions";
    if (session.LocalIndex != before.session.LocalIndex || session.MaxClasses != before.session.MaxClasses) return "indices";
    // Populated sets GettingMap false and InGame true; InEditor must be false after any message.
    if (transfer.GettingMap || !program.InGame || editor.InEditor) return "flags";
    // Only playerdata addressed to the local player may release the held arrows, as WorldTest
    // checks separately; shift, control and typed chat must survive every message.
    const bool arrowsMayClear = m.owner == Owner::Player && std::string(m.name) == "playerdata" && index == before.session.LocalIndex;
    if (!arrowsMayClear && !(input.UpPressed && input.DownPressed && input.LeftPressed && input.RightPressed)) return "arrows";
    if (!input.ShiftPressed || !input.ControlPressed || input.ChatInput != "typed") return "input";
    if (loop.GameFps != 19) return "loop";
    // The empty string is the no-change answer Check tests for.
    return {};
}

std::string Printable(const std::vector<std::string>& pieces)
{
    std::string out;
    // Each unprintable byte is written as "\x" and its decimal value, so byte 255 shows as
    // "\x255".
    for (char c : Shown(pieces)) {
        if (c >= 32 && c < 127) out += c;
        else out += "\\x" + std::to_string(static_cast<unsigned char>(c));
    }
    // Capped at 300 characters so the 400-digit field and the long playerinv sweeps keep failure
    // lines short.
    return out.size() > 300 ? out.substr(0, 300) + "..." : out;
}

class BadWorldInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A constant tick makes any timer a handler writes the same on every run.
        SetTickSource([] { return 123456; });
        // Kept once; Check repopulates before each message, and because Populated is deterministic
        // the globals then equal this snapshot.
        populated = Populated();
    }
    void TearDown() override { SetTickSource({}); }

    // Feeds one message to a freshly populated world and checks what changed.
    void Check(const WorldMessage& m, const std::vector<std::string>& pieces)
    {
        // The return value is not needed: only the globals are reset here, to match the snapshot
        // taken in SetUp.
        Populated();
        Feed(pieces);
        const std::string changed = UnexpectedChange(populated, m, AddressedIndex(pieces));
        // ADD_FAILURE rather than an assertion, so the sweep goes on and reports every offending
        // message.
        if (!changed.empty()) ADD_FAILURE() << Printable(pieces) << " changed " << changed;
    }

    RecordingView view;
    RecordingLink link;
    Snapshot populated;
};

TEST_F(BadWorldInput, EveryWorldMessageTouchesOnlyItsRecord)
{
    // A fixed seed makes the random fields repeat on every run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    const auto& nasty = Nasty();
    for (const WorldMessage& m : kWorldMessages) {
        SCOPED_TRACE(m.name);
        std::vector<int> counts;
        // Counts 0 through fields + 2, capped at 12: playerhp (2 fields) tries 0..4, playerinv
        // (150 fields) tries 0..12.
        for (int c = 0; c <= m.fields + 2 && c <= 12; ++c) counts.push_back(c);
        // Long messages also get 30 and counts around and double their size: for playerinv 30,
        // 149, 150, 151 and 300.
        if (m.fields > 10) counts.insert(counts.end(), {30, m.fields - 1, m.fields, m.fields + 1, 2 * m.fields});

        for (int count : counts) {
            // Every field the same value.
            for (const std::string& v : nasty) {
                std::vector<std::string> pieces{m.name};
                // count copies of the same value after the name, so the message has count fields.
                pieces.insert(pieces.end(), static_cast<std::size_t>(count), v);
                Check(m, pieces);
            }
            // A meaningful index followed by garbage.
            for (const char* index : {"-1", "0", "1", "3", "5", "6", "20", "21", "70", "71", "2147483648"}) {
                // With no fields there is no index to place, so none of the indices apply for this
                // count.
                if (count == 0) break;
                std::vector<std::string> pieces{m.name, index};
                // count - 1 random values after the index keep the total at count fields.
                for (int k = 1; k < count; ++k) pieces.push_back(nasty[random() % nasty.size()]);
                Check(m, pieces);
            }
        }
        for (int k = 0; k < 300; ++k) {
            std::vector<std::string> pieces{m.name};
            // Between 0 and fields + 2 random fields.
            const int count = static_cast<int>(random() % static_cast<unsigned>(m.fields + 3));
            for (int f = 0; f < count; ++f) pieces.push_back(nasty[random() % nasty.size()]);
            Check(m, pieces);
        }
    }
}

// Messages that once went wrong, kept as they were found.
TEST_F(BadWorldInput, KnownHostileMessages)
{
    const struct {
        WorldMessage message;
        std::vector<std::string> pieces;
    } rows[] = {
        {kWorldMessages[7], {"playerdata", "-3", "Ghost", "1", "1", "1", "1", "1", "1", "1"}},
        {kWorldMessages[7], {"playerdata", "0", "Ghost"}},
        {kWorldMessages[8], {"playermove", "71", "1", "1", "1", "1"}},
        {kWorldMessages[9], {"npcmove", "-2147483648", "1", "1", "1", "1"}},
        {kWorldMessages[15], {"spawnitem", "21", "1", "1", "1", "1", "1"}},
        {kWorldMessages[1], {"playerinvupdate", "-1", "1", "1", "1"}},
        {kWorldMessages[1], {"playerinvupdate", "51", "1", "1", "1"}},
        {kWorldMessages[3], {"playerhp", "0", "-2147483648"}},
    };
    // Each row is checked against the owner of its table entry, not against its first piece.
    for (const auto& r : rows) Check(r.message, r.pieces);
}

}  // namespace
}  // namespace orv::test
