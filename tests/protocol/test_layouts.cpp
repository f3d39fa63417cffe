// The field layouts: what one side writes, the other reads back into an equal record.
#include <gtest/gtest.h>

#include <string>

#include "protocol/layouts.h"
#include "protocol/sample_records.h"

namespace orv {
namespace {

// The message as the receiver's field reader sees it: the terminator removed.
template <class Layout, class Record>
std::string Compose(const char* name, const Record& record)
{
    // Field 1 carries 42, so the record's fields start at field 2, after one leading number as in
    // SAVEITEM.
    MessageBuilder message(name);
    message << 42;
    WriteFields<Layout>(message, record);
    std::string text = message.Finish();
    // Finish appends the terminator; it is removed here.
    text.pop_back();
    return text;
}

template <class Layout, class Record>
Record RoundTrip(const Record& record)
{
    const Fields f(Compose<Layout>("x", record));
    // The total is the name, the 42 and the layout's own fields.
    EXPECT_EQ(f.Count(), (2 + FieldCount<Layout, Record>()));
    Record back{};
    // ReadFields returns the field index after the layout, which equals that total when every
    // field is present.
    EXPECT_EQ(ReadFields<Layout>(f, 2, back), (2 + FieldCount<Layout, Record>()));
    return back;
}

TEST(Layouts, EveryWholeRecordComesBackEqual)
{
    EXPECT_EQ(RoundTrip<ItemLayout>(test::SampleItem()), test::SampleItem());
    EXPECT_EQ(RoundTrip<NpcLayout>(test::SampleNpc()), test::SampleNpc());
    EXPECT_EQ(RoundTrip<ShopLayout>(test::SampleShop()), test::SampleShop());
    EXPECT_EQ(RoundTrip<SpellLayout>(test::SampleSpell()), test::SampleSpell());
    EXPECT_EQ(RoundTrip<ClassLayout>(test::SampleClass()), test::SampleClass());
    EXPECT_EQ(RoundTrip<MapLayout>(test::SampleMap(-7)), test::SampleMap(-7));
    EXPECT_EQ(RoundTrip<MapItemLayout>(test::SampleMapItem()), test::SampleMapItem());
    EXPECT_EQ(RoundTrip<MapNpcLayout>(test::SampleMapNpc()), test::SampleMapNpc());
}

TEST(Layouts, PartialLayoutsCarryTheirFieldsOnly)
{
    // Fields outside a partial layout are never written and stay 0 in the default record they are
    // read into.
    const PlayerRec player = RoundTrip<PlayerDataLayout>(test::SamplePlayer());
    EXPECT_EQ(player, test::SamplePlayer());

    const ItemRec item = RoundTrip<ItemSummaryLayout>(test::SampleItem());
    EXPECT_EQ(item.Name, test::SampleItem().Name);
    EXPECT_EQ(item.Pic, test::SampleItem().Pic);
    EXPECT_EQ(item.Type, test::SampleItem().Type);
    EXPECT_EQ(item.Data1, 0);

    const NpcRec npc = RoundTrip<NpcSummaryLayout>(test::SampleNpc());
    EXPECT_EQ(npc.Name, test::SampleNpc().Name);
    EXPECT_EQ(npc.Sprite, test::SampleNpc().Sprite);
    EXPECT_EQ(npc.STR, 0);
}

TEST(Layouts, FieldOrderAndCountsAreTheWireFormat)
{
    // "mapdata": the map number, 12 header fields, 8 per tile, 5 NPC slots.
    EXPECT_EQ((1 + FieldCount<MapLayout, MapRec>()), 1554u);
    // Four fields before the offers (name, two greetings, the repair flag), then four per offer.
    EXPECT_EQ((FieldCount<ShopLayout, ShopRec>()), 4u + 4 * MaxTrades);
    // "\0" is split from each following digit so it is not read as an octal escape like "\012";
    // the explicit length keeps the embedded zero bytes.
    EXPECT_EQ(Compose<ItemLayout>("SAVEITEM", test::SampleItem()),
        std::string("SAVEITEM\0" "42\0Long Sword\0" "12\0" "1\0-30000\0" "32767\0" "7\0", 43));
    // Classes travel with their vitals before their stats.
    EXPECT_EQ(Compose<ClassLayout>("c", test::SampleClass()),
        std::string("c\0" "42\0Ranger\0" "180\0-40\0" "2147483647\0" "8\0" "6\0" "11\0" "3\0", 40));
}

TEST(Layouts, MissingOrUnfitFieldsLeaveTheirMembers)
{
    ItemRec item = test::SampleItem();
    // Pic does not fit an Integer, Type is missing and so is everything after it.
    const Fields f(std::string("x\0" "1\0Axe\0" "40000", 13));
    // The result is 2 plus the layout's 6 fields, 8, even with fields missing; members whose field
    // is missing or does not fit keep their values.
    EXPECT_EQ(ReadFields<ItemLayout>(f, 2, item), 8u);
    EXPECT_EQ(item.Name.Trimmed(), "Axe");
    EXPECT_EQ(item.Pic, test::SampleItem().Pic);
    EXPECT_EQ(item.Type, test::SampleItem().Type);
    EXPECT_EQ(item.Data3, test::SampleItem().Data3);
}

TEST(Layouts, TextsAreCutToTheirFieldAndSentWithoutPadding)
{
    ItemRec item;
    const Fields f(std::string("x\0" "1\0  A name much longer than twenty", 39));
    ReadFields<ItemLayout>(f, 2, item);
    // The name holds 20 characters, so the text is cut there with its leading blanks kept.
    EXPECT_EQ(item.Name.Raw(), "  A name much longer");
    // Sending trims it: "u\0" and "42\0" take 5 bytes, then come the 18 characters without the
    // blanks.
    EXPECT_EQ(Compose<ItemSummaryLayout>("u", item).substr(5, 18), std::string("A name much longer"));
}

}  // namespace
}  // namespace orv
