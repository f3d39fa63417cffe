// The exact bytes of every request.
#include <gtest/gtest.h>

#include <functional>

#include "core/players.h"
#include "core/state.h"
#include "protocol/fields.h"
#include "net/requests.h"
#include "protocol/wire.h"
#include "support/recording.h"

using namespace orv;
using orv::test::RecordingLink;

TEST(Requests, FramingIsNameSeparatorFieldsSeparatorTerminator)
{
    // link.sent holds each message's raw bytes, while Sent() below gives them with separators
    // shown as '|' and no terminator, as the expectations read.
    RecordingLink link;
    SendGetClasses();
    SendUseChar(2);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0], std::string("getclasses") + '\0' + '\xED');
    // "getclasses" is 10 bytes, plus one separator and the terminator: 12.
    EXPECT_EQ(link.sent[0].size(), 12u);
    EXPECT_EQ(link.sent[1], std::string("usechar") + '\0' + "2" + '\0' + '\xED');
}

TEST(Requests, EveryRequestCarriesItsFieldsInOrder)
{
    ResetAllState();
    // The movement requests read the local player's record, so this sets player 3 as local;
    // DirLeft goes out as 2 and MovingRunning as 2.
    session.LocalIndex = 3;
    session.Players[3].Dir = DirLeft;
    session.Players[3].Moving = MovingRunning;
    session.Players[3].Map = 12;

    struct Case {
        std::function<void()> send;
        std::string expected;
    };
    // Account names and passwords go out trimmed, chat text and "playerinforequest" keep their
    // blanks, booleans go out as yes or no, and each name keeps the case shown.
    const Case cases[] = {
        {[] { SendNewAccount("  ann ", " pw "); }, "newaccount|ann|pw"},
        {[] { SendDelAccount("ann", "pw"); }, "delaccount|ann|pw"},
        {[] { SendLogin(" ann  ", "secret"); }, "login|ann|secret|3|0|3"},
        {[] { SendAddChar(" Zed ", SexFemale, 0, 2); }, "addchar|Zed|1|0|2"},
        {[] { SendDelChar(3); }, "delchar|3"},
        {[] { SendSayMsg(" hi "); }, "saymsg| hi "},
        {[] { SendBroadcastMsg("b"); }, "broadcastmsg|b"},
        {[] { SendEmoteMsg("e"); }, "emotemsg|e"},
        {[] { SendGlobalMsg("g"); }, "globalmsg|g"},
        {[] { SendAdminMsg("a"); }, "adminmsg|a"},
        {[] { SendPlayerMsg("bob", "two words"); }, "playermsg|bob|two words"},
        {[] { SendPlayerMove(); }, "playermove|2|2"},
        {[] { SendPlayerDir(); }, "playerdir|2"},
        {[] { SendRequestNewMap(); }, "requestnewmap|2"},
        {[] { SendAttack(); }, "attack"},
        {[] { SendMapGetItem(); }, "mapgetitem"},
        {[] { SendSearch(15, 11); }, "search|15|11"},
        {[] { SendUseItem(50); }, "USEITEM|50"},
        {[] { SendMapDropItem(3, 250); }, "MAPDROPITEM|3|250"},
        {[] { SendCast(20); }, "cast|20"},
        {[] { SendSpells(); }, "spells"},
        {[] { SendGetStats(); }, "getstats"},
        {[] { SendTrade(); }, "trade"},
        {[] { SendTradeRequest(2); }, "traderequest|2"},
        {[] { SendFixItem(1); }, "fixitem|1"},
        {[] { SendUseStatPoint(StatSpeed); }, "usestatpoint|3"},
        {[] { SendUseStatPoint(StatStrength); }, "usestatpoint|0"},
        {[] { SendPlayerInfoRequest(" bob"); }, "playerinforequest| bob"},
        {[] { SendWhosOnline(); }, "WHOSONLINE"},
        {[] { SendParty("x"); }, "PARTY|x"},
        {[] { SendJoinParty(); }, "JOINPARTY"},
        {[] { SendLeaveParty(); }, "LEAVEPARTY"},
        {[] { SendNeedMap(true); }, "needmap|yes"},
        {[] { SendNeedMap(false); }, "needmap|no"},
        {[] { SendRequestLocation(); }, "REQUESTLOCATION"},
        {[] { SendRequestEditMap(); }, "REQUESTEDITMAP"},
        {[] { SendWarpMeTo("bob"); }, "WARPMETO|bob"},
        {[] { SendWarpToMe("bob"); }, "WARPTOME|bob"},
        {[] { SendWarpTo(1000); }, "WARPTO|1000"},
        {[] { SendSetSprite(-7); }, "SETSPRITE|-7"},
        {[] { SendMapReport(); }, "mapreport"},
        {[] { SendMapRespawn(); }, "MAPRESPAWN"},
        {[] { SendSetMotd("hello all"); }, "SETMOTD|hello all"},
        {[] { SendBanList(); }, "BANLIST"},
        {[] { SendBanPlayer("bob"); }, "BANPLAYER|bob"},
        {[] { SendKickPlayer("bob"); }, "KICKPLAYER|bob"},
        {[] { SendSetAccess("bob", 3); }, "SETACCESS|bob|3"},
        {[] { SendBanDestroy(); }, "BANDESTROY"},
        {[] { SendRequestEditItem(); }, "REQUESTEDITITEM"},
        {[] { SendRequestEditNpc(); }, "REQUESTEDITNPC"},
        {[] { SendRequestEditShop(); }, "REQUESTEDITSHOP"},
        {[] { SendRequestEditSpell(); }, "REQUESTEDITSPELL"},
        {[] { SendEditItem(5); }, "EDITITEM|5"},
        {[] { SendEditNpc(6); }, "EDITNPC|6"},
        {[] { SendEditShop(7); }, "EDITSHOP|7"},
        {[] { SendEditSpell(8); }, "EDITSPELL|8"},
    };
    // A fresh link per case, so each call must produce exactly one message.
    for (const Case& c : cases) {
        RecordingLink link;
        c.send();
        ASSERT_EQ(link.Sent().size(), 1u) << c.expected;
        EXPECT_EQ(link.Sent()[0], c.expected);
    }
}

TEST(Requests, DefinitionRecordsGoOutTrimmedInFieldOrder)
{
    ResetAllState();
    ItemRec& item = session.Items[5];
    // Fields in record order: Name, Pic, Type, Data1, Data2, Data3; ItemTypeWeapon goes out as 1.
    item = ItemRec{FixedText<20>("Sword"), 4, ItemTypeWeapon, 100, 3, 0};
    NpcRec& npc = session.Npcs[9];
    npc.Name = "Rat";
    npc.AttackSay = "Squeak!";
    npc.Sprite = 12;
    npc.SpawnSecs = 30;
    // NpcAttackOnSight goes out as 0 in the expected SAVENPC text.
    npc.Behavior = NpcAttackOnSight;
    npc.Range = 5;
    npc.DropChance = 10;
    npc.DropItem = 2;
    npc.DropItemValue = 50;
    npc.STR = 1;
    npc.DEF = 2;
    npc.SPEED = 3;
    npc.MAGI = 4;
    ShopRec& shop = session.Shops[1];
    shop.Name = "General Store";
    shop.JoinSay = "Welcome";
    shop.LeaveSay = "Bye";
    shop.FixesItems = 1;
    // Only offer 1 is set; the seven others go out as four zeros each, built in emptyOffers below.
    shop.TradeItem[1] = {4, 1, 2, 100};
    SpellRec& spell = session.Spells[2];
    spell.Name = "Fireball";
    spell.ClassReq = 2;
    spell.LevelReq = 5;
    // SpellSubHP goes out as 3; Data2 and Data3 stay 0 and are sent anyway.
    spell.Type = SpellSubHP;
    spell.Data1 = 20;

    RecordingLink link;
    SendSaveItem(5);
    SendSaveNpc(9);
    SendSaveShop(1);
    SendSaveSpell(2);
    SendSaveItem(256);  // outside the table: nothing
    const auto sent = link.Sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], "SAVEITEM|5|Sword|4|1|100|3|0");
    EXPECT_EQ(sent[1], "SAVENPC|9|Rat|Squeak!|12|30|0|5|10|2|50|1|2|3|4");
    std::string emptyOffers;
    for (int i = 0; i < 7 * 4; ++i) emptyOffers += "|0";
    EXPECT_EQ(sent[2], "SAVESHOP|1|General Store|Welcome|Bye|1|4|1|2|100" + emptyOffers);
    EXPECT_EQ(sent[3], "SAVESPELL|2|Fireball|2|5|3|20|0|0");
}

TEST(Requests, MapDataCarriesTheWholeMapIn1554Fields)
{
    ResetAllState();
    // The map number in field 1 comes from the local player's map, 7.
    session.LocalIndex = 1;
    session.Players[1].Map = 7;
    scene.CurrentMap.Name = "Town";
    scene.CurrentMap.Revision = 9;
    scene.CurrentMap.Npc[5] = 3;
    // Tiles are numbered x first, so tile (1, 0) is the second; its Ground is its first field.
    scene.CurrentMap.TileAt(1, 0)->Ground = 42;  // x varies fastest: second tile
    RecordingLink link;
    SendMapData();
    ASSERT_EQ(link.sent.size(), 1u);
    // The terminator byte is dropped before splitting, as Fields reads text without it; the name
    // counts as one field.
    const Fields f(link.sent[0].substr(0, link.sent[0].size() - 1));  // without the terminator
    ASSERT_EQ(f.Count(), 1u + 1554u);
    EXPECT_EQ(f.Name(), "MAPDATA");
    EXPECT_EQ(f.Text(1), "7");
    EXPECT_EQ(f.Text(2), "Town");
    EXPECT_EQ(f.Text(3), "9");
    EXPECT_EQ(f.Text(14), "0");
    // The header ends at field 13 (map number plus 12), so tile 0 starts at field 14 and tile 1
    // eight fields later at 22.
    EXPECT_EQ(f.Text(22), "42");  // tile (1, 0) starts at field 14 + 8
    // 1 + 12 + 192 × 8 + 5 = 1554, so the last field is NPC slot 5, set to 3.
    EXPECT_EQ(f.Text(1554), "3");
}
