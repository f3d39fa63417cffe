// The world in play, driven directly with a clock the test advances: a small world of two maps,
// players whose messages are recorded, and every rule of play seen in what they are told.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "protocol/wire.h"
#include "server/content/world_loader.h"
#include "server/rules/character_rules.h"
#include "server/storage/sqlite_storage.h"
#include "server/world/game_world.h"
#include "test_client.h"

namespace orv::server {
namespace {

using orv::test::Readable;

class RecordingPeer : public Peer {
public:
    void Send(const std::string& message) override
    {
        std::string m = message;
        if (!m.empty() && m.back() == static_cast<char>(MessageTerminator)) m.pop_back();
        seen.push_back(Readable(m));
    }
    // The messages since the last call, and forgets them.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
    bool Got(const std::string& message) const { return std::find(seen.begin(), seen.end(), message) != seen.end(); }
    std::vector<std::string> Named(const std::string& name) const
    {
        std::vector<std::string> out;
        for (const std::string& m : seen)
            if (m.rfind(name + "|", 0) == 0) out.push_back(m);
        return out;
    }
    std::vector<std::string> seen;
};

enum : int { Gold = 1, Sword = 2, Armor = 3, Potion = 4, Key = 5, Scroll = 6, Trinket = 7, BadScroll = 8 };
enum : int { Leech = 9, Draught = 10 };
enum : int { Rat = 1, Wolf = 2, Keeper = 3 };
enum : int { Heal = 1, Spark = 2, Mighty = 3, Drain = 4, Tire = 5 };

ItemRec Item(const char* name, Byte type, int data1 = 0, int data2 = 0)
{
    ItemRec r;
    r.Name = name;
    r.Type = type;
    r.Data1 = static_cast<Integer>(data1);
    r.Data2 = static_cast<Integer>(data2);
    return r;
}

NpcRec Npc(const char* name, Byte behavior, Byte str, Byte def, int drop = 0, int spawnSecs = 5)
{
    NpcRec r;
    r.Name = name;
    r.AttackSay = "Hello there.";
    r.Behavior = behavior;
    r.STR = str;
    r.DEF = def;
    r.Range = 3;
    r.DropItem = static_cast<Byte>(drop);
    r.DropChance = drop ? 1 : 0;
    r.DropItemValue = 1;
    r.SpawnSecs = spawnSecs;
    return r;
}

SpellRec Spell(const char* name, Byte type, int data1, Byte levelReq = 0)
{
    SpellRec r;
    r.Name = name;
    r.Type = type;
    r.Data1 = static_cast<Integer>(data1);
    r.LevelReq = levelReq;
    return r;
}

// Map 1: a town (a safe zone in the tests of safe zones) whose only open row is row 5 (so an NPC
// there is easy to find), with a shop that repairs. Map 2: an open field with a key door at (5, 5). Map 3, east of the town: five rats,
// a potion lying at (1, 1), and a room locked by a key door in its north-east corner.
World SmallWorld(int npcOnMap1)
{
    World w;
    ClassDef warrior;
    warrior.rec.Name = "Warrior";
    warrior.rec.STR = 8, warrior.rec.DEF = 7, warrior.rec.SPEED = 5, warrior.rec.MAGI = 3;
    warrior.rec.HP = 30, warrior.rec.MP = 20, warrior.rec.SP = 20;
    w.classes.push_back(warrior);
    w.items[Gold] = Item("Gold", ItemTypeCurrency);
    w.items[Sword] = Item("Sword", ItemTypeWeapon, 60, 5);
    w.items[Armor] = Item("Armor", ItemTypeArmor, 40, 3);
    w.items[Potion] = Item("Potion", ItemTypePotionAddHP, 20);
    w.items[Key] = Item("Key", ItemTypeKey);
    w.items[Scroll] = Item("Heal Scroll", ItemTypeSpell, Heal);
    w.items[Trinket] = Item("Trinket", ItemTypeNone);
    w.items[BadScroll] = Item("Mighty Scroll", ItemTypeSpell, Mighty);
    w.items[Leech] = Item("Leech", ItemTypePotionSubMP, 10);
    w.items[Draught] = Item("Draught", ItemTypePotionSubSP, 10);
    w.npcs[Rat] = Npc("Rat", NpcAttackWhenAttacked, 6, 2, Trinket);  // HP 12, 24 experience
    w.npcs[Wolf] = Npc("Wolf", NpcAttackOnSight, 9, 3);  // 9 − 7 ÷ 2 = 6 a hit
    w.npcs[Keeper] = Npc("Marta", NpcShopKeeper, 1, 1);
    w.spells[Heal] = Spell("Heal", SpellAddHP, 10);
    w.spells[Spark] = Spell("Spark", SpellSubHP, 40);
    w.spells[Mighty] = Spell("Mighty", SpellSubHP, 90, 20);
    w.spells[Drain] = Spell("Drain", SpellSubMP, 10);
    w.spells[Tire] = Spell("Tire", SpellSubSP, 10);
    ShopRec shop;
    shop.Name = "Store";
    shop.FixesItems = 1;
    shop.TradeItem[1] = TradeItemRec{Sword, 1, Gold, 30};
    shop.TradeItem[3] = TradeItemRec{Potion, 2, Trinket, 1};  // listed second
    w.shops[1] = shop;
    MapRec town;
    town.Name = "Town";
    town.Revision = 1;
    town.Moral = MoralNone;
    town.Shop = 1;
    town.BootMap = 1, town.BootX = 0, town.BootY = 5;
    for (int y = 0; y < MapHeight; ++y)
        for (int x = 0; x < MapWidth; ++x) town.TileAt(x, y)->Type = y == 5 ? TileNone : TileBlocked;
    town.Npc[1] = static_cast<Byte>(npcOnMap1);
    MapRec field;
    field.Name = "Field";
    field.Revision = 1;
    field.TileAt(5, 5)->Type = TileKey;
    field.TileAt(5, 5)->Data1 = Key;
    town.Right = 3;
    MapRec cave;
    cave.Name = "Cave";
    cave.Revision = 1;
    cave.Left = 1;
    for (int i = 0; i < 4; ++i) cave.TileAt(10, i)->Type = TileBlocked;
    for (int i = 10; i < MapWidth; ++i) cave.TileAt(i, 3)->Type = TileBlocked;
    cave.TileAt(13, 3)->Type = TileKey;
    cave.TileAt(13, 3)->Data1 = Key;
    cave.TileAt(1, 1)->Type = TileItem;
    cave.TileAt(1, 1)->Data1 = Potion;
    cave.TileAt(1, 1)->Data2 = 1;
    for (int slot = 1; slot <= MaxMapNpcs; ++slot) cave.Npc[slot] = Rat;
    w.maps[1] = town;
    w.maps[2] = field;
    w.maps[3] = cave;
    return w;
}

// A storage whose saves of a character fail while `failing` is set, as a full disk would.
class FailingStorage : public SqliteStorage {
public:
    using SqliteStorage::SqliteStorage;
    void SaveCharacter(const Character& character) override
    {
        if (failing) throw StorageError("disk full");
        SqliteStorage::SaveCharacter(character);
    }
    bool failing = false;
};

class PlayTest : public ::testing::Test {
protected:
    // The small world, changed by `change` when given.
    void Make(int npcOnMap1 = Rat, const std::function<void(World&)>& change = nullptr)
    {
        storage = std::make_unique<FailingStorage>(dir.filePath("play.db").toStdString());
        World w = SmallWorld(npcOnMap1);
        if (change) change(w);
        world = std::make_unique<GameWorld>(*storage, std::move(w), 7);
        world->SetClock([this] { return now; });
    }
    // A new character entered on a map at a place, with its map answered; messages forgotten.
    int Enter(RecordingPeer& peer, const std::string& name, int map, int x, int y, int dir, int access = 0)
    {
        storage->AddAccount(name, "$hash");
        Character c = NewCharacter(world->Definitions(), name, 0, 0, 1);
        c.map = static_cast<Integer>(map), c.x = static_cast<Byte>(x), c.y = static_cast<Byte>(y);
        c.dir = static_cast<Byte>(dir);
        storage->AddCharacter(storage->FindAccount(name)->id, c);
        const int index = world->Join(peer, c, access);
        world->NeedMap(index, true);
        accounts[index] = storage->FindAccount(name)->id;
        peer.Take();
        return index;
    }
    Character Stored(int index) { return storage->Characters(accounts[index]).at(0); }
    const Character& Live(int index) { return world->At(index)->character; }
    // The place of the NPC in slot 1 of map 1.
    std::pair<int, int> NpcPlace() const
    {
        const MapNpcRec& n = world->StateOf(1)->npcs[1];
        return {n.X, n.Y};
    }
    // Puts a new player beside the NPC of map 1, facing it.
    int BesideNpc(RecordingPeer& peer, const std::string& name)
    {
        const auto [nx, ny] = NpcPlace();
        return nx > 0 ? Enter(peer, name, 1, nx - 1, ny, DirRight) : Enter(peer, name, 1, nx + 1, ny, DirLeft);
    }
    void Wait(long long ms) { now += ms; }

    QTemporaryDir dir;
    std::unique_ptr<FailingStorage> storage;
    std::unique_ptr<GameWorld> world;
    long long now = 100'000;
    std::map<int, long long> accounts;
};

TEST_F(PlayTest, ChatReachesWhomItsKindSays)
{
    Make();
    RecordingPeer ann, bob, cal, mod;
    const int a = Enter(ann, "Ann", 1, 0, 5, DirDown);
    Enter(bob, "Bob", 1, 2, 5, DirDown);
    Enter(cal, "Cal", 2, 0, 0, DirDown);
    const int m = Enter(mod, "Mod", 2, 1, 0, DirDown, AccessModerator);
    ann.Take(), bob.Take(), cal.Take(), mod.Take();

    struct Case {
        const char* kind;
        std::string line;
        bool ann, bob, cal, mod;
    };
    const Case cases[] = {
        {"saymsg", "saymsg|Ann: hi|15", true, true, false, false},
        {"emotemsg", "mapmsg|Ann waves|7", true, true, false, false},
        {"broadcastmsg", "broadcastmsg|Ann: hi|11", true, true, true, true},
        {"globalmsg", "globalmsg|(global) Ann: hi|14", true, true, true, true},
        {"adminmsg", "adminmsg|(admin) Ann: hi|3", false, false, false, true},
    };
    for (const Case& c : cases) {
        world->Chat(a, c.kind, std::string(c.kind) == "emotemsg" ? "waves" : "hi");
        EXPECT_EQ(ann.Got(c.line), c.ann) << c.kind;
        EXPECT_EQ(bob.Got(c.line), c.bob) << c.kind;
        EXPECT_EQ(cal.Got(c.line), c.cal) << c.kind;
        EXPECT_EQ(mod.Got(c.line), c.mod) << c.kind;
        ann.Take(), bob.Take(), cal.Take(), mod.Take();
    }
    // A whisper reaches the two players only; to a name not online, a reply.
    world->Whisper(m, "cal", "psst");
    EXPECT_EQ(cal.Take(), (std::vector<std::string>{"playermsg|Mod tells you: psst|13"}));
    EXPECT_EQ(mod.Take(), (std::vector<std::string>{"playermsg|You tell Cal: psst|13"}));
    EXPECT_TRUE(ann.Take().empty());
    world->Whisper(a, "Nobody", "hello?");
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"mapmsg|Nobody is not online.|12"}));
    world->WhosOnline(a);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"mapmsg|There are 3 other players online: Bob, Cal, Mod.|2"}));
}

TEST_F(PlayTest, StepsArePacedAndKeyDoorsOpenForAWhile)
{
    Make();
    RecordingPeer ann, bob;
    const int a = Enter(ann, "Ann", 2, 5, 8, DirUp);
    Enter(bob, "Bob", 2, 0, 0, DirDown);
    ann.Take(), bob.Take();
    // Two steps at once are within the tolerance; a third is too fast. A walker's pace is never refused.
    world->Move(a, DirUp, MovingWalking);
    world->Move(a, DirUp, MovingWalking);
    world->Move(a, DirUp, MovingWalking);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"playerxy|5|6"}));
    EXPECT_EQ(bob.Take(), (std::vector<std::string>{"playermove|1|5|7|0|1", "playermove|1|5|6|0|1"}));
    // The door is closed: refused even at the pace.
    Wait(400);
    world->Move(a, DirUp, MovingWalking);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"playerxy|5|6"}));
    // The key opens it for everyone on the map, and it closes after a minute.
    Character& held = const_cast<Character&>(Live(a));
    held.inv[2] = InvSlotRec{Key, 1, 0};
    world->UseItem(a, 2);
    EXPECT_TRUE(bob.Got("mapkey|5|5|1"));
    Wait(400);
    world->Move(a, DirUp, MovingWalking);
    EXPECT_EQ(Live(a).y, 5);
    Wait(400);
    world->Move(a, DirUp, MovingWalking);
    bob.Take();
    Wait(60'000);
    world->Tick();
    EXPECT_EQ(bob.Take(), (std::vector<std::string>{"mapkey|5|5|0"}));
    // The key was kept (the tile does not take it).
    EXPECT_EQ(Live(a).inv[2].Num, Key);
    // A step back through the closed door is refused.
    Wait(400);
    world->Move(a, DirDown, MovingWalking);
    EXPECT_EQ(Live(a).y, 4);
}

TEST_F(PlayTest, ItemsArePickedUpStackedUsedAndDropped)
{
    Make();
    RecordingPeer ann, bob;
    const int a = Enter(ann, "Ann", 2, 3, 3, DirDown);
    const int b = Enter(bob, "Bob", 2, 4, 3, DirDown);
    // Bob drops 20 of his 50 Gold, and a whole amount larger than his stack is refused.
    world->DropItem(b, 1, 80);
    EXPECT_EQ(bob.Take(), (std::vector<std::string>{"mapmsg|You do not have that much.|12"}));
    world->DropItem(b, 1, 20);
    EXPECT_TRUE(ann.Got("spawnitem|1|1|20|0|4|3"));
    EXPECT_EQ(Live(b).inv[1].Value, 30);
    // Bob steps aside; Ann steps there and picks it up onto her own stack.
    world->Move(b, DirDown, MovingWalking);
    ann.Take();
    world->Move(a, DirRight, MovingWalking);
    world->GetItem(a);
    EXPECT_TRUE(ann.Got("playerinvupdate|1|1|70|0"));
    EXPECT_TRUE(bob.Got("spawnitem|1|0|0|0|0|0"));
    EXPECT_EQ(Stored(a).inv[1].Value, 70);
    EXPECT_EQ(Stored(b).inv[1].Value, 30);

    // Each item type used from the inventory.
    Character& c = const_cast<Character&>(Live(a));
    c.inv[2] = InvSlotRec{Sword, 1, 60};
    c.inv[3] = InvSlotRec{Potion, 1, 0};
    c.inv[4] = InvSlotRec{Scroll, 1, 0};
    c.inv[5] = InvSlotRec{Trinket, 1, 0};
    c.inv[6] = InvSlotRec{BadScroll, 1, 0};
    c.hp = 5;
    ann.Take();
    world->UseItem(a, 2);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"playerworneq|0|2|0|0"}));
    world->UseItem(a, 3);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"playerinvupdate|3|0|0|0", "playerhp|30|25", "playermp|20|20",
                              "playersp|20|20"}));
    world->UseItem(a, 4);
    const auto learnt = ann.Take();
    ASSERT_EQ(learnt.size(), 3u);
    EXPECT_EQ(learnt[1].rfind("spells|1|0", 0), 0u);
    EXPECT_EQ(learnt[2], "mapmsg|You learned Heal.|10");
    world->UseItem(a, 5);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"mapmsg|You cannot use that.|12"}));
    world->UseItem(a, 6);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"mapmsg|You must be level 20 to learn this spell.|12"}));
    const Character stored = Stored(a);
    EXPECT_EQ(stored.weaponSlot, 2);
    EXPECT_EQ(stored.hp, 25);
    EXPECT_EQ(stored.spells[1], Heal);
    EXPECT_EQ(stored.inv[4].Num, 0);
    // Dropping the worn sword takes it off first.
    world->DropItem(a, 2, 0);
    EXPECT_EQ(Live(a).weaponSlot, 0);
    EXPECT_TRUE(ann.Got("playerworneq|0|0|0|0"));
}

TEST_F(PlayTest, AKilledNpcDropsGivesExperienceAndComesBack)
{
    Make(Rat);
    RecordingPeer ann;
    const int a = BesideNpc(ann, "Ann");
    const auto [nx, ny] = NpcPlace();
    // Attacks are paced: a second one within the second does nothing.
    world->AttackFront(a);
    const auto first = ann.Take();
    world->AttackFront(a);
    EXPECT_TRUE(ann.Take().empty());
    EXPECT_EQ(first.front(), "attack|" + std::to_string(a));
    int swings = 1;
    while (world->StateOf(1)->npcs[1].Num && swings < 40) {
        Wait(1000);
        world->AttackFront(a);
        ++swings;
    }
    ASSERT_EQ(world->StateOf(1)->npcs[1].Num, 0) << "the rat still stands after 40 swings";
    EXPECT_TRUE(ann.Got("npcdead|1"));
    EXPECT_TRUE(ann.Got("spawnitem|1|7|1|0|" + std::to_string(nx) + "|" + std::to_string(ny)));
    EXPECT_TRUE(ann.Got("mapmsg|You gain 24 experience.|10"));
    EXPECT_EQ(Stored(a).exp, 24);
    // It comes back after its five seconds, not before.
    ann.Take();
    Wait(4000);
    world->Tick();
    EXPECT_TRUE(ann.Named("spawnnpc").empty());
    Wait(1000);
    world->Tick();
    EXPECT_EQ(ann.Named("spawnnpc").size(), 1u);
}

TEST_F(PlayTest, ExperienceRaisesLevelsAndPointsAreSpent)
{
    Make(Rat);
    RecordingPeer ann;
    const int a = BesideNpc(ann, "Ann");
    world->UseStatPoint(a, StatStrength);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"mapmsg|You have no points to spend.|12"}));
    // 130 of the 140 needed at level 1, and a rat's 24: level 2 with 14 over, three points, full vitals.
    Character& c = const_cast<Character&>(Live(a));
    c.exp = 130;
    c.hp = 3;
    while (world->StateOf(1)->npcs[1].Num) {
        Wait(1000);
        world->AttackFront(a);
    }
    const Character grown = Stored(a);
    EXPECT_EQ(grown.level, 2);
    EXPECT_EQ(grown.exp, 14);
    EXPECT_EQ(grown.points, 3);
    EXPECT_EQ(grown.hp, MaxVitals(world->Definitions().classes[0], grown).hp);
    EXPECT_TRUE(ann.Got("mapmsg|You reached level 2! You have 3 points to spend.|10"));
    ann.Take();
    // "/stats" counts towards the same curve as the levels: Next(2) = 360.
    world->GetStats(a);
    EXPECT_EQ(ann.Take().front(), "mapmsg|Level 2, experience 14 of 360, 3 points to spend|2");
    world->UseStatPoint(a, StatDefense);
    EXPECT_EQ(Stored(a).def, 8);
    EXPECT_EQ(Stored(a).points, 2);
    EXPECT_EQ(ann.Take().front(), "playerstats|8|8|5|3");
}

TEST_F(PlayTest, SpellsAreCastWithManaAndRefusedWithout)
{
    Make(Rat);
    RecordingPeer ann;
    const int a = BesideNpc(ann, "Ann");
    Character& c = const_cast<Character&>(Live(a));
    c.spells[1] = Heal;
    c.spells[2] = Spark;
    c.hp = 10;
    world->Cast(a, 1);  // 4 + 10 ÷ 2 = 9 MP, + 10 + 3 ÷ 2 = 11 HP
    EXPECT_TRUE(ann.Got("playerhp|30|21"));
    EXPECT_TRUE(ann.Got("playermp|20|11"));
    ann.Take();
    // Spark costs 24 MP, more than the 11 left; with enough, it needs a target chosen by clicking.
    Wait(1000);
    world->Cast(a, 2);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"mapmsg|Not enough mana.|12"}));
    c.mp = 30;
    world->Cast(a, 2);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"mapmsg|You have no target for this spell. Click on one first.|12"}));
    const auto [nx, ny] = NpcPlace();
    world->Search(a, nx, ny);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"mapmsg|You see Rat.|2"}));
    world->Cast(a, 2);  // 40 + 1 = 41 damage: the rat (12 HP) dies
    EXPECT_TRUE(ann.Got("npcdead|1"));
    EXPECT_EQ(Stored(a).mp, 6);
    world->Cast(a, 5);
    EXPECT_TRUE(ann.Got("mapmsg|No spell here.|12"));
}

TEST_F(PlayTest, ShopDealsNeedThePriceAndRepairsCostGold)
{
    Make(Keeper);
    RecordingPeer ann, cal;
    const int a = Enter(ann, "Ann", 1, 0, 5, DirDown);
    const int c = Enter(cal, "Cal", 2, 0, 0, DirDown);
    world->Trade(c);
    EXPECT_EQ(cal.Take(), (std::vector<std::string>{"mapmsg|There is no shop here.|12"}));
    world->Trade(a);
    EXPECT_EQ(ann.Take(),
        (std::vector<std::string>{"trade|1|1|2|1|1|30|0|0|0|0|4|2|7|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0"}));
    // The sword for 30 of her 50 Gold; a second one is refused for want of Gold, changing nothing.
    world->TradeRequest(a, 1);
    EXPECT_EQ(Stored(a).inv[1].Value, 20);
    EXPECT_EQ(Stored(a).inv[2].Num, Sword);
    EXPECT_EQ(Stored(a).inv[2].Dur, 60);
    ann.Take();
    world->TradeRequest(a, 1);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"mapmsg|You do not have 30 Gold.|12"}));
    EXPECT_EQ(Stored(a).inv[3].Num, 0);
    // The second listed offer (slot 3) takes a trinket, which she lacks.
    world->TradeRequest(a, 2);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"mapmsg|You do not have 1 Trinket.|12"}));
    // A repair from 20 to 60 costs 40 × 30 ÷ (2 × 60) = 10 Gold (a full one half the shop's price):
    // refused with 9, done with 50.
    Character& live = const_cast<Character&>(Live(a));
    live.inv[2].Dur = 20;
    live.inv[1].Value = 9;
    world->FixItem(a, 2);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"mapmsg|The repair costs 10 Gold, and you do not have it.|12"}));
    live.inv[1].Value = 50;
    world->FixItem(a, 2);
    EXPECT_EQ(Stored(a).inv[2].Dur, 60);
    EXPECT_EQ(Stored(a).inv[1].Value, 40);
    world->FixItem(a, 2);
    EXPECT_TRUE(ann.Got("mapmsg|That needs no repair.|12"));
}

TEST_F(PlayTest, APartySharesTheExperienceOfAKill)
{
    Make(Rat);
    RecordingPeer ann, bob, cal;
    const int a = BesideNpc(ann, "Ann");
    const auto [nx, ny] = NpcPlace();
    const int b = Enter(bob, "Bob", 1, nx < 8 ? 15 : 0, ny, DirDown);
    const int c = Enter(cal, "Cal", 2, 0, 0, DirDown);
    world->JoinParty(b);
    EXPECT_EQ(bob.Take(), (std::vector<std::string>{"mapmsg|Nobody has invited you to a party.|12"}));
    for (const int invited : {b, c}) {
        world->InviteToParty(a, world->At(invited)->character.name);
        world->JoinParty(invited);
    }
    EXPECT_TRUE(ann.Got("mapmsg|Bob has joined the party.|2"));
    EXPECT_TRUE(bob.Got("mapmsg|Cal has joined the party.|2"));
    // Two members on the killer's map share the rat's 24: 24 × 110 ÷ 100 ÷ 2 = 13 each; Cal, away, nothing.
    while (world->StateOf(1)->npcs[1].Num) {
        Wait(1000);
        world->AttackFront(a);
    }
    EXPECT_EQ(Stored(a).exp, 13);
    EXPECT_EQ(Stored(b).exp, 13);
    EXPECT_EQ(Stored(c).exp, 0);
    // When all but one have left, the party is no more.
    world->LeaveParty(b);
    world->LeaveParty(c);
    EXPECT_EQ(world->At(a)->party, 0);
}

TEST_F(PlayTest, AnNpcThatAttacksOnSightChasesAndHurts)
{
    Make(Wolf);
    RecordingPeer ann;
    const auto [nx, ny] = NpcPlace();
    const int ax = nx >= 2 ? nx - 2 : nx + 2;
    const int a = Enter(ann, "Ann", 1, ax, ny, DirDown);
    for (int i = 0; i < 8; ++i) {
        Wait(500);
        world->Tick();
    }
    EXPECT_TRUE(ann.Got("mapmsg|Wolf: Hello there.|6"));
    EXPECT_FALSE(ann.Named("npcmove").empty());
    EXPECT_FALSE(ann.Named("npcattack").empty());
    EXPECT_FALSE(ann.Named("playerhp").empty());
    EXPECT_LT(Stored(a).hp, 30);
}

TEST_F(PlayTest, NobodyHurtsAnNpcOnASafeZoneByBlowSpellOrPotion)
{
    Make(Rat, [](World& w) {
        w.maps[1].Moral = MoralSafeZone;
        w.classes[0].rec.HP = 200;  // a blow, a spell and a potion would each kill the rat
    });
    RecordingPeer ann;
    const int a = BesideNpc(ann, "Ann");
    Character& c = const_cast<Character&>(Live(a));
    c.spells[1] = Drain;
    c.spells[2] = Tire;
    c.inv[2] = InvSlotRec{Leech, 1, 0};
    c.inv[3] = InvSlotRec{Draught, 1, 0};
    const auto [nx, ny] = NpcPlace();
    world->Search(a, nx, ny);
    ann.Take();
    const std::string why = "mapmsg|" + std::string(SafeZoneNotice) + "|12";
    const std::function<void()> acts[] = {[&] { world->AttackFront(a); }, [&] { world->Cast(a, 1); },
        [&] { world->Cast(a, 2); }, [&] { world->UseItem(a, 2); }, [&] { world->UseItem(a, 3); }};
    for (const auto& act : acts) {
        Wait(1500);
        act();
        EXPECT_TRUE(ann.Got(why)) << ::testing::PrintToString(ann.seen);
        ann.Take();
    }
    EXPECT_EQ(world->StateOf(1)->npcs[1].Num, Rat);
    EXPECT_EQ(world->LifeOf(1, 1)->hp, 12);
    EXPECT_EQ(world->LifeOf(1, 1)->heldUntil, 0);
    EXPECT_EQ(Live(a).mp, 20);
    EXPECT_EQ(Live(a).sp, 20);
    EXPECT_EQ(Live(a).inv[2].Num, Leech);
    EXPECT_EQ(Live(a).inv[3].Num, Draught);
}

TEST_F(PlayTest, ADeathCostsExperienceAndWakesThePlayerWeak)
{
    // Bitten by a wolf with 1 HP left: dying must leave her worse off than resting would.
    Make(Wolf);
    struct Case {
        Long level, exp, expAfter;
    };
    // Next(1) = 140 and Next(3) = 660: a tenth of that is lost, never below 0 and never a level.
    const Case cases[] = {{1, 30, 16}, {1, 3, 0}, {3, 100, 34}, {3, 0, 0}};
    int n = 0;
    for (const Case& k : cases) {
        RecordingPeer ann;
        const auto [nx, ny] = NpcPlace();
        const int a = Enter(ann, "Ann" + std::to_string(++n), 1, nx >= 1 ? nx - 1 : nx + 1, ny, DirDown);
        Character& c = const_cast<Character&>(Live(a));
        c.level = k.level, c.exp = k.exp, c.hp = 1;
        for (int i = 0; i < 40 && Live(a).hp == 1; ++i) {
            Wait(500);
            world->Tick();
        }
        const Character after = Stored(a);
        EXPECT_EQ(after.level, k.level);
        EXPECT_EQ(after.exp, k.expAfter) << k.level << " " << k.exp;
        const Vitals max = MaxVitals(world->Definitions().classes[0], after);
        EXPECT_EQ(after.hp, (max.hp + 3) / 4);
        EXPECT_EQ(after.mp, (max.mp + 3) / 4);
        EXPECT_EQ(after.sp, (max.sp + 3) / 4);
        world->Leave(a);
    }
}

// The tick's timer fires early now and then: no NPC turn, attack or regeneration is lost to it, and
// none is counted twice.
TEST_F(PlayTest, NpcTurnsAndRegenerationKeepTheirPaceOnATimerThatFiresEarly)
{
    const long long intervals[] = {500, 480, 500, 460, 499};  // a coarse timer's 500 ms
    Make(Wolf, [](World& w) {
        w.classes[0].rec.HP = 5000;  // lives through every bite
    });
    RecordingPeer ann;
    const int a = BesideNpc(ann, "Ann");
    // 40 ticks beside the wolf: it bites on every second one, 20 times.
    for (int i = 0; i < 40; ++i) {
        Wait(intervals[i % 5]);
        world->Tick();
    }
    EXPECT_EQ(ann.Named("npcattack").size(), 20u);
    // Hurt and left alone, the wolf (27 HP) regains 2 HP once every 10 s: 6 times in 60.5 s.
    NpcLife& life = *world->LifeOf(1, 1);
    while (life.hp == 27) {
        Wait(1000);
        world->AttackFront(a);
    }
    world->Leave(a);
    life.hp = 1;
    const long long start = now;
    for (int i = 0; now - start < 60'500; ++i) {
        Wait(intervals[i % 5]);
        world->Tick();
    }
    EXPECT_EQ(life.hp, 13);
}

TEST_F(PlayTest, WhispersAndInvitationsCountAgainstTheChatLimits)
{
    Make();
    RecordingPeer ann, bob, cal, dan;
    const int a = Enter(ann, "Ann", 1, 0, 5, DirDown);
    Enter(bob, "Bob", 1, 2, 5, DirDown);
    const int c = Enter(cal, "Cal", 2, 0, 0, DirDown);
    const int d = Enter(dan, "Dan", 2, 2, 0, DirDown);
    ann.Take(), bob.Take(), cal.Take(), dan.Take();
    // One sender: five lines of any kind within two seconds, whispers and invitations too.
    for (int k = 0; k < 20; ++k) world->Whisper(a, "Bob", "spam " + std::to_string(k));
    EXPECT_EQ(bob.Take().size(), 5u);
    EXPECT_EQ(ann.Take().size(), 5u);
    world->Chat(a, "saymsg", "still here?");
    world->InviteToParty(a, "Bob");
    EXPECT_TRUE(bob.Take().empty());
    Wait(2000);
    world->InviteToParty(a, "Bob");
    EXPECT_EQ(bob.Take(), (std::vector<std::string>{"mapmsg|Ann invites you to a party. Type /join to join.|2"}));
    // Many senders: one player hears ten whispers and invitations within two seconds, and the
    // senders beyond are told.
    Wait(2000);
    ann.Take();
    for (const int from : {a, c, d})
        for (int k = 0; k < 5; ++k) world->Whisper(from, "Bob", "hi");
    EXPECT_EQ(bob.Named("playermsg").size(), 10u);
    EXPECT_EQ(dan.Named("mapmsg"),
        std::vector<std::string>(5, "mapmsg|Bob is receiving too many messages. Please try again in a moment.|12"));
    EXPECT_TRUE(dan.Named("playermsg").empty());
    Wait(2000);
    bob.Take();
    world->Whisper(d, "Bob", "now?");
    EXPECT_EQ(bob.Take(), (std::vector<std::string>{"playermsg|Dan tells you: now?|13"}));
}

TEST_F(PlayTest, AnInvitationFollowsTheCharacterNotItsSlot)
{
    Make();
    RecordingPeer ann, bob, cal;
    const int a = Enter(ann, "Ann", 1, 0, 5, DirDown);
    const int c = Enter(cal, "Cal", 1, 2, 5, DirDown);
    world->InviteToParty(a, "Cal");
    world->Leave(a);
    // Within the invitation's 30 seconds another character takes Ann's slot.
    const int b = Enter(bob, "Bob", 1, 4, 5, DirDown);
    ASSERT_EQ(b, a);
    cal.Take();
    world->JoinParty(c);
    EXPECT_EQ(cal.Take(), (std::vector<std::string>{"mapmsg|Nobody has invited you to a party.|12"}));
    EXPECT_EQ(world->At(b)->party, 0);
    EXPECT_EQ(world->At(c)->party, 0);
}

TEST_F(PlayTest, NothingRegeneratesWhileAMapOfferIsUnanswered)
{
    Make();
    RecordingPeer ann;
    storage->AddAccount("Ann", "$hash");
    Character hurt = NewCharacter(world->Definitions(), "Ann", 0, 0, 1);
    hurt.map = 2, hurt.x = 3, hurt.y = 3, hurt.hp = 5;
    storage->AddCharacter(storage->FindAccount("Ann")->id, hurt);
    const int a = world->Join(ann, hurt, 0);
    accounts[a] = storage->FindAccount("Ann")->id;
    world->NeedMap(a, true);
    // Offered a map (a warp), the player is on none: nothing hits it, and nothing heals it.
    ASSERT_TRUE(world->Warp(a, 2, 4, 4));
    for (int k = 0; k < 4; ++k) {
        Wait(10'000);
        world->Tick();
    }
    EXPECT_EQ(Live(a).hp, 5);
    EXPECT_EQ(Stored(a).hp, 5);
    world->NeedMap(a, false);
    Wait(10'000);
    world->Tick();
    EXPECT_GT(Live(a).hp, 5);
}

TEST_F(PlayTest, ARespawnTimeOverTwentyFiveDaysDoesNotWrapAround)
{
    // 3,000,000 s is 3,000,000,000 ms: more than a signed 32-bit number holds.
    Make(Rat, [](World& w) { w.npcs[Rat].SpawnSecs = 3'000'000; });
    RecordingPeer ann;
    const int a = BesideNpc(ann, "Ann");
    for (int swings = 0; world->StateOf(1)->npcs[1].Num && swings < 40; ++swings) {
        Wait(1000);
        world->AttackFront(a);
    }
    ASSERT_EQ(world->StateOf(1)->npcs[1].Num, 0);
    ann.Take();
    long long waited = 0;
    for (const long long wait : {1000LL, 10'000LL, 86'400'000LL, 2'999'000'000LL - 86'411'000LL}) {
        Wait(wait);
        waited += wait;
        world->Tick();
        EXPECT_TRUE(ann.Named("spawnnpc").empty()) << "after " << waited << " ms";
    }
    // It comes back after its time (a wrapped time would be negative: never).
    Wait(3'000'000'000LL - waited);
    world->Tick();
    EXPECT_EQ(ann.Named("spawnnpc").size(), 1u);
}

TEST_F(PlayTest, OpenDoorsAreToldOnArrivalAndNoKeyIsSpentOnThem)
{
    Make();
    World w = SmallWorld(Rat);
    MapRec field = w.maps.at(2);
    field.TileAt(5, 5)->Data2 = 1;  // this door keeps the key
    world->ReplaceMap(2, field);
    RecordingPeer ann;
    const int a = Enter(ann, "Ann", 2, 5, 6, DirUp);
    Character& c = const_cast<Character&>(Live(a));
    c.inv[2] = InvSlotRec{Key, 1, 0};
    c.inv[3] = InvSlotRec{Key, 1, 0};
    world->UseItem(a, 2);
    EXPECT_TRUE(ann.Got("mapkey|5|5|1"));
    EXPECT_EQ(Stored(a).inv[2].Num, 0);
    // She leaves and comes back while it is open: she is told it is open, after the map.
    world->Warp(a, 1, 0, 5);
    world->NeedMap(a, false);
    world->Warp(a, 2, 5, 6);
    ann.Take();
    world->NeedMap(a, false);
    const auto back = ann.Take();
    const auto done = std::find(back.begin(), back.end(), "mapdone");
    ASSERT_NE(done, back.end());
    EXPECT_NE(std::find(done, back.end(), "mapkey|5|5|1"), back.end());
    // Her second key is not spent on the open door.
    world->UseItem(a, 3);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"mapmsg|The door is already open.|12"}));
    EXPECT_EQ(Stored(a).inv[3].Num, Key);
}

TEST_F(PlayTest, AMapsOwnItemComesBackAWhileAfterItIsTaken)
{
    Make();
    RecordingPeer ann;
    const int a = Enter(ann, "Ann", 3, 1, 1, DirDown);
    world->GetItem(a);
    EXPECT_TRUE(ann.Got("mapmsg|You picked up a Potion.|10"));
    ann.Take();
    // Three minutes after it was taken, not before (docs/rules.md section 5).
    Wait(179'000);
    world->Tick();
    EXPECT_TRUE(ann.Named("spawnitem").empty());
    Wait(1000);
    world->Tick();
    EXPECT_EQ(ann.Named("spawnitem"), (std::vector<std::string>{"spawnitem|1|4|1|0|1|1"}));
    world->GetItem(a);
    int potions = 0;
    for (const InvSlotRec& slot : Stored(a).inv) potions += slot.Num == Potion;
    EXPECT_EQ(potions, 2);
    // A dropped item is no map's own: it does not come back.
    world->DropItem(a, 2, 1);
    Wait(1000);
    world->GetItem(a);
    ann.Take();
    Wait(200'000);
    world->Tick();
    EXPECT_EQ(ann.Named("spawnitem").size(), 1u);  // the tile's own potion again, only
}

TEST_F(PlayTest, SubSpellsAndThrownPotionsActOnTheChosenNpcAndNothingIsSpentForNothing)
{
    Make(Rat);
    RecordingPeer ann;
    const int a = BesideNpc(ann, "Ann");
    Character& c = const_cast<Character&>(Live(a));
    c.spells[1] = Drain;
    c.spells[2] = Tire;
    c.spells[3] = Heal;
    c.inv[2] = InvSlotRec{Potion, 1, 0};
    c.inv[3] = InvSlotRec{Draught, 1, 0};
    c.inv[4] = InvSlotRec{Leech, 1, 0};
    // Without effect, refused and nothing spent: no target, full health (spell and potion).
    struct Refusal {
        void (GameWorld::*act)(int, long long);
        int slot;
        const char* answer;
    };
    const Refusal refusals[] = {
        {&GameWorld::Cast, 1, "mapmsg|You have no target for this spell. Click on one first.|12"},
        {&GameWorld::Cast, 2, "mapmsg|You have no target for this spell. Click on one first.|12"},
        {&GameWorld::Cast, 3, "mapmsg|That would have no effect.|12"},
        {&GameWorld::UseItem, 2, "mapmsg|That would have no effect.|12"},
        {&GameWorld::UseItem, 3, "mapmsg|You have no target for that.|12"},
    };
    for (const Refusal& r : refusals) {
        ((*world).*(r.act))(a, r.slot);
        EXPECT_EQ(ann.Take(), (std::vector<std::string>{r.answer})) << r.slot;
    }
    EXPECT_EQ(Live(a).mp, 20);
    EXPECT_EQ(Live(a).inv[2].Num, Potion);
    EXPECT_EQ(Live(a).inv[3].Num, Draught);
    // Drain: 10 + 3 ÷ 2 = 11 from the rat's 12 HP, half of it into her mana: 20 − 9 + 5.
    const auto [nx, ny] = NpcPlace();
    world->Search(a, nx, ny);
    world->Cast(a, 1);
    EXPECT_EQ(world->LifeOf(1, 1)->hp, 1);
    EXPECT_EQ(Stored(a).mp, 16);
    EXPECT_TRUE(ann.Got("playermp|20|16"));
    // Tire: the rat, now fighting her, stands and holds its attacks for 11 × 200 ms.
    Wait(1000);
    world->Cast(a, 2);
    EXPECT_TRUE(ann.Got("mapmsg|Your Tire exhausts the Rat.|8"));
    EXPECT_EQ(Stored(a).mp, 7);
    ann.Take();
    for (int i = 0; i < 4; ++i) {
        Wait(500);
        world->Tick();
    }
    EXPECT_TRUE(ann.Named("npcattack").empty());
    // The thrown draught holds it again; the leech (10 HP) kills it and gives her 5 MP.
    world->UseItem(a, 3);
    EXPECT_TRUE(ann.Got("mapmsg|The Rat is exhausted.|8"));
    for (int i = 0; i < 3; ++i) {
        Wait(500);
        world->Tick();
    }
    EXPECT_TRUE(ann.Named("npcattack").empty());
    world->UseItem(a, 4);
    EXPECT_TRUE(ann.Got("npcdead|1"));
    EXPECT_EQ(Stored(a).inv[3].Num, 0);
    EXPECT_EQ(Stored(a).inv[4].Num, 0);
    EXPECT_GE(Stored(a).mp, 12);
}

TEST_F(PlayTest, AChosenTargetIsForgottenOnAMapChangeAndWhenItDies)
{
    Make(Rat);
    RecordingPeer ann;
    const int a = BesideNpc(ann, "Ann");
    Character& c = const_cast<Character&>(Live(a));
    c.spells[1] = Spark;
    const auto [nx, ny] = NpcPlace();
    world->Search(a, nx, ny);
    // On map 3 beside the NPC of the same slot: her choice on the town is no target there.
    const MapNpcRec there = world->StateOf(3)->npcs[1];
    ASSERT_TRUE(there.Num);
    const int tx = there.X + (there.X < 9 ? 1 : -1);
    ASSERT_TRUE(world->Warp(a, 3, tx, there.Y));
    world->NeedMap(a, false);
    const_cast<Character&>(Live(a)).mp = 40;
    ann.Take();
    world->Cast(a, 1);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"mapmsg|You have no target for this spell. Click on one first.|12"}));
    EXPECT_EQ(world->LifeOf(3, 1)->hp, 12);
    // Chosen there and killed: the rat that takes its slot later is not chosen.
    world->Search(a, there.X, there.Y);
    Wait(1000);
    world->Cast(a, 1);
    EXPECT_TRUE(ann.Got("npcdead|1"));
    Wait(6000);
    world->Tick();
    ASSERT_TRUE(world->StateOf(3)->npcs[1].Num);
    const_cast<Character&>(Live(a)).mp = 40;
    ann.Take();
    world->Cast(a, 1);
    EXPECT_EQ(ann.Take(), (std::vector<std::string>{"mapmsg|You have no target for this spell. Click on one first.|12"}));
}

TEST_F(PlayTest, ABreakageIsToldOnlyOnceItIsStored)
{
    Make(Rat);
    RecordingPeer ann;
    const int a = BesideNpc(ann, "Ann");
    Character& c = const_cast<Character&>(Live(a));
    c.inv[2] = InvSlotRec{Sword, 1, 1};  // breaks with the next hit it lands
    c.weaponSlot = 2;
    // While the character cannot be stored, the swings tell nothing and change nothing.
    storage->failing = true;
    for (int i = 0; i < 10; ++i) {
        Wait(1000);
        EXPECT_THROW(world->AttackFront(a), StorageError);
    }
    EXPECT_FALSE(ann.Got("mapmsg|Your Sword broke!|12"));
    EXPECT_TRUE(ann.Named("playerinvupdate").empty());
    EXPECT_EQ(Live(a).inv[2].Num, Sword);
    EXPECT_EQ(Live(a).weaponSlot, 2);
    // Stored, it is told.
    storage->failing = false;
    for (int i = 0; i < 20 && !ann.Got("mapmsg|Your Sword broke!|12"); ++i) {
        Wait(1000);
        world->AttackFront(a);
    }
    EXPECT_TRUE(ann.Got("mapmsg|Your Sword broke!|12"));
    EXPECT_EQ(Stored(a).inv[2].Num, 0);
}

TEST_F(PlayTest, NpcsNeverAppearBehindAClosedDoor)
{
    // The locked room of map 3 (x 11..15, y 0..2) and the vault of the default world's Goblin
    // Cave (x 11..13, y 1..4), over many starts of the world.
    WorldLoad defaults = LoadWorld(DefaultWorld());
    ASSERT_TRUE(defaults.Ok());
    storage = std::make_unique<FailingStorage>(dir.filePath("play.db").toStdString());
    for (unsigned seed = 1; seed <= 40; ++seed) {
        GameWorld small(*storage, SmallWorld(Rat), seed);
        for (const MapNpcRec& npc : small.StateOf(3)->npcs)
            EXPECT_FALSE(npc.Num && npc.X >= 11 && npc.Y <= 2) << "seed " << seed;
        GameWorld full(*storage, defaults.world, seed);
        for (const MapNpcRec& npc : full.StateOf(7)->npcs)
            EXPECT_FALSE(npc.Num && npc.X >= 11 && npc.X <= 13 && npc.Y >= 1 && npc.Y <= 4) << "seed " << seed;
        // The crypt behind the vault still has its own.
        int crypt = 0;
        for (const MapNpcRec& npc : full.StateOf(8)->npcs) crypt += npc.Num ? 1 : 0;
        EXPECT_GT(crypt, 0);
    }
}

// A walker through the default world: the shortest way on foot to a goal, over edges and through
// warps, around NPCs and players, through doors only while they are open; taken one step at a time.
class DefaultWorldPlay : public PlayTest {
protected:
    void MakeDefault()
    {
        const WorldLoad load = LoadWorld(DefaultWorld());
        ASSERT_TRUE(load.Ok());
        storage = std::make_unique<FailingStorage>(dir.filePath("play.db").toStdString());
        world = std::make_unique<GameWorld>(*storage, load.world, 11);
        world->SetClock([this] { return now; });
    }
    struct Node {
        int map, x, y;
        auto operator<=>(const Node&) const = default;
    };
    // The first move towards the goal: a direction, and whether it leaves over the map's edge.
    std::optional<std::pair<int, bool>> FirstMove(int index, const std::function<bool(const Node&)>& goal)
    {
        const Character& c = Live(index);
        const auto& maps = world->Definitions().maps;
        const auto free = [&](int map, int x, int y) {
            const TileRec* t = maps.at(map).TileAt(x, y);
            const MapState* state = world->StateOf(map);
            if (!t || t->Type == TileBlocked || (t->Type == TileKey && !state->openDoors.contains(y * MapWidth + x)))
                return false;
            for (const MapNpcRec& n : state->npcs)
                if (n.Num && n.X == x && n.Y == y) return false;
            return true;
        };
        std::map<Node, std::pair<int, bool>> first;  // node -> the first move that leads there
        std::deque<Node> todo{Node{c.map, c.x, c.y}};
        first[todo.front()] = {-1, false};
        while (!todo.empty()) {
            const Node at = todo.front();
            todo.pop_front();
            if (goal(at)) return first[at];
            const MapRec& m = maps.at(at.map);
            const int links[] = {m.Up, m.Down, m.Left, m.Right};
            for (int dir = DirUp; dir <= DirRight; ++dir) {
                const int dx[] = {0, 0, -1, 1}, dy[] = {-1, 1, 0, 0};
                Node next{at.map, at.x + dx[dir], at.y + dy[dir]};
                bool edge = false;
                if (!MapRec::InMap(next.x, next.y)) {
                    if (!links[dir] || !maps.contains(links[dir])) continue;
                    next = Node{links[dir], (next.x + MapWidth) % MapWidth, (next.y + MapHeight) % MapHeight};
                    edge = true;
                }
                if (!free(next.map, next.x, next.y)) continue;
                if (const TileRec& t = *maps.at(next.map).TileAt(next.x, next.y); !edge && t.Type == TileWarp)
                    next = Node{t.Data1, t.Data2, t.Data3};
                if (first.contains(next)) continue;
                first[next] = first[at].first < 0 ? std::pair{dir, edge} : first[at];
                todo.push_back(next);
            }
        }
        return std::nullopt;
    }
    // Walks there at the walking pace; false when it does not arrive.
    bool GoTo(int index, const std::function<bool(const Node&)>& goal)
    {
        for (int steps = 0; steps < 300; ++steps) {
            const Character& c = Live(index);
            if (goal(Node{c.map, c.x, c.y})) return true;
            const auto move = FirstMove(index, goal);
            if (!move) {
                // An NPC stands in a narrow way: the world goes on a little, and it wanders off.
                for (int i = 0; i < 4; ++i) {
                    Wait(500);
                    world->Tick();
                }
                continue;
            }
            Wait(400);
            if (move->second)
                world->RequestNewMap(index, move->first);
            else
                world->Move(index, move->first, MovingWalking);
            if (world->At(index)->gettingMap) world->NeedMap(index, true);
        }
        ADD_FAILURE() << "stuck on map " << Live(index).map << " (" << int(Live(index).x) << "," << int(Live(index).y) << ")";
        return false;
    }
    // The slot of the player's inventory holding that item; 0 if none.
    int SlotOf(int index, int item)
    {
        for (int slot = 1; slot <= MaxInv; ++slot)
            if (Live(index).inv[slot].Num == item) return slot;
        return 0;
    }
};

TEST_F(DefaultWorldPlay, NewCharactersWalkFromBrindleThroughTheKeyDoorIntoTheCryptOneAfterTheOther)
{
    MakeDefault();
    constexpr int RustyKey = 17, Forest = 5, Cave = 7, Crypt = 8;
    const MapRec& forest = world->Definitions().maps.at(Forest);
    int keyX = -1, keyY = -1;
    for (int y = 0; y < MapHeight; ++y)
        for (int x = 0; x < MapWidth; ++x)
            if (forest.TileAt(x, y)->Type == TileItem && forest.TileAt(x, y)->Data1 == RustyKey) keyX = x, keyY = y;
    ASSERT_GE(keyX, 0);
    for (const char* name : {"Ann", "Bob"}) {
        SCOPED_TRACE(name);
        RecordingPeer peer;
        const int a = Enter(peer, name, 1, 7, 7, DirDown);
        // The key, in Whisperwood's far corner (back since the last one took it).
        ASSERT_TRUE(GoTo(a, [&](const Node& n) { return n.map == Forest && n.x == keyX && n.y == keyY; }));
        world->GetItem(a);
        const int key = SlotOf(a, RustyKey);
        ASSERT_NE(key, 0) << "no key in Whisperwood";
        // Before the vault door of the Goblin Cave, facing it; the key opens it and stays in the lock.
        ASSERT_TRUE(GoTo(a, [&](const Node& n) { return n.map == Cave && n.x == 12 && n.y == 6; }));
        world->Turn(a, DirUp);
        world->UseItem(a, key);
        EXPECT_TRUE(peer.Got("mapkey|12|5|1"));
        EXPECT_EQ(SlotOf(a, RustyKey), 0);
        // Through the vault and down its stairs into the Bone Crypt.
        ASSERT_TRUE(GoTo(a, [&](const Node& n) { return n.map == Crypt; }));
        EXPECT_EQ(Stored(a).map, Crypt);
        world->Leave(a);
        // The door closes behind; the key comes back to its corner for the next newcomer.
        for (int i = 0; i < 400; ++i) {
            Wait(500);
            world->Tick();
        }
    }
}

}  // namespace
}  // namespace orv::server
