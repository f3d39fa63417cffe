// One field layout per travelling record: the order and kind of its fields in a message.
// Readers and writers on both sides of the connection go through these, so what one side
// writes and the other reads cannot drift apart.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <type_traits>

#include "protocol/fields.h"
#include "protocol/records.h"
#include "protocol/value.h"
#include "protocol/wire.h"

namespace orv {

// A layout is a type with `static void Visit(R& record, V&& visit)` that calls visit on
// each field in message order (text fields and integers; nested records visit their own
// layout). R is the record, const or not.

struct ItemLayout {  // "edititem", "SAVEITEM"
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        v(r.Name), v(r.Pic), v(r.Type), v(r.Data1), v(r.Data2), v(r.Data3);
    }
};

// "updateitem": what every player's table needs to draw and list an item.
struct ItemSummaryLayout {
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        v(r.Name), v(r.Pic), v(r.Type);
    }
};

struct NpcLayout {  // "editnpc", "SAVENPC"
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        v(r.Name), v(r.AttackSay), v(r.Sprite), v(r.SpawnSecs), v(r.Behavior), v(r.Range), v(r.DropChance),
            v(r.DropItem), v(r.DropItemValue), v(r.STR), v(r.DEF), v(r.SPEED), v(r.MAGI);
    }
};

struct NpcSummaryLayout {  // "updatenpc"
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        v(r.Name), v(r.Sprite);
    }
};

struct TradeItemLayout {
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        v(r.GiveItem), v(r.GiveValue), v(r.GetItem), v(r.GetValue);
    }
};

// A shop's own fields, before its offers.
struct ShopHeaderLayout {
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        v(r.Name), v(r.JoinSay), v(r.LeaveSay), v(r.FixesItems);
    }
};

struct ShopLayout {  // "editshop", "SAVESHOP"
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        ShopHeaderLayout::Visit(r, v);
        for (auto& offer : r.TradeItem) TradeItemLayout::Visit(offer, v);
    }
};

struct NameLayout {  // "updateshop", "updatespell"
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        v(r.Name);
    }
};

struct SpellLayout {  // "editspell", "SAVESPELL"
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        v(r.Name), v(r.ClassReq), v(r.LevelReq), v(r.Type), v(r.Data1), v(r.Data2), v(r.Data3);
    }
};

// One class of "newcharclasses" and "classesdata": the vitals come before the stats.
struct ClassLayout {
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        v(r.Name), v(r.HP), v(r.MP), v(r.SP), v(r.STR), v(r.DEF), v(r.SPEED), v(r.MAGI);
    }
};

struct TileLayout {
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        v(r.Ground), v(r.Mask), v(r.Anim), v(r.Fringe), v(r.Type), v(r.Data1), v(r.Data2), v(r.Data3);
    }
};

// A map's own fields, before its tiles.
struct MapHeaderLayout {
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        v(r.Name), v(r.Revision), v(r.Moral), v(r.Up), v(r.Down), v(r.Left), v(r.Right), v(r.Music), v(r.BootMap),
            v(r.BootX), v(r.BootY), v(r.Shop);
    }
};

// "mapdata" and "MAPDATA" after the map number: the header, every tile with x varying
// fastest, then the NPC slots.
struct MapLayout {
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        MapHeaderLayout::Visit(r, v);
        for (auto& tile : r.Tile) TileLayout::Visit(tile, v);
        for (auto& npc : r.Npc) v(npc);
    }
};

struct MapItemLayout {  // each slot of "mapitemdata"; "spawnitem" after the slot
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        v(r.Num), v(r.Value), v(r.Dur), v(r.X), v(r.Y);
    }
};

struct MapNpcLayout {  // each slot of "mapnpcdata"; "spawnnpc" after the slot
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        v(r.Num), v(r.X), v(r.Y), v(r.Dir);
    }
};

struct PlayerDataLayout {  // "playerdata" after the player's index
    template <class R, class V>
    static void Visit(R& r, V&& v)
    {
        v(r.Name), v(r.Sprite), v(r.Map), v(r.X), v(r.Y), v(r.Dir), v(r.Access), v(r.PK);
    }
};

// The number of fields a layout occupies.
template <class Layout, class Record>
std::size_t FieldCount()
{
    std::size_t count = 0;
    static const Record record{};
    Layout::Visit(record, [&](const auto&) { ++count; });
    return count;
}

// Reads the layout's fields starting at field `first`. A missing field, or a number that
// does not fit its member's kind, leaves that member as it was. Answers the field after
// the last one read.
template <class Layout, class Record>
std::size_t ReadFields(const Fields& f, std::size_t first, Record& record)
{
    std::size_t at = first;
    Layout::Visit(record, [&](auto& member) {
        using M = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::integral<M>) {
            Store(member, f.Num<M>(at));
        } else {
            if (const auto text = f.Text(at)) member = *text;
        }
        ++at;
    });
    return at;
}

// Appends the layout's fields: numbers in decimal, texts without their padding.
template <class Layout, class Record>
void WriteFields(MessageBuilder& message, const Record& record)
{
    Layout::Visit(record, [&](const auto& member) {
        using M = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::integral<M>) {
            message.Number(static_cast<long long>(member));
        } else {
            message.Text(member.Trimmed());
        }
    });
}

}  // namespace orv
