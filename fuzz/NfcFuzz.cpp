// make's NFC normaliser, against properties NFC has by definition: NFC of NFC is itself;
// normalising any piece of a text first (a composed form of that piece, canonically equivalent
// to it) changes nothing in the NFC of the whole; UTF-8 stays UTF-8; bytes that are not UTF-8
// are kept. The first input byte chooses where the text is cut into two pieces.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "quire/text/Nfc.h"
#include "runtime/Utf8.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string nfc = quire::ToNfc(text);
    Check(quire::ToNfc(nfc) == nfc);
    const bool valid = quire::FirstInvalidUtf8(text) == std::string::npos;
    Check(valid == (quire::FirstInvalidUtf8(nfc) == std::string::npos));
    if (!valid) return 0;
    // A cut between two characters, never inside one.
    size_t cut = quire::Utf8PrefixLength(text, data[0]);
    const std::string_view head = text.substr(0, cut);
    const std::string_view tail = text.substr(cut);
    Check(quire::ToNfc(quire::ToNfc(head) + std::string(tail)) == nfc);
    Check(quire::ToNfc(std::string(head) + quire::ToNfc(tail)) == nfc);
    return 0;
}
