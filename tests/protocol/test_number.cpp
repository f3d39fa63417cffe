// The lenient number reader and the field reader built on it.
#include <gtest/gtest.h>

#include <limits>

#include "protocol/fields.h"
#include "protocol/number.h"

using namespace orv;

TEST(NumberReader, ReadsLeniently)
{
    struct Case {
        const char* text;
        std::optional<long long> whole;
    };
    // Leading blanks and one sign are allowed and reading stops at the first other character; a
    // fraction rounds to nearest with ties to even (2.5 to 2, 3.5 to 4); no digits gives 0, and
    // too many gives no value.
    const Case cases[] = {
        {"12", 12}, {"", 0}, {"abc", 0}, {"7x", 7}, {" 2.5", 2}, {"3.5", 4}, {"-4.5", -4}, {"  -12", -12},
        {"+8", 8}, {"6.5", 6}, {"7.5", 8}, {"4.49", 4}, {".5", 0}, {"1.", 1}, {"-", 0}, {"--3", 0},
        {"12 34", 12}, {"1e3", 1}, {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadWholeNumber(c.text), c.whole) << '"' << c.text << '"';
}

TEST(NumberReader, AValueThatDoesNotFitItsKindIsNoValue)
{
    // The value must fit the target type or there is none; 255.4 rounds to 255 and fits, while
    // "junk" reads 0.
    EXPECT_EQ(ReadNumberAs<std::int16_t>("70000"), std::nullopt);
    EXPECT_EQ(ReadNumberAs<std::int16_t>("-32768"), std::int16_t{-32768});
    EXPECT_EQ(ReadNumberAs<std::uint8_t>("256"), std::nullopt);
    EXPECT_EQ(ReadNumberAs<std::uint8_t>("-1"), std::nullopt);
    EXPECT_EQ(ReadNumberAs<std::uint8_t>("255.4"), std::uint8_t{255});
    EXPECT_EQ(ReadNumberAs<std::int32_t>("2147483648"), std::nullopt);
    EXPECT_EQ(ReadNumberAs<std::int32_t>("junk"), 0);
}

TEST(FieldReader, MissingFieldsAndUnfitNumbersGiveNoValue)
{
    const std::string message = std::string("playerhp") + '\0' + "120" + '\0' + "70000" + '\0' + "" + '\0';
    // The message ends in a separator; the name is field 0.
    const Fields f(message);
    EXPECT_EQ(f.Name(), "playerhp");
    EXPECT_EQ(f.Count(), 4u);  // an empty field counts; the piece after the last separator does not
    EXPECT_EQ(f.Num<std::int32_t>(1), 120);
    EXPECT_EQ(f.Num<std::int16_t>(2), std::nullopt);
    EXPECT_EQ(f.Num<std::int32_t>(2), 70000);
    EXPECT_EQ(f.Num<std::int32_t>(3), 0);  // the empty field reads 0
    // Field 4 does not exist, so there is no value.
    EXPECT_EQ(f.Num<std::int32_t>(4), std::nullopt);
    EXPECT_EQ(f.Text(9), std::nullopt);
    // NumOrZero turns a missing field into 0 but still gives no value for one that does not fit.
    EXPECT_EQ(f.NumOrZero<std::int32_t>(9), 0);
    EXPECT_EQ(f.NumOrZero<std::int16_t>(2), std::nullopt);

    // A bare name with its separator has only field 0.
    const Fields bare(std::string("loginok") + '\0');
    EXPECT_EQ(bare.Count(), 1u);
    EXPECT_EQ(bare.Num<std::int32_t>(1), std::nullopt);
}
