#pragma once

#include <cstdint>
#include <string_view>

#include "quire/text/CodePages.h"

namespace quire {

// A guess at the code page a Windows-1252 book's text was written in, from its bytes alone. The
// bytes 80 to FF standing in words (next to a letter or another such byte) are read through
// each code page's table. A non-Latin script (1251 Cyrillic, 1253 Greek, 1255 Hebrew, 1256
// Arabic) is guessed when such bytes are at least 30 % of the letters (no Western language has
// so many) and the commonest letters of its language are at least 30 % of them and a quarter
// more than any other script's; a Latin code page (1250, 1254, 1257, 1258), when such bytes are
// under 30 % of the letters, if it reads a
// quarter more of them as letters than Windows-1252 does, kFewestBeyond of them letters
// Windows-1252 lacks (ł, ş, ė). It is a guess: a short text, or one with few letters outside
// ASCII, gives none; an Icelandic text may pass for Turkish.
class CodePageGuess {
public:
    // Feeds text in pieces of any size.
    void Feed(std::string_view bytes);
    // The code page guessed, or nullptr for none.
    const CodePage* Guess() const;
    // How many of the bytes 80 to FF in words the guessed code page reads as letters it counts,
    // in percent (for the message).
    int SharePercent() const;

    static constexpr int64_t kFewest = 12;
    static constexpr int64_t kFewestBeyond = 8;

private:
    static constexpr int kPages = 9;  // Windows-1252 first, then OtherCodePages
    int64_t asciiLetters_ = 0;
    int64_t inWords_ = 0;           // bytes 80 to FF next to a letter or another of them
    int64_t letters_[kPages] = {};  // letters read through each table (see Guess)
    int64_t beyond_[kPages] = {};   // of a Latin table's, those Windows-1252 lacks
    unsigned char before_ = ' ';    // the byte before the one looked at, across pieces
    bool pending_ = false;          // before_ is a high byte not yet counted
    bool pendingInWord_ = false;    // ...and a byte in front of it made it one in a word
    void Count(unsigned char byte);
};

}  // namespace quire
