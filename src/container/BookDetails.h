#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "container/BookTrailer.h"

namespace quire {

// What a book says of itself beyond its title: who wrote it, in which language, who published
// it and when, under which identifier, what it is about and under which licence. Every string
// is UTF-8 (unlike the contents block, which is Windows-1252): the details are new, no old
// reader ever sees them, so nothing needs to be fitted into a code page.
struct BookDetails {
    std::vector<std::string> authors;  // in the order given; none is empty
    std::string language;              // a BCP 47 tag, as the author wrote it
    std::string publisher;
    std::string date;         // as written; export wants the W3C form (CCYY[-MM[-DD]])
    std::string identifier;   // an ISBN, a URN, anything that names this edition
    std::string description;  // may hold line feeds and tabs
    std::string licence;      // may hold line feeds and tabs
    bool empty() const;
    friend bool operator==(const BookDetails&, const BookDetails&) = default;
};

// The details block lies directly in front of the contents block, outside every range the
// contents name, so a reader that knows nothing of it (the old one) never reads a byte of it.
// It is a body of fields and, last, a footer found from the contents block's start:
//
//   body:   fields, each: tag (1 byte), length n (uint32, little-endian), n bytes of UTF-8
//   footer: body length (uint32 LE), CRC-32 of the body (uint32 LE, the zlib polynomial),
//           version (uint32 LE, kDetailsVersion), kDetailsMagic (8 bytes)
//
// Tags are DetailsTag; an author field may repeat (in order), every other tag comes at most
// once; a reader of this version skips tags it does not know, so fields may be added without a
// new version. A book without details has no block: it is byte for byte what it was before.
inline constexpr char kDetailsMagic[8] = {'Q', 'u', 'i', 'r', 'e', 'B', 'D', '1'};
inline constexpr int kDetailsFooterSize = 20;
inline constexpr uint32_t kDetailsVersion = 1;
// The largest body written or read: far beyond any book's description and licence, small enough
// that a damaged length never makes a reader hold much.
inline constexpr int64_t kDetailsMaxBody = int64_t(1) << 20;

enum class DetailsTag : uint8_t {
    kAuthor = 1,
    kLanguage = 2,
    kPublisher = 3,
    kDate = 4,
    kIdentifier = 5,
    kDescription = 6,
    kLicence = 7,
};

// Every field but the authors, in the order the writer stores them and the tool shows them.
struct DetailsText {
    DetailsTag tag;
    std::string BookDetails::*value;
};
inline constexpr DetailsText kDetailsTexts[] = {
    {DetailsTag::kLanguage, &BookDetails::language},
    {DetailsTag::kPublisher, &BookDetails::publisher},
    {DetailsTag::kDate, &BookDetails::date},
    {DetailsTag::kIdentifier, &BookDetails::identifier},
    {DetailsTag::kDescription, &BookDetails::description},
    {DetailsTag::kLicence, &BookDetails::licence},
};

// The name a field goes by in messages and in the manifest ("author", "language", ...).
const char* DetailsFieldName(DetailsTag tag);

// Why value cannot be the field's, or empty when it can: it must be UTF-8; a description or a
// licence may hold line feeds and tabs, no field any other control character (a CR, a NUL).
std::string DetailsValueProblem(DetailsTag tag, std::string_view value);

// The whole block, body then footer, as the writer puts it in front of the contents block;
// empty for empty details. Fields whose value has a problem, or a body over kDetailsMaxBody,
// are the caller's to refuse first (CheckBookDetails).
std::string EncodeBookDetails(const BookDetails& details);
// The first reason the writer cannot store details as they are, or empty.
std::string CheckBookDetails(const BookDetails& details);

// What a reader found in front of the contents block.
struct DetailsReading {
    enum class State { kAbsent, kRead, kIgnored };
    State state = State::kAbsent;
    BookDetails details;    // kRead only
    std::string problem;    // kIgnored: why, for people ("the body's checksum does not match")
    int64_t blockSize = 0;  // kRead: bytes from the block's first byte to the contents start
};

// Parses the bytes that end where the contents block begins (the footer last). No magic there:
// kAbsent, the book has no details. A magic with anything wrong behind it (an unknown version,
// a length that reaches past the bytes given or over kDetailsMaxBody, a checksum that does not
// match, a field cut short, repeated or not UTF-8): kIgnored with the reason. Never reads
// outside tail.
DetailsReading ParseBookDetails(std::string_view tail);

// The details of the book at path whose contents block lies at contents (as LocateContents
// found it), read through a file of its own, so that a reading session's pending error is never
// touched. A file that cannot be read where the footer said gives kIgnored.
DetailsReading ReadBookDetails(const std::string& path, const ContentsLocation& contents);

}  // namespace quire
