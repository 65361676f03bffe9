// The details block: what the writer encodes reads back the same; what is damaged is ignored
// with its reason, never read outside the bytes given; what has no magic is no block at all.
#include "container/BookDetails.h"

#include <gtest/gtest.h>

#include <optional>

namespace quire {
namespace {

// CRC-32 bit by bit, independent of the table the code uses.
uint32_t SlowCrc32(std::string_view bytes) {
    // Standard reflected CRC-32 (polynomial 0xEDB88320, start and final inversion of all ones), so
    // the parser's table is checked against a second derivation.
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= uint8_t(c);
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is XORed in only on a set bit.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::string Le32(uint32_t value) {
    std::string out;
    // Least significant byte first: 0x01020304 becomes bytes 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) out += char((value >> shift) & 0xFF);
    return out;
}

std::string Field(uint8_t tag, std::string_view value) {
    // A field is one tag byte, a 32-bit little-endian length, then the value, so Field(1, "Ada")
    // is 8 bytes.
    return std::string(1, char(tag)) + Le32(uint32_t(value.size())) + std::string(value);
}

// A block around body with a right checksum (or the one given), in front of other bytes.
std::string Block(const std::string& body, uint32_t version = kDetailsVersion,
                  std::optional<uint32_t> crc = std::nullopt) {
    // The 13-byte "program bytes" prefix stands for what precedes the block; the footer after the
    // body is body length, checksum, version, then the magic.
    return "program bytes" + body + Le32(uint32_t(body.size())) +
           Le32(crc.value_or(SlowCrc32(body))) + Le32(version) +
           std::string(kDetailsMagic, sizeof kDetailsMagic);
}

// Every field is set, with non-ASCII names and a tab and line feed in the description, so all tags
// and multi-byte UTF-8 are round-tripped.
BookDetails Full() {
    BookDetails d;
    d.authors = {"Ada Lovelace", "Jón Þórsson"};
    d.language = "en-GB";
    d.publisher = "日本 Press";
    d.date = "1843";
    d.identifier = "urn:isbn:9780000000002";
    d.description = "Line one.\n\tLine two.";
    d.licence = "CC0";
    return d;
}

TEST(BookDetails, WhatIsEncodedReadsBackTheSame) {
    BookDetails authorOnly;
    authorOnly.authors = {"Only An Author"};
    BookDetails licenceOnly;
    licenceOnly.licence = "Public domain";
    for (const BookDetails& details : {Full(), authorOnly, licenceOnly}) {
        const std::string block = EncodeBookDetails(details);
        EXPECT_EQ(block.substr(block.size() - 8), std::string(kDetailsMagic, 8));
        // The prefix in front checks that parsing works from the end, and blockSize counts only
        // the block's own bytes.
        const DetailsReading reading = ParseBookDetails("in front" + block);
        ASSERT_EQ(reading.state, DetailsReading::State::kRead) << reading.problem;
        EXPECT_EQ(reading.details, details);
        EXPECT_EQ(reading.blockSize, int64_t(block.size()));
        // Rebuilding the footer around the encoded body with this test's own layout and CRC, then
        // dropping the 13-byte prefix, must give the writer's bytes exactly.
        EXPECT_EQ(Block(block.substr(0, block.size() - kDetailsFooterSize)).substr(13), block);
    }
    // Details with nothing set encode to no block at all.
    EXPECT_EQ(EncodeBookDetails(BookDetails{}), "");
}

TEST(BookDetails, NoMagicIsNoBlock) {
    // Tails without the magic at their end, including empty ones and ones shorter than a footer,
    // read as absent rather than as damaged.
    for (const std::string& tail :
         {std::string(), std::string("short"), std::string(40, '\0'),
          std::string("contents of any old book's last item, a bitmap...")}) {
        EXPECT_EQ(ParseBookDetails(tail).state, DetailsReading::State::kAbsent) << tail;
    }
}

TEST(BookDetails, DamageIsIgnoredWithItsReason) {
    const std::string good = Field(1, "Ada") + Field(2, "en");
    // Each case pairs a damaged tail with text its reported problem must contain; "\x03\x01" is a
    // tag with only one length byte, and Le32(99) claims a value longer than what remains.
    const struct {
        const char* what;
        std::string tail;
        const char* problem;
    } cases[] = {
        {"checksum", Block(good, kDetailsVersion, 12345), "checksum does not match"},
        {"version", Block(good, 2), "version 2"},
        {"length past the start",
         good + Le32(1000) + Le32(SlowCrc32(good)) + Le32(1) + std::string(kDetailsMagic, 8),
         "reaches before the start of the file"},
        {"length over the limit",
         good + Le32(uint32_t(kDetailsMaxBody + 1)) + Le32(0) + Le32(1) +
             std::string(kDetailsMagic, 8),
         "is over the"},
        {"field cut short", Block(good + "\x03\x01"), "cut short"},
        {"field longer than the body", Block(good + Field(3, "x").substr(0, 1) + Le32(99)),
         "longer than the body"},
        {"repeated language", Block(good + Field(2, "fr")), "the language is given twice"},
        {"author not UTF-8", Block(Field(1, "Caf\xE9")), "the author is not UTF-8 (byte 3)"},
        {"overlong UTF-8", Block(Field(3, "\xC0\xAF")), "the publisher is not UTF-8"},
        {"surrogate", Block(Field(6, "\xED\xA0\x80")), "the description is not UTF-8"},
        {"line feed in a date", Block(Field(4, "1843\n")), "the date holds a control character"},
        {"CR in a licence", Block(Field(7, "a\r\nb")), "the licence holds a control character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DetailsReading reading = ParseBookDetails(c.tail);
        EXPECT_EQ(reading.state, DetailsReading::State::kIgnored);
        EXPECT_NE(reading.problem.find(c.problem), std::string::npos) << reading.problem;
        // Damage anywhere discards the whole block: no field read before the fault survives.
        EXPECT_TRUE(reading.details.empty());
    }
}

// A later version may add fields: a reader of this one skips them and keeps the rest.
TEST(BookDetails, UnknownFieldsAreSkipped) {
    // Tags 42 and 0 are unknown and skipped, and tag 5 after them is still read as the identifier.
    const DetailsReading reading = ParseBookDetails(
        Block(Field(1, "Ada") + Field(42, "later") + Field(0, "") + Field(5, "x")));
    ASSERT_EQ(reading.state, DetailsReading::State::kRead) << reading.problem;
    EXPECT_EQ(reading.details.authors, std::vector<std::string>{"Ada"});
    EXPECT_EQ(reading.details.identifier, "x");
}

TEST(BookDetails, TheWriterRefusesWhatItCouldNotReadBack) {
    BookDetails d;
    d.authors = {""};
    // CheckBookDetails returns an empty string when the details are acceptable, and otherwise the
    // first problem it finds.
    EXPECT_EQ(CheckBookDetails(d), "an author is empty");
    d.authors = {"A"};
    d.language = "en\n";
    EXPECT_NE(CheckBookDetails(d).find("the language holds a control character"),
              std::string::npos);
    d.language = "en";
    // A description of exactly the body limit still exceeds it once its tag and length bytes and
    // the other fields are added.
    d.description = std::string(size_t(kDetailsMaxBody), 'x');
    EXPECT_NE(CheckBookDetails(d).find("more than the 1048576 a book may hold"), std::string::npos);
    d.description = "fine";
    EXPECT_EQ(CheckBookDetails(d), "");
}

}  // namespace
}  // namespace quire
