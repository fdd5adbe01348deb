// The reading of numbers and fields as the apparatus writes them, without a port.
#include "link/Bragg.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TNumberCase
{
    const char *Text;
    bool Valid;
    double Value;
};

void PrintTo(const TNumberCase &c, std::ostream *out)
{
    *out << '"' << c.Text << '"';
}

class WireNumber : public ::testing::TestWithParam<TNumberCase>
{};

TEST_P(WireNumber, ReadsOrRefuses)
{
    const TNumberCase &c = GetParam();
    double value = -999;
    EXPECT_EQ(ParseWireNumber(c.Text, value), c.Valid) << '"' << c.Text << '"';
    if (c.Valid)
        EXPECT_DOUBLE_EQ(value, c.Value) << '"' << c.Text << '"';
    else
        EXPECT_EQ(value, -999) << "a refused text leaves the value alone";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WireNumber,
    ::testing::Values(TNumberCase{"35.0", true, 35.0}, TNumberCase{"35,0", true, 35.0}, TNumberCase{"1.", true, 1.0},
                      TNumberCase{"1,", true, 1.0}, TNumberCase{" -12.5 ", true, -12.5}, TNumberCase{"+3", true, 3.0},
                      TNumberCase{".5", true, 0.5}, TNumberCase{"0", true, 0.0}, TNumberCase{"", false, 0},
                      TNumberCase{"   ", false, 0}, TNumberCase{"-", false, 0}, TNumberCase{".", false, 0},
                      TNumberCase{"abc", false, 0}, TNumberCase{"1.2.3", false, 0}, TNumberCase{"1,2.3", false, 0},
                      TNumberCase{"1E3", true, 1000.0}, TNumberCase{"12 3", false, 0}, TNumberCase{"- 1", false, 0},
                      TNumberCase{"inf", false, 0}, TNumberCase{"0x10", false, 0}));

TEST(ReadNumber, ConsumesTheTextFieldByField)
{
    std::string_view remaining = "U= 35.0kV I=1,00mA R= 12 /s|N(dt)= 7 ";
    double value = 0;
    ASSERT_TRUE(ReadNumber("U=", "kV", remaining, value));
    EXPECT_DOUBLE_EQ(value, 35.0);
    ASSERT_TRUE(ReadNumber("I=", "mA", remaining, value));
    EXPECT_DOUBLE_EQ(value, 1.0);
    // Fields already passed are not seen again.
    std::string_view again = remaining;
    EXPECT_FALSE(ReadNumber("U=", "kV", again, value));
    ASSERT_TRUE(ReadNumber("R=", "/s", remaining, value));
    EXPECT_DOUBLE_EQ(value, 12.0);
    // Without a suffix the number runs to the end.
    ASSERT_TRUE(ReadNumber("N(dt)=", {}, remaining, value));
    EXPECT_DOUBLE_EQ(value, 7.0);
}

TEST(ReadNumber, FailsWithoutPrefixOrSuffix)
{
    double value = 0;
    std::string_view noPrefix = "I=1.00mA";
    EXPECT_FALSE(ReadNumber("U=", "kV", noPrefix, value));
    std::string_view noSuffix = "U=35.0 I=1.00mA";
    EXPECT_FALSE(ReadNumber("U=", "kV", noSuffix, value));
}

} // namespace
