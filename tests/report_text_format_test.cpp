// Every rendering of the report in one table of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/tournament_model.h"
#include "report/decimal15.h"
#include "report/text_format.h"

namespace tiebreak {
namespace {

enum class Op { Plain, Trimmed, Standard, Score, Fixed2, Fixed3, Fixed4, Fixed0 };

struct NumberCase {
    Op op;
    double x;
    const char* expected;
};

std::string Render(Op op, double x) {
    switch (op) {
        case Op::Plain:
            return PlainNumber(x);
        case Op::Trimmed:
            return TrimmedNumber(x);
        case Op::Standard:
            return StandardNumber(x);
        case Op::Score:
            return ScoreText(x);
        case Op::Fixed2:
            return FixedNumber(x, 2);
        case Op::Fixed3:
            return FixedNumber(x, 3);
        case Op::Fixed4:
            return FixedNumber(x, 4);
        case Op::Fixed0:
            return FixedNumber(x, 0);
    }
    return {};
}

TEST(TextFormatTest, NumberRenderings) {
    const std::vector<NumberCase> cases = {
        // Plain: a blank or a minus in front, 15 significant digits, no 0 before the point.
        {Op::Plain, 5, " 5"},
        {Op::Plain, 5.5, " 5.5"},
        {Op::Plain, 0.5, " .5"},
        {Op::Plain, 200.0 / 3, " 66.6666666666667"},
        {Op::Plain, 0, " 0"},
        {Op::Plain, -0.0, " 0"},
        {Op::Plain, -2.5, "-2.5"},
        {Op::Plain, -0.25, "-.25"},
        {Op::Plain, 0.1 + 0.2, " .3"},
        {Op::Plain, 2.0 / 3, " .666666666666667"},
        {Op::Plain, 100 - 1e-14, " 100"},
        {Op::Plain, 0.00001, " .00001"},
        {Op::Plain, 1e-20, " .00000000000000000001"},
        {Op::Plain, 1e16, " 10000000000000000"},
        {Op::Plain, 123456789012345678.0, " 123456789012346000"},
        // Trimmed: the same without the blank.
        {Op::Trimmed, 5, "5"},
        {Op::Trimmed, 200.0 / 3, "66.6666666666667"},
        {Op::Trimmed, 0.5, ".5"},
        {Op::Trimmed, 0, "0"},
        {Op::Trimmed, 100, "100"},
        {Op::Trimmed, -3, "-3"},
        // Standard: keeps the 0 before the point below 1.
        {Op::Standard, 0.5, "0.5"},
        {Op::Standard, 100.0 / 3, "33.3333333333333"},
        {Op::Standard, 0, "0"},
        {Op::Standard, -0.25, "-0.25"},
        {Op::Standard, 12.5, "12.5"},
        // Score: the half-point rule.
        {Op::Score, 5, " 5 "},
        {Op::Score, 5.5, " 5\xBD"},
        {Op::Score, 0.5, " \xBD "},
        {Op::Score, 12, " 12 "},
        {Op::Score, 12.5, " 12\xBD"},
        {Op::Score, 0, " 0 "},
        {Op::Score, 100.5, " 100\xBD"},
        {Op::Score, 2.25, " 2.25 "},
        // Fixed: 15 significant digits first, then halves away from zero.
        {Op::Fixed3, 35.7175, "35.718"},
        {Op::Fixed2, 35.7175, "35.72"},
        {Op::Fixed2, 16.395, "16.40"},
        {Op::Fixed2, 18.635, "18.64"},
        {Op::Fixed2, 2.675, "2.68"},
        {Op::Fixed2, 1.005, "1.01"},
        {Op::Fixed3, 16.5625, "16.563"},
        {Op::Fixed2, 0.125, "0.13"},
        {Op::Fixed2, -1.005, "-1.01"},
        {Op::Fixed0, -2.5, "-3"},
        {Op::Fixed0, 0.5, "1"},
        {Op::Fixed0, 0.49, "0"},
        {Op::Fixed2, 0.005, "0.01"},
        {Op::Fixed2, 0.004999, "0.00"},
        {Op::Fixed2, 1e-7, "0.00"},
        {Op::Fixed2, -0.004, "0.00"},
        {Op::Fixed2, -0.0, "0.00"},
        {Op::Fixed2, 99.995, "100.00"},
        {Op::Fixed3, 9.9995, "10.000"},
        {Op::Fixed4, 0, "0.0000"},
        {Op::Fixed2, 45.5, "45.50"},
        {Op::Fixed2, 0.1 + 0.2, "0.30"},
        {Op::Fixed2, 100.0 / 12, "8.33"},
        {Op::Fixed2, 1234567.125, "1234567.13"},
        {Op::Fixed2, 1e16, "10000000000000000.00"},
        {Op::Fixed4, 41.4873, "41.4873"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(Render(c.op, c.x), c.expected) << "op " << static_cast<int>(c.op) << " of " << c.x;
    }
}

struct ColumnCase {
    bool right;
    const char* text;
    size_t width;
    const char* expected;
};

TEST(TextFormatTest, ColumnRenderings) {
    const std::vector<ColumnCase> cases = {
        {true, "5", 3, "  5"},          {true, "12.50", 6, " 12.50"}, {true, "1234", 3, "234"},
        {true, "abc", 3, "abc"},        {true, "", 2, "  "},          {false, "ab", 4, "ab  "},
        {false, "abcdef", 4, "abcdef"}, {false, "", 0, ""},           {false, "ab", 2, "ab"},
    };
    for (const ColumnCase& c : cases) {
        EXPECT_EQ(c.right ? RightAlign(c.text, c.width) : PadRight(c.text, c.width), c.expected)
            << (c.right ? "RightAlign(" : "PadRight(") << c.text << ", " << c.width << ")";
    }
}

TEST(TextFormatTest, ValueThatIsNotFiniteIsARunTimeError) {
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(PlainNumber(infinity), RunTimeError);
    EXPECT_THROW(ScoreText(-infinity), RunTimeError);
    EXPECT_THROW(FixedNumber(nan, 2), RunTimeError);
    EXPECT_THROW(TrimmedNumber(nan), RunTimeError);
}

// Quarters are worked out without std::to_chars; the digits must be the ones it gives.
TEST(Decimal15, TheDirectDigitsOfQuartersAreThoseOfCharconv) {
    std::vector<double> values = {
        0.0,  -0.0,      0.25,    -0.25,  1e12 - 0.25, -(1e12 - 0.25), 1e12,           4503599627370495.0,
        0.01, 0.1 + 0.2, 1.0 / 3, 66.125, -2.75,       1e-7,           123456789012.5, 35.7175};
    for (int quarters = -40000; quarters <= 40000; ++quarters) values.push_back(quarters / 4.0);
    std::mt19937_64 random(5);
    for (int i = 0; i < 20000; ++i) {
        const auto quarters = static_cast<double>(random() % 4000000000000ULL);
        values.push_back((i % 2 == 0 ? 1 : -1) * quarters / 4);
    }
    int direct = 0;
    for (double x : values) {
        EXPECT_EQ(ToDecimal15(x), ToDecimal15ByCharconv(x)) << x;
        direct += std::fabs(x) < 1e12 && x * 4 == std::trunc(x * 4);
    }
    EXPECT_GT(direct, 100000);
}

// Other values from 10^-8 up to 10^15 are worked out from an exact product with a power of ten:
// shares, thirds, random values, the neighbours of every power of ten, products that round up
// to 10^15 and ones exactly on a half of their 15th digit.
TEST(Decimal15, TheDirectDigitsOfOtherValuesAreThoseOfCharconv) {
    std::vector<double> values = {0.1 + 0.2,
                                  1.0 / 3,
                                  2.0 / 3,
                                  99999999999999.99,
                                  9.9999999999999995,
                                  0.99999999999999995,
                                  999999999999999.4,
                                  999999999999999.5,
                                  999999999999999.9,
                                  562949953421312.5,
                                  562949953421313.5,
                                  281474976710656.25,
                                  1e-8,
                                  5e-9,
                                  1e15,
                                  1e20,
                                  12345678.9012345,
                                  0.000123456789012345};
    for (int whole = 1; whole <= 300; ++whole) {
        for (int part = 0; part <= whole; ++part) values.push_back(static_cast<double>(part * 100) / whole);
    }
    for (int k = -9; k <= 16; ++k) {
        const double power = std::pow(10.0, k);
        double below = power;
        double above = power;
        for (int step = 0; step < 40; ++step) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e300);
            values.insert(values.end(), {below, above});
        }
        values.push_back(power);
    }
    std::mt19937_64 random(9);
    std::uniform_real_distribution<double> exponent(-9, 16);
    for (int i = 0; i < 100000; ++i) values.push_back(std::pow(10.0, exponent(random)));
    const size_t count = values.size();
    for (size_t i = 0; i < count; ++i) values.push_back(-values[i]);
    int differences = 0;
    for (double x : values) {
        const bool same = ToDecimal15(x) == ToDecimal15ByCharconv(x);
        differences += same ? 0 : 1;
        if (!same && differences < 20) ADD_FAILURE() << std::setprecision(17) << x;
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace tiebreak
