/*
 * Holds the built-in code page tables and offers lookups by number, a list for messages, and
 * conversion of bytes to UTF-8.
 */
#include "quire/text/CodePages.h"

#include "runtime/Utf8.h"

namespace quire {

namespace {

constexpr CodePage kCodePages[] = {
#include "quire/text/CodePageTables.inc"
};

}  // namespace

const std::vector<const CodePage*>& OtherCodePages() {
    // Built once on first call; the pointers refer to a constant array and stay valid for the
    // whole run.
    static const std::vector<const CodePage*> pages = [] {
        std::vector<const CodePage*> all;
        for (const CodePage& page : kCodePages) all.push_back(&page);
        return all;
    }();
    return pages;
}

const CodePage* FindCodePage(int number) {
    for (const CodePage& page : kCodePages)
        if (page.number == number) return &page;
    return nullptr;
}

std::string CodePageNumbers() {
    std::string numbers;
    for (const CodePage& page : kCodePages)
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(page.number);
    return numbers;
}

std::string CodePageToUtf8(std::string_view bytes, const CodePage& codePage) {
    std::string out;
    // This is only a size hint: each high byte becomes a few UTF-8 bytes and the string grows if
    // needed.
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            // byte - 0x80 runs from 0 to 127, matching the 128 entries of high.
            AppendUtf8(out, codePage.high[byte - 0x80]);
        }
    }
    return out;
}

}  // namespace quire
