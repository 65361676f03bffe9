#include "tools/PrintLineBuilder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/Utf8.h"
#include "tools/CjkLineRules.h"
#include "tools/EastAsianWidth.h"

namespace quire {

namespace {
constexpr char kCarriageReturn = 13;
constexpr unsigned char kFirstPrintable = 32;  // a byte after a CR is kept from here on

// The character at text[at]: its length in bytes, whether it is wide, and its code point; a
// byte that begins no sequence is one narrow U+FFFD.
struct Shown {
    std::size_t length;
    bool wide;
    char32_t code;
};

Shown ShownAt(std::string_view text, std::size_t at) {
    char32_t code = 0;
    const int length = DecodeUtf8At(text, at, &code);
    if (length == 0) return {1, false, kReplacementCharacter};
    return {std::size_t(length), IsEastAsianWide(code), code};
}

// Where the character beginning at text[at] ends: its continuation bytes, up to the next
// character's first byte, belong to it (so stray continuation bytes add to the one before).
std::size_t CharacterEnd(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end;
}
}  // namespace

PrintLineBuilder::PrintLineBuilder(LineSink sink) : sink_(std::move(sink)) {}

bool PrintLineBuilder::FeedRange(int64_t size, const RangeReader& read, int64_t chunk) {
    std::string bytes;
    for (int64_t at = 0; at < size;) {
        if (!read(at, std::min(chunk, size - at), &bytes) || bytes.empty()) return false;
        Feed(bytes);
        at += int64_t(bytes.size());
    }
    return true;
}

void PrintLineBuilder::Feed(std::string_view bytes) {
    for (char byte : bytes) {
        if (afterCarriageReturn_) {
            afterCarriageReturn_ = false;
            // The line is empty here: the CR has just printed it.
            if (static_cast<unsigned char>(byte) >= kFirstPrintable) {
                line_[length_++] = byte;
                characters_ = 1;
                lastStart_ = columnsBefore_ = 0;
            }
            continue;
        }
        if (byte == kCarriageReturn) {
            if (utf8_ ? Columns() > kLineLimit : characters_ > kLineLimit) BreakLongLine();
            Emit(length_);
            length_ = characters_ = 0;
            afterCarriageReturn_ = true;
            continue;
        }
        Append(byte);
    }
}

void PrintLineBuilder::Finish() {
    if (utf8_ ? Columns() > kLineLimit : characters_ > kLineLimit) BreakLongLine();
    if (length_ > 0) Emit(length_);
    length_ = characters_ = 0;
    afterCarriageReturn_ = false;
}

bool PrintLineBuilder::StartsCharacter(char byte) const {
    return !utf8_ || (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// Outside UTF-8 a line is broken as soon as it holds 81 bytes.
void PrintLineBuilder::Append(char byte) {
    if (utf8_) return AppendUtf8(byte);
    if (length_ == line_.size()) BreakLongLine();
    line_[length_++] = byte;
    ++characters_;
    if (characters_ > kLineLimit) BreakLongLine();
}

// In UTF-8 a line is broken when the next character begins (or the line ends), so the break
// never parts a character's bytes. A stray continuation byte at a line's start counts as a
// character of its own. Stray continuation bytes add no columns, so they can fill line_ while
// the line still fits: a full line_ is broken as one over the limit, before the next byte. And
// what a break at a space leaves can still be over the limit: the stray bytes behind that space
// counted with it, and now begin a character of their own, one column more. So it is broken
// again; every break prints at least one byte.
void PrintLineBuilder::AppendUtf8(char byte) {
    if (length_ == 0 || StartsCharacter(byte)) {
        while (length_ > 0 && (Columns() > kLineLimit || length_ == line_.size())) BreakLongLine();
        if (length_ > 0) {
            columnsBefore_ = Columns();
            lastStart_ = length_;
        } else {
            lastStart_ = columnsBefore_ = 0;
        }
    } else if (length_ == line_.size()) {
        BreakLongLine();  // continuation bytes without end
    }
    line_[length_++] = byte;
}

std::size_t PrintLineBuilder::Columns() const {
    if (length_ == 0) return 0;
    const std::string_view line(line_.data(), length_);
    return columnsBefore_ + (ShownAt(line, lastStart_).wide ? 2 : 1);
}

void PrintLineBuilder::Recount() {
    const std::string_view line(line_.data(), length_);
    lastStart_ = columnsBefore_ = 0;
    for (std::size_t at = 0; at < length_;) {
        const std::size_t end = CharacterEnd(line, at);
        if (end >= length_) break;
        columnsBefore_ += ShownAt(line, at).wide ? 2 : 1;
        at = lastStart_ = end;
    }
}

void PrintLineBuilder::BreakLongUtf8Line() {
    const std::string_view line(line_.data(), length_);
    std::size_t space = 0;    // 1-based byte position of the last space, 0 when there is none
    std::size_t between = 0;  // the last place between two wide characters, 0 when none fits
    std::size_t barred = 0;   // the same where the line-start and line-end rules forbid it
    std::size_t columns = 0;
    Shown before{0, false, 0};
    for (std::size_t at = 0; at < length_;) {
        const Shown shown = ShownAt(line, at);
        if (line_[at] == ' ') space = at + 1;
        if (shown.wide && before.wide && columns <= kLineLimit) {
            if (MayNotStartLine(shown.code) || MayNotEndLine(before.code)) {
                barred = at;
            } else {
                between = at;
            }
        }
        columns += shown.wide ? 2 : 1;
        before = shown;
        at = CharacterEnd(line, at);
    }
    // Text of nothing but such marks has no allowed place: it breaks where it would without
    // the rules rather than not at all.
    if (between == 0) between = barred;
    if (space >= 2 && space > between) {
        Emit(space - 1);
        length_ -= space;
        std::memmove(line_.data(), line_.data() + space, length_);
    } else if (between > 0) {
        Emit(between);
        length_ -= between;
        std::memmove(line_.data(), line_.data() + between, length_);
    } else {
        Emit(length_);
        length_ = 0;
    }
    Recount();
}

void PrintLineBuilder::BreakLongLine() {
    if (utf8_) return BreakLongUtf8Line();
    std::size_t space = length_;  // 1-based position of the last space, 0 when there is none
    while (space > 0 && line_[space - 1] != ' ') --space;
    if (space >= 2) {
        Emit(space - 1);
        const std::size_t rest = length_ - space;
        std::memmove(line_.data(), line_.data() + space, rest);
        length_ = rest;
        characters_ = 0;
        for (std::size_t i = 0; i < length_; ++i)
            if (StartsCharacter(line_[i]) || i == 0) ++characters_;
    } else {
        Emit(length_);
        length_ = characters_ = 0;
    }
}

void PrintLineBuilder::Emit(std::size_t length) { sink_(std::string_view(line_.data(), length)); }

}  // namespace quire
