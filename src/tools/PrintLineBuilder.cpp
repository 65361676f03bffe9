#include "tools/PrintLineBuilder.h"

#include <cstring>
#include <utility>

namespace quire {

namespace {
constexpr char kCarriageReturn = 13;
constexpr unsigned char kFirstPrintable = 32;  // a byte after a CR is kept from here on
}  // namespace

PrintLineBuilder::PrintLineBuilder(LineSink sink) : sink_(std::move(sink)) {}

void PrintLineBuilder::Feed(std::string_view bytes) {
    for (char byte : bytes) {
        if (afterCarriageReturn_) {
            afterCarriageReturn_ = false;
            // The line is empty here: the CR has just printed it.
            if (static_cast<unsigned char>(byte) >= kFirstPrintable) {
                line_[length_++] = byte;
                characters_ = 1;
            }
            continue;
        }
        if (byte == kCarriageReturn) {
            if (characters_ > kLineLimit) BreakLongLine();
            Emit(length_);
            length_ = characters_ = 0;
            afterCarriageReturn_ = true;
            continue;
        }
        Append(byte);
    }
}

void PrintLineBuilder::Finish() {
    if (characters_ > kLineLimit) BreakLongLine();
    if (length_ > 0) Emit(length_);
    length_ = characters_ = 0;
    afterCarriageReturn_ = false;
}

bool PrintLineBuilder::StartsCharacter(char byte) const {
    return !utf8_ || (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// A line is broken once its 81st character is whole: in bytes at once, in UTF-8 when the next
// character begins (or the line ends), so the break never parts a character's bytes. A stray
// continuation byte at a line's start counts as a character of its own.
void PrintLineBuilder::Append(char byte) {
    const bool starts = StartsCharacter(byte) || characters_ == 0;
    if (starts && characters_ > kLineLimit) BreakLongLine();
    if (length_ == line_.size()) BreakLongLine();  // continuation bytes without end
    line_[length_++] = byte;
    if (StartsCharacter(byte) || characters_ == 0) ++characters_;
    if (!utf8_ && characters_ > kLineLimit) BreakLongLine();
}

void PrintLineBuilder::BreakLongLine() {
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
