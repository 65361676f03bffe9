/*
 * Writes and reads the book-details block that sits in front of the contents block.
 * EncodeBookDetails appends each field as a tag, a length and a value, then a footer holding the
 * body length, its CRC-32, the version and the magic. CheckBookDetails counts the same 5 bytes
 * plus value per field, so it can refuse a body over kDetailsMaxBody before encoding.
 * ReadBookDetails reads the footer just before contents.start and then only as many bytes as the
 * footer claims. ParseBookDetails checks the magic, version, length bound, room and checksum
 * before ParseBody walks the fields. A missing magic gives kAbsent; anything wrong after the magic
 * gives kIgnored with a reason.
 */
#include "container/BookDetails.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "runtime/ReadOnlyFile.h"

namespace quire {

namespace {

// Built at compile time: entry n is n shifted right eight times through the reflected polynomial,
// which is the CRC of that single byte value.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// CRC-32 as zlib and ZIP compute it (reflected, polynomial EDB88320, inverted in and out).
uint32_t Crc32(std::string_view bytes) {
    static constexpr std::array<uint32_t, 256> kTable = MakeCrcTable();
    uint32_t crc = 0xFFFFFFFFu;
    // Each byte XORed into the low byte of crc picks the table entry that stands in for eight
    // single-bit steps.
    for (char c : bytes) crc = kTable[(crc ^ uint8_t(c)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Writes the lowest byte first, so 0x12345678 appends the bytes 78 56 34 12.
void AppendUint32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += char((value >> shift) & 0xFF);
}

// The caller must guarantee that bytes[at + 3] exists: ParseBody checks for 5 bytes left, and the
// footer is always 20 bytes long.
uint32_t ReadUint32(std::string_view bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The length of the UTF-8 sequence at text[i], or 0 when none starts there (overlong forms,
// surrogates and values past U+10FFFF are not UTF-8).
size_t Utf8SequenceAt(std::string_view text, size_t i) {
    const auto lead = uint8_t(text[i]);
    if (lead < 0x80) return 1;
    // Lead bytes 0x80 to 0xC1 give 0: these are continuation bytes and the leads of overlong
    // two-byte forms.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    // A lead above 0xF4 could only encode values past U+10FFFF, and a sequence cut off by the end
    // of text is rejected too.
    if (length == 0 || lead > 0xF4 || i + length > text.size()) return 0;
    uint32_t code = length == 4 ? lead & 0x07u : length == 3 ? lead & 0x0Fu : lead & 0x1Fu;
    for (size_t k = 1; k < length; ++k) {
        const auto next = uint8_t(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    // E0 80 80 decodes to 0, which is below 0x800 and so is overlong; ED A0 80 decodes to 0xD800,
    // a surrogate. Both return 0.
    const uint32_t smallest = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0x80;
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool IsMultiLine(DetailsTag tag) {
    return tag == DetailsTag::kDescription || tag == DetailsTag::kLicence;
}

// Each field costs 5 bytes before its value, the figure CheckBookDetails adds per field.
void AppendField(std::string& body, DetailsTag tag, std::string_view value) {
    body += char(tag);
    AppendUint32(body, uint32_t(value.size()));
    body.append(value);
}

// The reading is returned with empty details, even when some fields had already parsed.
DetailsReading Ignored(std::string problem) {
    DetailsReading reading;
    reading.state = DetailsReading::State::kIgnored;
    reading.problem = std::move(problem);
    return reading;
}

// The fields of a body whose checksum matched.
DetailsReading ParseBody(std::string_view body) {
    DetailsReading reading;
    // Indexed by tag byte, it catches a repeated once-only tag. Authors skip it because they may
    // repeat.
    bool seen[256] = {};
    for (size_t at = 0; at < body.size();) {
        // Fewer than 5 bytes cannot hold a tag and a length.
        if (body.size() - at < 5) {
            return Ignored("a field at byte " + std::to_string(at) + " of the body is cut short");
        }
        const auto tag = static_cast<DetailsTag>(uint8_t(body[at]));
        const uint32_t length = ReadUint32(body, at + 1);
        at += 5;
        // The length is compared with the bytes left rather than added to at, so a huge length
        // cannot wrap around.
        if (length > body.size() - at) {
            return Ignored("a field at byte " + std::to_string(at - 5) +
                           " of the body is longer than the body");
        }
        const std::string_view value = body.substr(at, length);
        at += length;
        if (tag == DetailsTag::kAuthor) {
            if (std::string problem = DetailsValueProblem(tag, value); !problem.empty()) {
                return Ignored(problem);
            }
            reading.details.authors.emplace_back(value);
            continue;
        }
        const DetailsText* field =
            std::find_if(std::begin(kDetailsTexts), std::end(kDetailsTexts),
                         [tag](const DetailsText& candidate) { return candidate.tag == tag; });
        // The unknown field's bytes have already been stepped over, so it is skipped without any
        // UTF-8 or repeat check.
        if (field == std::end(kDetailsTexts)) continue;  // a later version's field
        if (seen[uint8_t(tag)]) {
            return Ignored(std::string("the ") + DetailsFieldName(tag) + " is given twice");
        }
        seen[uint8_t(tag)] = true;
        if (std::string problem = DetailsValueProblem(tag, value); !problem.empty()) {
            return Ignored(problem);
        }
        // The pointer-to-member stores the value in the BookDetails string that the table pairs
        // with this tag.
        reading.details.*field->value = std::string(value);
    }
    reading.state = DetailsReading::State::kRead;
    return reading;
}

}  // namespace

bool BookDetails::empty() const {
    return authors.empty() && language.empty() && publisher.empty() && date.empty() &&
           identifier.empty() && description.empty() && licence.empty();
}

const char* DetailsFieldName(DetailsTag tag) {
    switch (tag) {
        case DetailsTag::kAuthor:
            return "author";
        case DetailsTag::kLanguage:
            return "language";
        case DetailsTag::kPublisher:
            return "publisher";
        case DetailsTag::kDate:
            return "date";
        case DetailsTag::kIdentifier:
            return "identifier";
        case DetailsTag::kDescription:
            return "description";
        case DetailsTag::kLicence:
            return "licence";
    }
    // Reached for a byte that matches no enumerator.
    return "field";
}

std::string DetailsValueProblem(DetailsTag tag, std::string_view value) {
    const std::string field = std::string("the ") + DetailsFieldName(tag);
    for (size_t i = 0; i < value.size();) {
        const size_t length = Utf8SequenceAt(value, i);
        if (length == 0) {
            return field + " is not UTF-8 (byte " + std::to_string(i) + ")";
        }
        const auto byte = uint8_t(value[i]);
        // Only one-byte sequences are tested, so a multi-byte character is never taken for a
        // control.
        const bool control = length == 1 && (byte < 0x20 || byte == 0x7F);
        if (control && !(IsMultiLine(tag) && (byte == '\n' || byte == '\t'))) {
            return field + " holds a control character (byte " + std::to_string(byte) + ")" +
                   (byte == '\n' ? ": only a description or a licence may span lines" : "");
        }
        i += length;
    }
    return {};
}

std::string CheckBookDetails(const BookDetails& details) {
    // Tracks the encoded body size in int64_t: 5 bytes plus the value for each author and each
    // non-empty field, exactly what EncodeBookDetails writes.
    int64_t size = 0;
    for (const std::string& author : details.authors) {
        if (author.empty()) return "an author is empty";
        if (std::string problem = DetailsValueProblem(DetailsTag::kAuthor, author);
            !problem.empty())
            return problem;
        size += 5 + int64_t(author.size());
    }
    for (const DetailsText& field : kDetailsTexts) {
        const std::string& value = details.*field.value;
        if (std::string problem = DetailsValueProblem(field.tag, value); !problem.empty()) {
            return problem;
        }
        if (!value.empty()) size += 5 + int64_t(value.size());
    }
    // A 1 MiB description alone takes 5 + 1048576 bytes, which is over the limit, so it is
    // refused.
    if (size > kDetailsMaxBody) {
        return "the book details take " + std::to_string(size) + " bytes, more than the " +
               std::to_string(kDetailsMaxBody) + " a book may hold";
    }
    return {};
}

std::string EncodeBookDetails(const BookDetails& details) {
    // No details means no block at all, so the book's bytes stay as they were.
    if (details.empty()) return {};
    std::string block;
    for (const std::string& author : details.authors) {
        AppendField(block, DetailsTag::kAuthor, author);
    }
    for (const DetailsText& field : kDetailsTexts) {
        const std::string& value = details.*field.value;
        if (!value.empty()) AppendField(block, field.tag, value);
    }
    // The length and CRC are taken before the footer is appended, so they cover the fields only.
    const uint32_t bodySize = uint32_t(block.size());
    const uint32_t crc = Crc32(block);
    AppendUint32(block, bodySize);
    AppendUint32(block, crc);
    AppendUint32(block, kDetailsVersion);
    block.append(kDetailsMagic, sizeof kDetailsMagic);
    return block;
}

DetailsReading ParseBookDetails(std::string_view tail) {
    // Too short to hold a footer counts as absent, not as damaged.
    if (tail.size() < size_t(kDetailsFooterSize)) return {};
    const std::string_view footer = tail.substr(tail.size() - kDetailsFooterSize);
    // The magic follows the three uint32 values at footer offsets 0, 4 and 8.
    if (std::memcmp(footer.data() + 12, kDetailsMagic, sizeof kDetailsMagic) != 0) return {};
    const uint32_t bodySize = ReadUint32(footer, 0);
    const uint32_t crc = ReadUint32(footer, 4);
    const uint32_t version = ReadUint32(footer, 8);
    if (version != kDetailsVersion) {
        return Ignored("version " + std::to_string(version) + ", which this program does not read");
    }
    if (bodySize > kDetailsMaxBody) {
        return Ignored("the body length (" + std::to_string(bodySize) + " bytes) is over the " +
                       std::to_string(kDetailsMaxBody) + " a book may hold");
    }
    // room is the number of bytes in front of the footer, where the body must fit.
    const size_t room = tail.size() - size_t(kDetailsFooterSize);
    if (bodySize > room) {
        return Ignored("the body length (" + std::to_string(bodySize) +
                       " bytes) reaches before the start of the file");
    }
    const std::string_view body = tail.substr(room - bodySize, bodySize);
    if (Crc32(body) != crc) return Ignored("the body's checksum does not match: it is damaged");
    DetailsReading reading = ParseBody(body);
    // blockSize covers the body plus the footer: a 100-byte body gives 120.
    if (reading.state == DetailsReading::State::kRead) {
        reading.blockSize = int64_t(bodySize) + kDetailsFooterSize;
    }
    return reading;
}

DetailsReading ReadBookDetails(const std::string& path, const ContentsLocation& contents) {
    // If contents.start is below 20, no footer can fit in front of the contents block.
    if (contents.start < kDetailsFooterSize) return {};
    ReadOnlyFile file;
    if (!file.Open(path).ok() || contents.start > file.size()) return {};
    std::string footer(size_t(kDetailsFooterSize), '\0');
    if (!file.ReadAt(contents.start - kDetailsFooterSize, footer.data(), footer.size()).ok()) {
        return {};
    }
    if (std::memcmp(footer.data() + 12, kDetailsMagic, sizeof kDetailsMagic) != 0) return {};
    // Only as much as the footer claims, and never past the file's start or kDetailsMaxBody:
    // ParseBookDetails says which of those was wrong.
    const int64_t claimed = std::min<int64_t>(ReadUint32(footer, 0), kDetailsMaxBody);
    // Clamped to contents.start so the read never begins before byte 0. With contents.start 50 and
    // a claimed 100, tail holds 50 bytes; room is then 30, and ParseBookDetails reports that the
    // body reaches before the file's start.
    const int64_t want = std::min<int64_t>(claimed + kDetailsFooterSize, contents.start);
    std::string tail(size_t(want), '\0');
    // The magic has already been seen here, so a failed read gives kIgnored rather than kAbsent.
    if (Status s = file.ReadAt(contents.start - want, tail.data(), tail.size()); !s.ok()) {
        return Ignored("cannot be read: " + s.message());
    }
    return ParseBookDetails(tail);
}

}  // namespace quire
