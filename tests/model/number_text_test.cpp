/*
 * Checks the helpers that turn text into numbers and numbers into text, and the capping of text at
 * a byte limit on a UTF-8 character boundary. Each table lives in a check function rather than
 * inside a test, so the same cases run once under the C locale and again under a locale whose
 * decimal separator is a comma. The shortest-format check pairs formatShortest with scanNumbers,
 * so one must read back exactly what the other wrote.
 */
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "model/number_text.h"

namespace kes {
namespace {

// count is how many numbers are asked for and converted how many the scan must report; values is
// what each slot must hold afterwards, and slots never written stay at 0.
struct ScanCase {
    const char* text;
    int count;
    int converted;
    std::array<float, 6> values; // values after the scan, others 0
};

// The scan stops at the first field it cannot read and keeps what came before, so "1,,3" gives 1.
// Hex, exponents and a lone trailing dot are read, and out-of-range texts such as 1e40 become
// infinities but still count as converted.
const ScanCase kScanCases[] = {
    {"1,2,3", 3, 3, {1, 2, 3}},
    {"1, 2,  3", 3, 3, {1, 2, 3}},             // blanks before a number are fine
    {" \t1,2,3", 3, 3, {1, 2, 3}},
    {"1 ,2,3", 3, 1, {1}},                     // a blank before a comma is not
    {"1,2", 3, 2, {1, 2}},                     // partial conversion keeps what it read
    {"1,2,3abc", 3, 3, {1, 2, 3}},             // trailing text ignored
    {"1,2,3,4", 3, 3, {1, 2, 3}},
    {"1.5,-2e3,+.5", 3, 3, {1.5f, -2000, 0.5f}},
    {"1.,.25,-0", 3, 3, {1, 0.25f, -0.0f}},
    {"", 3, 0, {}},
    {"abc", 3, 0, {}},
    {"1,,3", 3, 1, {1}},
    {"1,x,3", 3, 1, {1}},
    {"--1,2,3", 3, 0, {}},
    {"0x10,1e-2,7", 3, 3, {16, 0.01f, 7}},
    {"0.0000,0.0000,0.0000,0.0,0.0,0.0", 6, 6, {}},
    {"1,2,3,4,5,6", 6, 6, {1, 2, 3, 4, 5, 6}},
    {"1,2,3,4,5", 6, 5, {1, 2, 3, 4, 5}},
    {"1,2,3,4,5,6 and more", 6, 6, {1, 2, 3, 4, 5, 6}},
    {"0.12345,1e40,-1e40", 3, 3, {0.12345f, std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity()}},
};

void checkScanCases()
{
    for (const ScanCase& c : kScanCases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        // Zeroed so that slots the scan never reaches compare equal to the table's zeros.
        float values[6] = {};
        EXPECT_EQ(scanNumbers(c.text, values, c.count), c.converted);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(values[i], c.values[static_cast<std::size_t>(i)]) << "value " << i;
        // holdsNumbers is true exactly when all requested numbers were converted, so text after
        // three numbers, as in "1,2,3abc", does not stop it.
        EXPECT_EQ(holdsNumbers(c.text, c.count), c.converted == c.count);
    }
}

struct IntegerCase {
    const char* text;
    std::int32_t value;
};

// Reading stops at the first non-digit, so "1.9" gives 1; out-of-range texts clamp to the int32
// limits; a sign followed by a blank reads as 0.
const IntegerCase kIntegerCases[] = {
    {"007", 7},      {" -12x", -12}, {"+5", 5},  {"abc", 0}, {"", 0}, {"1.9", 1},
    {"70000", 70000}, {"99999999999", std::numeric_limits<std::int32_t>::max()},
    {"-99999999999", std::numeric_limits<std::int32_t>::min()}, {"- 5", 0},
};

void checkIntegerCases()
{
    for (const IntegerCase& c : kIntegerCases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(leadingInteger(c.text), c.value);
        // holdsNonZeroInteger follows the value, so "007" holds one while "abc" and "" do not.
        EXPECT_EQ(holdsNonZeroInteger(c.text), c.value != 0);
    }
}

struct NumberCase {
    const char* text;
    double value;
};

const NumberCase kNumberCases[] = {
    {"25", 25}, {"12.5xyz", 12.5}, {"x", 0}, {" -3", -3}, {"1e3", 1000}, {"", 0}, {".5", 0.5},
};

void checkNumberCases()
{
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(leadingNumber(c.text), c.value);
    }
}

struct FormatCase {
    float value;
    const char* fixed4;
    const char* whole;
};

// formatWhole rounds ties to even, 2.5 to "2" and 3.5 to "4" and -1234.5 to "-1234", keeps the
// sign of -0, and writes 1e10 in full without an exponent.
const FormatCase kFormatCases[] = {
    {0.12345f, "0.1235", "0"},  {1.23456f, "1.2346", "1"}, {25.0f, "25.0000", "25"},
    {-0.0f, "-0.0000", "-0"},   {2.5f, "2.5000", "2"},     {3.5f, "3.5000", "4"},
    {-1234.5f, "-1234.5000", "-1234"}, {1e10f, "10000000000.0000", "10000000000"},
};

void checkFormatCases()
{
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.fixed4);
        EXPECT_EQ(formatFixed4(c.value), c.fixed4);
        EXPECT_EQ(formatWhole(c.value), c.whole);
    }
    const float three[3] = {1, 2.5f, -3};
    // List items are joined by commas with no blanks.
    EXPECT_EQ(formatFixed4List(three, 3), "1.0000,2.5000,-3.0000");
    EXPECT_EQ(formatInteger(-7), "-7");
    EXPECT_EQ(formatInteger(4464), "4464");
}

// Counts given on a command line or in a preference: digits only, so that
// "10,000" or "1e4" is refused rather than read as 10 or 1.
TEST(NumberText, ReadsWholeCountsAndGroupsTheirDigits)
{
    // Only plain digits are taken: no blanks, signs, separators, exponents or points.
    // 18446744073709551616 is one past UINT64_MAX and is refused rather than wrapped.
    const struct {
        const char* text;
        std::optional<std::uint64_t> value;
    } reads[] = {
        {"0", 0}, {"10000", 10000}, {"18446744073709551615", UINT64_MAX}, {"18446744073709551616", std::nullopt},
        {"", std::nullopt}, {" 5", std::nullopt}, {"5 ", std::nullopt}, {"+5", std::nullopt}, {"-5", std::nullopt},
        {"10,000", std::nullopt}, {"1e4", std::nullopt}, {"1.5", std::nullopt}, {"abc", std::nullopt},
    };
    for (const auto& c : reads)
        EXPECT_EQ(parseWholeCount(c.text), c.value) << c.text;
    // Commas go every three digits from the right, none below 1,000.
    EXPECT_EQ(formatGrouped(0), "0");
    EXPECT_EQ(formatGrouped(999), "999");
    EXPECT_EQ(formatGrouped(1000), "1,000");
    EXPECT_EQ(formatGrouped(12345), "12,345");
    EXPECT_EQ(formatGrouped(100000), "100,000");
    EXPECT_EQ(formatGrouped(1234567), "1,234,567");
    EXPECT_EQ(formatGrouped(UINT64_MAX), "18,446,744,073,709,551,615");
}

TEST(NumberText, ScansNumbersLikeTheCLibraryInTheCLocale) { checkScanCases(); }
// The shortest texts read back to the very same float: a table of the
// values that matter, then random bit patterns of every kind.
void checkShortestCases()
{
    // The shortest text that reads back: exponent form when that is shorter, as "1e+30", full
    // digits for 16777216, and NaN keeps its sign.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {-2.0f, "-2"},
        {1e30f, "1e+30"},
        {-0.0f, "-0"},
        {0.0f, "0"},
        {16777216.0f, "16777216"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {-std::numeric_limits<float>::quiet_NaN(), "-nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatShortest(c.value), c.text);
    }
    // 1e-40f is subnormal and still prints with only its few significant digits.
    float three[3] = {1.5f, -0.0f, 1e-40f};
    EXPECT_EQ(formatShortestList(three, 3), "1.5,-0,1e-40");

    std::uint32_t bits = 12345;
    for (int i = 0; i < 20000; ++i) {
        // A linear congruential step that wraps modulo 2^32 in uint32 arithmetic; each state is
        // reinterpreted as a float, over 20,000 rounds.
        bits = bits * 1664525u + 1013904223u; // every exponent, sign and mantissa
        const float value = std::bit_cast<float>(bits);
        const std::string text = formatShortest(value);
        float back = 0;
        ASSERT_EQ(scanNumbers(text, &back, 1), 1) << text;
        // NaN payloads need not survive text, so only NaN-ness and sign are compared; every other
        // value must come back bit for bit, which also tells -0 from 0.
        if (std::isnan(value))
            EXPECT_TRUE(std::isnan(back) && std::signbit(back) == std::signbit(value)) << text;
        else
            EXPECT_EQ(std::bit_cast<std::uint32_t>(back), bits) << text;
    }
}

TEST(NumberText, ReadsLeadingIntegers) { checkIntegerCases(); }
TEST(NumberText, ReadsLeadingNumbers) { checkNumberCases(); }
TEST(NumberText, FormatsNumbers) { checkFormatCases(); }
TEST(NumberText, ShortestTextsReadBackToTheSameFloat) { checkShortestCases(); }

// Under a locale whose decimal separator is a comma, the C library itself reads
// "1.5" as 1; the rules must not change.
TEST(NumberText, GiveTheSameResultsUnderACommaDecimalLocale)
{
    const char* saved = std::setlocale(LC_ALL, nullptr);
    // Copied at once, since the pointer setlocale returns may be overwritten by the next call.
    std::string savedName = saved ? saved : "C";
    // The last name is the one Windows knows.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8")
        && !std::setlocale(LC_ALL, "German_Germany.1252"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    // Both checks prove the comma locale really took effect before the tables run, or the rerun
    // would prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.0) << "the locale is not in effect";

    // The same tables as the C-locale tests, expecting identical results.
    checkScanCases();
    checkIntegerCases();
    checkNumberCases();
    checkFormatCases();
    checkShortestCases();

    // Restores the saved locale so later tests run under it.
    std::setlocale(LC_ALL, savedName.c_str());
}

TEST(NumberText, CapsTextsAtACharacterBoundary)
{
    // 249 bytes is the limit: a text of exactly that length comes back unchanged and a longer one
    // is cut to 249.
    EXPECT_EQ(capText(std::string(249, 'a')), std::string(249, 'a'));
    EXPECT_EQ(capText(std::string(260, 'a')), std::string(249, 'a'));
    // "é" is two bytes: at 248 + 2 it no longer fits and is dropped whole.
    EXPECT_EQ(capText(std::string(248, 'a') + "\xC3\xA9"), std::string(248, 'a'));
    // 247 + 2 = 249 still fits, so the character stays.
    EXPECT_EQ(capText(std::string(247, 'a') + "\xC3\xA9"), std::string(247, 'a') + "\xC3\xA9");
    // A three-byte character cut in its middle.
    EXPECT_EQ(capText(std::string(247, 'a') + "\xE2\x82\xAC"), std::string(247, 'a'));
}

} // namespace
} // namespace kes
