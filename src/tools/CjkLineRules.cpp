#include "tools/CjkLineRules.h"

#include <algorithm>
#include <iterator>

namespace quire {

namespace {

// Both tables in ascending order, for a binary search.
constexpr char32_t kNoLineStart[] = {
    0x2019, 0x201D,                                                  // ’ ”
    0x3001, 0x3002, 0x3005,                                          // 、 。 々
    0x3009, 0x300B, 0x300D, 0x300F, 0x3011,                          // 〉 》 」 』 】
    0x3015, 0x3017, 0x3019, 0x301B,                                  // 〕 〗 〙 〛
    0x301C, 0x301F, 0x303B,                                          // 〜 〟 〻
    0x3041, 0x3043, 0x3045, 0x3047, 0x3049,                          // ぁ ぃ ぅ ぇ ぉ
    0x3063, 0x3083, 0x3085, 0x3087, 0x308E,                          // っ ゃ ゅ ょ ゎ
    0x3095, 0x3096,                                                  // ゕ ゖ
    0x309B, 0x309C, 0x309D, 0x309E,                                  // ゛ ゜ ゝ ゞ
    0x30A0, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,                  // ゠ ァ ィ ゥ ェ ォ
    0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE,                          // ッ ャ ュ ョ ヮ
    0x30F5, 0x30F6, 0x30FB, 0x30FC, 0x30FD, 0x30FE,                  // ヵ ヶ ・ ー ヽ ヾ
    0x31F0, 0x31F1, 0x31F2, 0x31F3, 0x31F4, 0x31F5, 0x31F6, 0x31F7,  // ㇰ to ㇷ
    0x31F8, 0x31F9, 0x31FA, 0x31FB, 0x31FC, 0x31FD, 0x31FE, 0x31FF,  // ㇸ to ㇿ
    0xFE50, 0xFE51, 0xFE52, 0xFE54, 0xFE55, 0xFE56, 0xFE57,  // small ， 、 ． ； ： ？ ！
    0xFE5A, 0xFE5C, 0xFE5E,                                  // small ） ｝ 〕
    0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F,  // ！ ） ， ． ： ； ？
    0xFF3D, 0xFF5D, 0xFF60,                                  // ］ ｝ ｠
};

constexpr char32_t kNoLineEnd[] = {
    0x2018, 0x201C,                          // ‘ “
    0x3008, 0x300A, 0x300C, 0x300E, 0x3010,  // 〈 《 「 『 【
    0x3014, 0x3016, 0x3018, 0x301A, 0x301D,  // 〔 〖 〘 〚 〝
    0xFE59, 0xFE5B, 0xFE5D,                  // small （ ｛ 〔
    0xFF08, 0xFF3B, 0xFF5B, 0xFF5F,          // （ ［ ｛ ｟
};

template <std::size_t N>
constexpr bool Ascending(const char32_t (&table)[N]) {
    for (std::size_t i = 1; i < N; ++i)
        if (table[i - 1] >= table[i]) return false;
    return true;
}
static_assert(Ascending(kNoLineStart) && Ascending(kNoLineEnd));

}  // namespace

bool MayNotStartLine(char32_t code) {
    return std::binary_search(std::begin(kNoLineStart), std::end(kNoLineStart), code);
}

bool MayNotEndLine(char32_t code) {
    return std::binary_search(std::begin(kNoLineEnd), std::end(kNoLineEnd), code);
}

}  // namespace quire
