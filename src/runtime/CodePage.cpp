#include "runtime/CodePage.h"

#include <array>

#include "runtime/Utf8.h"

namespace quire {

namespace {

// Bytes 80..9F. The five bytes Windows-1252 leaves undefined (81, 8D, 8F, 90, 9D) keep their
// own number, so every byte has exactly one UTF-16 unit and decoding never changes offsets.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

constexpr std::array<char16_t, 256> MakeUnicodeTable() {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[b] = (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char16_t(b);
    }
    return table;
}

constexpr std::array<char16_t, 256> kUnicode = MakeUnicodeTable();

// UTF-8 form of every byte: length then up to three bytes (all code points are below U+10000).
struct Utf8Form {
    uint8_t length;
    char bytes[4];
};

constexpr std::array<Utf8Form, 256> MakeUtf8Table() {
    std::array<Utf8Form, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[b].length = uint8_t(EncodeUtf8(kUnicode[b], table[b].bytes));
    }
    return table;
}

constexpr std::array<Utf8Form, 256> kUtf8 = MakeUtf8Table();

}  // namespace

char16_t Windows1252ToUnicode(uint8_t byte) { return kUnicode[byte]; }

const std::array<char16_t, 256>& Windows1252Table() { return kUnicode; }

std::u16string DecodeWindows1252(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    char16_t* dst = out.data();
    for (size_t i = 0, n = bytes.size(); i < n; ++i) dst[i] = kUnicode[in[i]];
    return out;
}

std::string DecodeWindows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char b : bytes) {
        const Utf8Form& form = kUtf8[b];
        out.append(form.bytes, form.length);
    }
    return out;
}

std::optional<uint8_t> UnicodeToWindows1252(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return uint8_t(codePoint);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == codePoint) return uint8_t(0x80 + i);
    }
    return std::nullopt;
}

}  // namespace quire
