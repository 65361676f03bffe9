#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quire {

// The ANSI code pages an old reader may have shown a book in: it read a book's text in the code
// page of the system it ran on, so a book made on a Cyrillic system holds Windows-1251 bytes
// under the same layout as a Windows-1252 one. Bytes below 80 are ASCII in each.
struct CodePage {
    int number = 0;      // 1250, 1251, ...
    const char* name;    // "Cyrillic"
    char32_t high[128];  // the code point of each byte 80 to FF; U+FFFD where undefined
};

// Every code page a book can be read in besides Windows-1252, in the order of their numbers.
const std::vector<const CodePage*>& OtherCodePages();

// The code page of that number, or nullptr when it is not one of OtherCodePages.
const CodePage* FindCodePage(int number);

// "1250, 1251, ..." for messages.
std::string CodePageNumbers();

// Bytes in the code page as UTF-8, byte for byte (CR LF stays CR LF).
std::string CodePageToUtf8(std::string_view bytes, const CodePage& codePage);

}  // namespace quire
