#include "quire/text/CodePageGuess.h"

#include <algorithm>
#include <string_view>

#include "runtime/CodePage.h"

namespace quire {

namespace {

bool IsAsciiLetter(unsigned char byte) { return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'; }

bool IsLatinPage(int number) {
    return number != 1251 && number != 1253 && number != 1255 && number != 1256;
}

// The commonest letters of the language a non-Latin code page is for (Russian, Greek, Hebrew,
// Arabic): about half of the letters of any text in it, and far fewer of a text in another
// script read through the wrong table.
bool IsCommonLetter(int number, char32_t code) {
    std::u32string_view common;
    switch (number) {
        case 1251:
            common = U"оеаинтсрвлОЕАИНТСРВЛ";
            break;
        case 1253:
            common = U"αοιετνσςυρκάέίόΑΟΙΕΤΝΣΥΡΚ";
            break;
        case 1255:
            common = U"יוהלארתבמשםן";
            break;
        case 1256:
            common = U"اليمونهرتبة";
            break;
        default:
            return false;
    }
    return common.find(code) != std::u32string_view::npos;
}

// Latin letters outside ASCII: Latin-1's, and Latin Extended-A and B (with Vietnamese tone
// marks for 1258). Windows-1252's ð, þ, ý (Icelandic and Faroese only) do not count for it: they
// are the bytes of Turkish ğ, ş, ı and Baltic š, ž.
bool IsLatinLetter(int number, char32_t code) {
    if (number == 1252 && (code == 0xD0 || code == 0xDD || code == 0xDE || code == 0xF0 ||
                           code == 0xFD || code == 0xFE))
        return false;
    return (code >= 0xC0 && code <= 0x24F && code != 0xD7 && code != 0xF7) ||
           (number == 1258 && code >= 0x0300 && code <= 0x0323);
}

// A Latin letter Windows-1252 has none of: ł, ş, ā, ơ.
bool IsLetterBeyond1252(char32_t code) {
    return code >= 0x100 && code <= 0x24F && !UnicodeToWindows1252(code);
}

}  // namespace

void CodePageGuess::Feed(std::string_view bytes) {
    for (char c : bytes) Count(static_cast<unsigned char>(c));
}

void CodePageGuess::Count(unsigned char byte) {
    const bool high = byte >= 0x80;
    if (IsAsciiLetter(byte)) ++asciiLetters_;
    // The high byte before this one is in a word when a letter or high byte stands on either side.
    if (pending_) {
        if (pendingInWord_ || high || IsAsciiLetter(byte)) {
            ++inWords_;
            const auto& pages = OtherCodePages();
            if (IsLatinLetter(1252, Windows1252ToUnicode(before_))) ++letters_[0];
            for (size_t i = 0; i < pages.size() && i + 1 < kPages; ++i) {
                const int number = pages[i]->number;
                const char32_t code = pages[i]->high[before_ - 0x80];
                if (IsLatinPage(number)) {
                    letters_[i + 1] += IsLatinLetter(number, code);
                    beyond_[i + 1] += IsLetterBeyond1252(code);
                } else {
                    letters_[i + 1] += IsCommonLetter(number, code);
                }
            }
        }
        pending_ = false;
    }
    if (high) {
        pending_ = true;
        pendingInWord_ = before_ >= 0x80 || IsAsciiLetter(before_);
    }
    before_ = byte;
}

const CodePage* CodePageGuess::Guess() const {
    const auto& pages = OtherCodePages();
    // A non-Latin script: its letters outside ASCII are a large share of all (no Western
    // language has so many), its commonest letters many, and clearly more than any other
    // script's read through its table.
    int best = -1;
    int64_t second = 0;
    for (size_t i = 0; i < pages.size() && i + 1 < kPages; ++i) {
        if (IsLatinPage(pages[i]->number)) continue;
        if (best < 0 || letters_[i + 1] > letters_[best + 1]) {
            if (best >= 0) second = letters_[best + 1];
            best = int(i);
        } else {
            second = std::max(second, letters_[i + 1]);
        }
    }
    const bool manyHigh = inWords_ * 10 >= (asciiLetters_ + inWords_) * 3;
    if (best >= 0 && manyHigh) {
        const int64_t read = letters_[best + 1];
        if (read >= kFewest && read * 10 >= inWords_ * 3 && read * 4 >= second * 5)
            return pages[size_t(best)];
    }
    // A Latin code page: more of the bytes read as letters than in Windows-1252, and enough of
    // them letters Windows-1252 lacks; of two such, the one with more letters, then more of those.
    best = -1;
    for (size_t i = 0; i < pages.size() && i + 1 < kPages; ++i) {
        if (!IsLatinPage(pages[i]->number)) continue;
        if (best < 0 || letters_[i + 1] > letters_[best + 1] ||
            (letters_[i + 1] == letters_[best + 1] && beyond_[i + 1] > beyond_[best + 1]))
            best = int(i);
    }
    // A Latin text is mostly ASCII letters; bytes that are not (a program, pictures) are no text.
    if (best < 0 || manyHigh || beyond_[best + 1] < kFewestBeyond) return nullptr;
    if (letters_[best + 1] * 4 < letters_[0] * 5 || letters_[best + 1] == letters_[0])
        return nullptr;
    return pages[size_t(best)];
}

int CodePageGuess::SharePercent() const {
    const CodePage* guess = Guess();
    if (guess == nullptr || inWords_ == 0) return 0;
    const auto& pages = OtherCodePages();
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i] == guess) return int(letters_[i + 1] * 100 / inWords_);
    }
    return 0;
}

}  // namespace quire
