// An old book's bytes read in other code pages: for any bytes, each code page's reading must be
// well-formed UTF-8 of one character per byte, and check's guess must be the same whether the
// bytes come whole or in pieces of the size the first byte gives.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "quire/text/CodePageGuess.h"
#include "quire/text/CodePages.h"
#include "runtime/Utf8.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t piece = size_t(data[0] % 16) + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const quire::CodePage* page : quire::OtherCodePages()) {
        const std::string utf8 = quire::CodePageToUtf8(bytes, *page);
        Check(quire::FirstInvalidUtf8(utf8) == std::string::npos);
        Check(quire::CountUtf8Characters(utf8) == bytes.size());
    }
    quire::CodePageGuess whole;
    whole.Feed(bytes);
    quire::CodePageGuess pieces;
    for (size_t at = 0; at < bytes.size(); at += piece) pieces.Feed(bytes.substr(at, piece));
    Check(whole.Guess() == pieces.Guess());
    Check(whole.SharePercent() == pieces.SharePercent());
    Check(whole.SharePercent() >= 0 && whole.SharePercent() <= 100);
    return 0;
}
