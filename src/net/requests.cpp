// The request catalogue.
#include "net/requests.h"

#include "protocol/constants.h"
#include "core/players.h"
#include "core/state.h"
#include "net/link.h"
#include "protocol/layouts.h"
#include "protocol/wire.h"

namespace orv {
namespace {

// Every request ends here: Finish gives the complete message and SendData writes it only while
// connected, so a request made offline is dropped with no error and no retry.
void Send(const MessageBuilder& message) { SendData(message.Finish()); }

// Builds a message called name and streams each field into it with a fold expression, left to
// right, so the argument order is the field order on the wire.
template <class... Fields>
void Send(std::string_view name, const Fields&... fields)
{
    MessageBuilder message(name);
    ((message << fields), ...);
    Send(message);
}

// The local player's record, or a static default-built one when session.Local() gives null, so the
// movement requests below never dereference null and send that empty record's values instead.
const PlayerRec& LocalPlayer()
{
    static const PlayerRec none;
    const PlayerRec* p = session.Local();
    return p ? *p : none;
}

// An editor's record back to the server: its number, then its fields.
template <class Layout, class Record>
void SendDefinition(std::string_view name, std::int32_t number, const Record* record)
{
    // A null record sends nothing at all, not even the name and number.
    if (!record) return;
    MessageBuilder message(name);
    // The number comes first, then every field of the record in the order Layout gives.
    message << number;
    WriteFields<Layout>(message, *record);
    Send(message);
}

}  // namespace

void SendNewAccount(std::string_view name, std::string_view password)
{
    Send("newaccount", TrimSpaces(name), TrimSpaces(password));
}
void SendDelAccount(std::string_view name, std::string_view password)
{
    Send("delaccount", TrimSpaces(name), TrimSpaces(password));
}
void SendLogin(std::string_view name, std::string_view password)
{
    // After the two trimmed texts come the three version constants: major, then minor, then
    // revision.
    Send("login", TrimSpaces(name), TrimSpaces(password), VersionMajor, VersionMinor, VersionRevision);
}
void SendGetClasses() { Send("getclasses"); }
void SendAddChar(std::string_view name, int sex, int classNumber, int slot)
{
    // Fields go as name, sex, class, slot; the slot is the character list's row position plus 1,
    // as HandleAllChars lays out the rows.
    Send("addchar", TrimSpaces(name), sex, classNumber, slot);
}
void SendDelChar(int slot) { Send("delchar", slot); }
void SendUseChar(int slot) { Send("usechar", slot); }

void SendSayMsg(std::string_view text) { Send("saymsg", text); }
void SendBroadcastMsg(std::string_view text) { Send("broadcastmsg", text); }
void SendEmoteMsg(std::string_view text) { Send("emotemsg", text); }
void SendGlobalMsg(std::string_view text) { Send("globalmsg", text); }
void SendAdminMsg(std::string_view text) { Send("adminmsg", text); }
void SendPlayerMsg(std::string_view name, std::string_view text) { Send("playermsg", name, text); }

// Dir and Moving are converted to int, so the builder's int overload writes them.
void SendPlayerMove() { Send("playermove", int{LocalPlayer().Dir}, int{LocalPlayer().Moving}); }
void SendPlayerDir() { Send("playerdir", int{LocalPlayer().Dir}); }
void SendRequestNewMap() { Send("requestnewmap", int{LocalPlayer().Dir}); }
void SendAttack() { Send("attack"); }
void SendMapGetItem() { Send("mapgetitem"); }
void SendSearch(int x, int y) { Send("search", x, y); }
// Names go to MessageBuilder with their letter case exactly as written, upper-case ones such as
// this included; keep each as it stands.
void SendUseItem(int slot) { Send("USEITEM", slot); }
// The inventory slot, then the amount as a 32-bit number.
void SendMapDropItem(int slot, std::int32_t amount) { Send("MAPDROPITEM", slot, amount); }
void SendCast(int slot) { Send("cast", slot); }
void SendSpells() { Send("spells"); }
void SendGetStats() { Send("getstats"); }
void SendTrade() { Send("trade"); }
void SendTradeRequest(int place) { Send("traderequest", place); }
void SendFixItem(int slot) { Send("fixitem", slot); }
void SendUseStatPoint(int stat) { Send("usestatpoint", stat); }
void SendPlayerInfoRequest(std::string_view text) { Send("playerinforequest", text); }
void SendWhosOnline() { Send("WHOSONLINE"); }
void SendParty(std::string_view name) { Send("PARTY", name); }
void SendJoinParty() { Send("JOINPARTY"); }
void SendLeaveParty() { Send("LEAVEPARTY"); }

// The answer travels as the text "yes" or "no", not as a number.
void SendNeedMap(bool needed) { Send("needmap", needed ? "yes" : "no"); }

void SendRequestLocation() { Send("REQUESTLOCATION"); }
void SendRequestEditMap() { Send("REQUESTEDITMAP"); }
void SendWarpMeTo(std::string_view name) { Send("WARPMETO", name); }
void SendWarpToMe(std::string_view name) { Send("WARPTOME", name); }
void SendWarpTo(std::int32_t map) { Send("WARPTO", map); }
void SendSetSprite(std::int32_t sprite) { Send("SETSPRITE", sprite); }
void SendMapReport() { Send("mapreport"); }
void SendMapRespawn() { Send("MAPRESPAWN"); }
void SendSetMotd(std::string_view text) { Send("SETMOTD", text); }
void SendBanList() { Send("BANLIST"); }
void SendBanPlayer(std::string_view name) { Send("BANPLAYER", name); }
void SendKickPlayer(std::string_view name) { Send("KICKPLAYER", name); }
// The level is widened to int before it is written, like the other small numbers here.
void SendSetAccess(std::string_view name, std::uint8_t level) { Send("SETACCESS", name, int{level}); }
void SendBanDestroy() { Send("BANDESTROY"); }
void SendRequestEditItem() { Send("REQUESTEDITITEM"); }
void SendRequestEditNpc() { Send("REQUESTEDITNPC"); }
void SendRequestEditShop() { Send("REQUESTEDITSHOP"); }
void SendRequestEditSpell() { Send("REQUESTEDITSPELL"); }
void SendEditItem(std::int32_t number) { Send("EDITITEM", number); }
void SendEditNpc(std::int32_t number) { Send("EDITNPC", number); }
void SendEditShop(std::int32_t number) { Send("EDITSHOP", number); }
void SendEditSpell(std::int32_t number) { Send("EDITSPELL", number); }

// number is both the index looked up in session.Items and the first field sent, so the server
// receives the record under the same number it has here.
void SendSaveItem(std::int32_t number) { SendDefinition<ItemLayout>("SAVEITEM", number, session.Items.At(number)); }
void SendSaveNpc(std::int32_t number) { SendDefinition<NpcLayout>("SAVENPC", number, session.Npcs.At(number)); }
void SendSaveShop(std::int32_t number) { SendDefinition<ShopLayout>("SAVESHOP", number, session.Shops.At(number)); }
void SendSaveSpell(std::int32_t number) { SendDefinition<SpellLayout>("SAVESPELL", number, session.Spells.At(number)); }

void SendMapData()
{
    MessageBuilder message("MAPDATA");
    // The map number is the one GetPlayerMap gives for the local player, followed by every field
    // of scene.CurrentMap in MapLayout's order.
    message << GetPlayerMap(session.LocalIndex);
    WriteFields<MapLayout>(message, scene.CurrentMap);
    Send(message);
}

}  // namespace orv
