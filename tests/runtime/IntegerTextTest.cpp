/*
 * Runs one table of texts through both ParseInteger and RecordNumber, to show where the two agree
 * and where they differ. ParseInteger takes the whole text as an optionally signed 32-bit decimal
 * or $-prefixed hexadecimal number, and gives nothing for anything else. RecordNumber also skips
 * leading spaces and gives 0 wherever the text is not such a number.
 */
#include "runtime/IntegerText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quire {
namespace {

struct IntegerCase {
    std::string text;
    // An empty optional means ParseInteger rejects the text.
    std::optional<int32_t> parsed;  // ParseInteger
    int32_t record;                 // RecordNumber of the same text as a line
};

TEST(IntegerText, ParseIntegerAndRecordNumber) {
    const std::optional<int32_t> bad;
    // Hexadecimal is read as a signed magnitude, not as raw bits. So -$80000000 fits, while
    // $80000000 and $FFFFFFFF overflow instead of wrapping to a negative. Likewise " -$1a" gives
    // -26 once the space is skipped.
    const IntegerCase cases[] = {
        {"0", 0, 0},
        {"123", 123, 123},
        {"+123", 123, 123},
        {"-123", -123, -123},
        {"007", 7, 7},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", int32_t(-2147483647 - 1), int32_t(-2147483647 - 1)},
        {"2147483648", bad, 0},
        {"-2147483649", bad, 0},
        {"99999999999999999999", bad, 0},
        {"00000000000000000000000012", 12, 12},
        {"$ff", 255, 255},
        {"$FF", 255, 255},
        {"-$10", -16, -16},
        {"+$7FFFFFFF", 2147483647, 2147483647},
        {"-$80000000", int32_t(-2147483647 - 1), int32_t(-2147483647 - 1)},
        {"$80000000", bad, 0},
        {"$FFFFFFFF", bad, 0},
        {"$", bad, 0},
        {"$g", bad, 0},
        {"0x10", bad, 0},
        {"", bad, 0},
        {"+", bad, 0},
        {"-", bad, 0},
        {"+-1", bad, 0},
        {"1.5", bad, 0},
        {"12 ", bad, 0},     // a trailing blank spoils a record number
        {"   42", bad, 42},  // leading spaces only matter to RecordNumber
        {"   ", bad, 0},
        {"\t42", bad, 0},  // RecordNumber skips spaces, not tabs
        {" -$1a", bad, -26},
        {"1e3", bad, 0},
    };
    for (const IntegerCase& c : cases) {
        EXPECT_EQ(ParseInteger(c.text), c.parsed) << "ParseInteger(\"" << c.text << "\")";
        EXPECT_EQ(RecordNumber(c.text), c.record) << "RecordNumber(\"" << c.text << "\")";
    }
}

}  // namespace
}  // namespace quire
