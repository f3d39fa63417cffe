// Shops (deals and repairs) and parties: docs/rules.md sections 8 and 9.
#include <algorithm>

#include "protocol/wire.h"
#include "server/rules/combat_rules.h"
#include "server/world/game_world.h"
#include "server/world/play_replies.h"
#include "server/world/replies.h"

namespace orv::server {
namespace {

// Counts every member, the inviter included.
constexpr int MaxPartySize = 4;
// The window in which /join accepts an invitation.
constexpr long long InviteMs = 30'000;

}  // namespace

void GameWorld::Trade(int index)
{
    Player* p = Find(index);
    if (!p || p->gettingMap) return;
    // maps.at throws for a map number the world does not hold; shop 0 means the map has no shop.
    const int shop = world_.maps.at(p->character.map).Shop;
    const ShopRec* rec = world_.shops.At(shop);
    if (!shop || !rec || rec->Name.IsBlank()) {
        Notice(*p, "There is no shop here.", ColorRed);
        return;
    }
    p->peer->Send(TradeOffers(shop, *rec));
}

void GameWorld::TradeRequest(int index, long long offerNumber)
{
    Player* p = Find(index);
    if (!p || p->gettingMap) return;
    const ShopRec* shop = world_.shops.At(world_.maps.at(p->character.map).Shop);
    if (!shop || shop->Name.IsBlank()) {
        Notice(*p, "There is no shop here.", ColorRed);
        return;
    }
    // The n-th listed offer, counting only the offers the client lists.
    const TradeItemRec* offer = nullptr;
    long long listed = 0;
    // offerNumber counts from 1 over listed offers only; the short-circuit means listed grows only
    // for valid entries, and an unmatched number leaves offer null so the request is ignored
    // without reply.
    for (const TradeItemRec& each : shop->TradeItem)
        if (each.GiveItem >= 1 && each.GiveItem <= MaxItems && each.GetItem >= 1 && each.GetItem <= MaxItems &&
            ++listed == offerNumber)
            offer = &each;
    const ItemRec* give = offer ? world_.items.At(offer->GiveItem) : nullptr;
    const ItemRec* get = offer ? world_.items.At(offer->GetItem) : nullptr;
    // A price of 0 is allowed and makes the deal free; at least one item must be given.
    if (!offer || !give || !get || give->Name.IsBlank() || get->Name.IsBlank() || offer->GetValue < 0 ||
        offer->GiveValue < 1) {
        return;
    }
    Character& c = p->character;
    const Character before = c;
    // The price: from the currency stack, or that many unworn slots of the item.
    bool paid = false;
    std::vector<int> changed;
    // A currency price must come whole from one stack holding enough; stacks are not combined, and
    // a stack spent exactly is cleared.
    if (get->Type == ItemTypeCurrency) {
        for (int slot = 1; slot <= MaxInv && !paid; ++slot) {
            if (c.inv[slot].Num == offer->GetItem && c.inv[slot].Value >= offer->GetValue) {
                TakeFromSlot(*p, slot, offer->GetValue);
                changed.push_back(slot);
                paid = true;
            }
        }
        paid = paid || offer->GetValue == 0;
    } else {
        Long left = offer->GetValue;
        for (int slot = 1; slot <= MaxInv && left > 0; ++slot) {
            // Worn copies are never sold; each matching slot pays one item. Example: a price of 3
            // with two unworn copies leaves left at 1, so the deal fails.
            const bool worn = slot == c.armorSlot || slot == c.weaponSlot || slot == c.helmetSlot || slot == c.shieldSlot;
            if (c.inv[slot].Num != offer->GetItem || worn) continue;
            TakeFromSlot(*p, slot, 1);
            changed.push_back(slot);
            --left;
        }
        paid = left == 0;
    }
    if (!paid) {
        // TakeFromSlot changed the character already, so the snapshot restores it before anything
        // is committed.
        c = before;
        Notice(*p, "You do not have " + std::to_string(offer->GetValue) + " " + get->Name.Trimmed() + ".", ColorRed);
        return;
    }
    // Currency is given once as one amount of GiveValue; any other item is given GiveValue times,
    // one slot each, so three potions need three free slots.
    const Long count = give->Type == ItemTypeCurrency ? 1 : offer->GiveValue;
    for (Long n = 0; n < count; ++n) {
        const int slot = GiveItem(*p, offer->GiveItem, give->Type == ItemTypeCurrency ? offer->GiveValue : 1);
        if (!slot) {
            // Restores the price taken above as well as any items already given.
            c = before;
            Notice(*p, "Your inventory is full.", ColorRed);
            return;
        }
        changed.push_back(slot);
    }
    Commit(*p, before);
    // A slot can be listed twice, emptied by the price and refilled by the goods, so each is sent
    // once.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (const int slot : changed) SendInvSlot(*p, slot);
    Notice(*p, "The deal is done.", ColorLime);
}

void GameWorld::FixItem(int index, long long slotNumber)
{
    Player* p = Find(index);
    // The slot is range-checked before it is cast.
    if (!p || p->gettingMap || slotNumber < 1 || slotNumber > MaxInv) return;
    const ShopRec* shop = world_.shops.At(world_.maps.at(p->character.map).Shop);
    if (!shop || shop->Name.IsBlank() || shop->FixesItems != 1) {
        Notice(*p, "Nobody here repairs items.", ColorRed);
        return;
    }
    Character& c = p->character;
    const int slot = static_cast<int>(slotNumber);
    InvSlotRec& inv = c.inv[slot];
    const ItemRec* item = world_.items.At(inv.Num);
    // Only wearables with a positive maximum durability (Data1) that are below it can be repaired.
    if (!inv.Num || !item || item->Type < ItemTypeWeapon || item->Type > ItemTypeShield || item->Data1 <= 0 ||
        inv.Dur >= item->Data1) {
        Notice(*p, "That needs no repair.", ColorRed);
        return;
    }
    const Long cost = RepairCost(item->Data1, inv.Dur, item->Data2, GoldPrice(world_, inv.Num));
    // The first slot holding any currency item pays; later stacks are not consulted.
    int gold = 0;
    for (int s = 1; s <= MaxInv && !gold; ++s)
        if (const ItemRec* each = world_.items.At(c.inv[s].Num); each && each->Type == ItemTypeCurrency) gold = s;
    if (!gold || c.inv[gold].Value < cost) {
        Notice(*p, "The repair costs " + std::to_string(cost) + " Gold, and you do not have it.", ColorRed);
        return;
    }
    const Character before = c;
    // Durability is restored first and the gold taken after, both inside one Commit so a failed
    // save undoes both.
    inv.Dur = item->Data1;
    TakeFromSlot(*p, gold, cost);
    Commit(*p, before);
    SendInvSlot(*p, slot);
    SendInvSlot(*p, gold);
    Notice(*p, "Your " + item->Name.Trimmed() + " is as good as new, for " + std::to_string(cost) + " Gold.", ColorLime);
}

void GameWorld::InviteToParty(int index, std::string_view name)
{
    Player* p = Find(index);
    if (!p) return;
    Player* other = FindByName(name);
    if (!other || !other->entered) {
        Notice(*p, std::string(TrimSpaces(name)) + " is not online.", ColorRed);
        return;
    }
    // Inviting oneself or someone already in one's own party is ignored silently.
    if (other == p || (other->party && other->party == p->party)) return;
    if (other->party) {
        Notice(*p, other->character.name + " is already in a party.", ColorRed);
        return;
    }
    int size = 0;
    for (int i = 1; i <= MaxPlayers; ++i)
        if (const Player* m = At(i); m && p->party && m->party == p->party) ++size;
    if (size >= MaxPartySize) {
        Notice(*p, "Your party is full.", ColorRed);
        return;
    }
    if (!MayReach(*p, *other)) return;
    // The inviting character, not its player index: a slot can be someone else's within the time.
    other->invitedBy = p->character.id;
    other->inviteUntil = Now() + InviteMs;
    Notice(*other, p->character.name + " invites you to a party. Type /join to join.", ColorGreen);
    Notice(*p, "You invited " + other->character.name + " to your party.", ColorGreen);
}

void GameWorld::JoinParty(int index)
{
    Player* p = Find(index);
    if (!p) return;
    Player* leader = nullptr;
    // The leader is matched by character id among connected players, so a stale invitation finds
    // nobody.
    for (int i = 1; i <= MaxPlayers && p->invitedBy && !leader; ++i)
        if (Player* m = Find(i); m && m->character.id == p->invitedBy) leader = m;
    const bool valid = leader && Now() <= p->inviteUntil && !p->party;
    // The invitation is used up whether or not it still held.
    p->invitedBy = 0;
    if (!valid) {
        Notice(*p, "Nobody has invited you to a party.", ColorRed);
        return;
    }
    int size = 0;
    for (int i = 1; i <= MaxPlayers; ++i)
        if (const Player* m = At(i); m && leader->party && m->party == leader->party) ++size;
    if (size >= MaxPartySize) {
        Notice(*p, "That party is full.", ColorRed);
        return;
    }
    // A party number is made only when the first member joins; the leader gets it too.
    if (!leader->party) leader->party = nextParty_++;
    p->party = leader->party;
    // Every member is told, the newcomer included.
    for (int i = 1; i <= MaxPlayers; ++i)
        if (Player* m = Find(i); m && m->party == p->party)
            Notice(*m, p->character.name + " has joined the party.", ColorGreen);
}

void GameWorld::LeaveParty(int index)
{
    Player* p = Find(index);
    if (!p || !p->party) {
        if (p) Notice(*p, "You are not in a party.", ColorRed);
        return;
    }
    // The number is kept before it is cleared, to find the remaining members.
    const int party = p->party;
    p->party = 0;
    Notice(*p, "You left the party.", ColorGreen);
    int left = 0;
    Player* last = nullptr;
    for (int i = 1; i <= MaxPlayers; ++i) {
        Player* m = Find(i);
        if (!m || m->party != party) continue;
        Notice(*m, p->character.name + " has left the party.", ColorGreen);
        ++left;
        last = m;
    }
    // Example: a party of two where one leaves sets the other's party to 0 as well.
    if (left == 1) last->party = 0;  // a party of one is none
}

}  // namespace orv::server
