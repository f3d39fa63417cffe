// The local player's actions: attack with Control, pick up with Enter, search with a click.
#include "game/movement/fixture.h"

namespace orv::test {
namespace {

TEST_F(MovementTest, AttackNeedsControlSpacingAndNoAttackShowing)
{
    constexpr std::int32_t Max = 2147483647, Min = -2147483647 - 1;
    struct Row {
        const char* what;
        std::int32_t now, timer;
        bool control;
        int attacking;
        bool attacks;
    };
    const Row rows[] = {
        {"due", 101001, 100000, true, 0, true},
        {"exactly one second", 101000, 100000, true, 0, false},
        {"Control not held", 105000, 100000, false, 0, false},
        {"attack frame still up", 105000, 100000, true, 1, false},
        // The tick count wraps from the largest to the smallest value.
        {"due across the wrap", Min + 900, Max - 200, true, 0, true},
        {"not yet across the wrap", Min + 700, Max - 200, true, 0, false},
        // The start value 0 while the count is negative (a machine up for 25 to 50 days).
        {"first attack with a negative count", -5, 0, true, 0, true},
    };
    for (const Row& r : rows) {
        link.Clear();
        now = r.now;
        Me().AttackTimer = r.timer;
        Me().Attacking = static_cast<Byte>(r.attacking);
        input.ControlPressed = r.control;
        CheckAttack();
        EXPECT_EQ(link.Sent(), r.attacks ? std::vector<std::string>{"attack"} : std::vector<std::string>{}) << r.what;
        EXPECT_EQ(Me().AttackTimer, r.attacks ? r.now : r.timer) << r.what;
        EXPECT_EQ(Me().Attacking, r.attacks ? 1 : r.attacking) << r.what;
    }
}

TEST_F(MovementTest, PickUpAndCastPauseAcrossTheWrap)
{
    now = -2147483647 - 1 + 100;
    Me().MapGetTimer = 2147483647 - 100;  // 201 ms ago
    Press(VkReturn);
    EXPECT_TRUE(link.Sent().empty());
    now += 50;
    Press(VkReturn);
    EXPECT_EQ(link.Sent(), std::vector<std::string>{"mapgetitem"});

    link.Clear();
    Me().CastedSpell = 1;
    Me().AttackTimer = 2147483647 - 100;
    now = -2147483647 - 1 + 900;  // 1001 ms after the cast
    Press(VkLeft);
    EXPECT_TRUE(CanMove());
    EXPECT_EQ(Me().CastedSpell, 0);
}

// A held Control attacks about once a second: the renderer retires the attack after
// 1000 ms, and the next one follows in the first pass more than 1000 ms after the last.
TEST_F(MovementTest, HeldControlAttacksOnceASecond)
{
    Press(VkControl);
    std::vector<int> attackedAt;
    const std::int32_t start = now;
    for (int pass = 0; pass < 60; ++pass) {
        if (Me().Attacking && TicksPassed(now, Me().AttackTimer, 1000)) Me().Attacking = 0;  // as the renderer does
        const auto before = link.sent.size();
        Pass();
        if (link.sent.size() > before) attackedAt.push_back(now - 50 - start);
    }
    EXPECT_EQ(attackedAt, (std::vector<int>{0, 1050, 2100}));
}

TEST_F(MovementTest, EnterPicksUpAtMostEvery250Ms)
{
    Press(VkReturn);
    now += 250;
    Press(VkReturn);
    Release(VkReturn);
    EXPECT_EQ(link.Sent(), std::vector<std::string>{"mapgetitem"});
    now += 1;
    Press(VkReturn);
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"mapgetitem", "mapgetitem"}));
    EXPECT_EQ(Me().MapGetTimer, now);
}

TEST_F(MovementTest, EnterWithChatTextDoesNotPickUp)
{
    const struct {
        const char* line;
        bool picks;
    } rows[] = {{"", true}, {"   ", true}, {"hi", false}, {" /who ", false}};
    for (const auto& r : rows) {
        link.Clear();
        now += 1000;
        input.ChatInput = r.line;
        Press(VkReturn);
        EXPECT_EQ(link.Sent().size(), r.picks ? 1u : 0u) << '"' << r.line << '"';
    }
}

TEST_F(MovementTest, NoLocalPlayerNoActions)
{
    session.LocalIndex = 0;
    Press(VkControl);
    Press(VkReturn);
    Press(VkRight);
    Pass(3);
    EXPECT_TRUE(link.Sent().empty());
}

TEST_F(MovementTest, ClickSearchesTheTileUnderIt)
{
    const struct {
        int x, y;
        const char* sent;  // nullptr: nothing
    } rows[] = {
        {0, 0, "search|0|0"},     {31, 31, "search|0|0"},  {32, 31, "search|1|0"},  {511, 383, "search|15|11"},
        {512, 100, nullptr},      {100, 384, nullptr},     {-1, 5, nullptr},        {5, -31, nullptr},
        {-100000, -7, nullptr},   {2000000000, 3, nullptr},
    };
    for (const auto& r : rows) {
        link.Clear();
        PlayerSearch(1, 0, r.x, r.y);
        EXPECT_EQ(link.Sent(), r.sent ? std::vector<std::string>{r.sent} : std::vector<std::string>{})
            << r.x << "," << r.y;
    }
}

TEST_F(MovementTest, EveryButtonSearchesEvenInTheEditor)
{
    editor.InEditor = true;
    transfer.GettingMap = true;
    PlayerSearch(1, 0, 40, 40);
    PlayerSearch(2, 1, 40, 40);
    PlayerSearch(4, 7, 40, 40);
    EXPECT_EQ(link.Sent(), std::vector<std::string>(3, "search|1|1"));
}

}  // namespace
}  // namespace orv::test
