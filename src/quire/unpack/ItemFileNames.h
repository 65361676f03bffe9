#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "container/BookEncoding.h"

namespace quire {

// Gives each unpacked item a file name of its own inside one directory. A name from a book
// can be anything, so only its final component is used (after the last "\", ":" or "/"),
// decoded from the book's encoding to UTF-8, with "/" and control characters replaced; "", "." and
// ".." give way to a fallback, overlong names are cut, and a name already taken gets "-2",
// "-3", ... in front of its extension.
//
// A name is taken when it is reserved or when something of that name is in the directory: the
// caller makes each item's file before it asks for the next name. The directory itself is the
// record of what was handed out, so memory stays flat however many items a book holds.
class ItemFileNames {
public:
    // numbersKept: how many repeated names are remembered (see nextNumber_).
    explicit ItemFileNames(std::string directory, size_t numbersKept = kNumbersKept)
        : directory_(std::move(directory)), numbersKept_(numbersKept) {}

    void Reserve(std::string name) { reserved_.insert(std::move(name)); }
    // bookName: bytes in the book's encoding; fallback: a safe UTF-8 name for an unusable one.
    std::string Allocate(std::string_view bookName, const std::string& fallback);
    // The encoding of the names Allocate is given: Windows-1252 until told.
    void SetEncoding(BookEncoding encoding) { encoding_ = encoding; }
    // How many names were looked up in the directory so far: a copy of a remembered name
    // costs one or two, of a forgotten one at most about twice the logarithm of its copies.
    size_t lookUps() const { return lookUps_; }

private:
    bool Taken(const std::string& name) const;

    // The first free number at or after from, in doubling steps and then halving back; a
    // number any earlier copy or the book's own names left free may come first.
    int FreeNumber(const std::string& stem, const std::string& extension, int from) const;

    std::string directory_;
    BookEncoding encoding_ = BookEncoding::kWindows1252;
    mutable size_t lookUps_ = 0;
    std::set<std::string> reserved_;
    // For names asked for more than once, the number their next copy tries first: a book that
    // names thousands of items alike costs a look-up or two per item, not one for every
    // earlier item of that name. At most kNumbersKept names are remembered; for a name
    // forgotten the free number is found by doubling steps from "-2" and halving back, since
    // its copies hold the numbers from 2 on without a gap (but for names the book chose).
    std::map<std::string, int, std::less<>> nextNumber_;
    size_t numbersKept_;
    static constexpr size_t kNumbersKept = 65536;
};

}  // namespace quire
