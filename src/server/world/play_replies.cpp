// Composition of the messages of play.
#include "server/world/play_replies.h"

#include "protocol/layouts.h"
#include "protocol/wire.h"

namespace orv::server {

std::string ChatLine(std::string_view kind, std::string_view text, int color)
{
    return MessageBuilder(kind).Text(text).Number(color).Finish();
}

// Fields in order: slot, item number, amount, durability.
std::string PlayerInvUpdate(int slot, const InvSlotRec& inv)
{
    return MessageBuilder("playerinvupdate").Number(slot).Number(inv.Num).Number(inv.Value).Number(inv.Dur).Finish();
}

// The slot number, then the map item's fields; an empty record sent this way clears the slot on
// the client.
std::string SpawnItem(int slot, const MapItemRec& item)
{
    MessageBuilder m("spawnitem");
    m.Number(slot);
    WriteFields<MapItemLayout>(m, item);
    return m.Finish();
}

std::string SpawnNpc(int slot, const MapNpcRec& npc)
{
    MessageBuilder m("spawnnpc");
    m.Number(slot);
    WriteFields<MapNpcLayout>(m, npc);
    return m.Finish();
}

// Carries position, direction and a fixed movement value of 1.
std::string NpcMove(int slot, const MapNpcRec& npc)
{
    // Always walking: the client animates no other kind for NPCs.
    return MessageBuilder("npcmove").Number(slot).Number(npc.X).Number(npc.Y).Number(npc.Dir).Number(1).Finish();
}

std::string NpcDir(int slot, const MapNpcRec& npc)
{
    return MessageBuilder("npcdir").Number(slot).Number(npc.Dir).Finish();
}

std::string NpcAttack(int slot) { return MessageBuilder("npcattack").Number(slot).Finish(); }
std::string NpcDead(int slot) { return MessageBuilder("npcdead").Number(slot).Finish(); }
std::string Attack(int index) { return MessageBuilder("attack").Number(index).Finish(); }

// Open is sent as 1, closed as 0.
std::string MapKey(int x, int y, bool open)
{
    return MessageBuilder("mapkey").Number(x).Number(y).Number(open ? 1 : 0).Finish();
}

// Whether the shop repairs, then every TradeItem entry, empty ones included; TradeRequest counts
// only entries with both items in 1 to MaxItems.
std::string TradeOffers(int shopNumber, const ShopRec& shop)
{
    MessageBuilder m("trade");
    m.Number(shopNumber).Number(shop.FixesItems);
    for (const TradeItemRec& offer : shop.TradeItem)
        m.Number(offer.GiveItem).Number(offer.GiveValue).Number(offer.GetItem).Number(offer.GetValue);
    return m.Finish();
}

}  // namespace orv::server
