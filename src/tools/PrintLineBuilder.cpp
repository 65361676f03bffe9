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
            if (static_cast<unsigned char>(byte) >= kFirstPrintable) line_[length_++] = byte;
            continue;
        }
        if (byte == kCarriageReturn) {
            Emit(length_);
            length_ = 0;
            afterCarriageReturn_ = true;
            continue;
        }
        Append(byte);
    }
}

void PrintLineBuilder::Finish() {
    if (length_ > 0) Emit(length_);
    length_ = 0;
    afterCarriageReturn_ = false;
}

void PrintLineBuilder::Append(char byte) {
    line_[length_++] = byte;
    if (length_ > kLineLimit) BreakLongLine();
}

void PrintLineBuilder::BreakLongLine() {
    std::size_t space = length_;  // 1-based position of the last space, 0 when there is none
    while (space > 0 && line_[space - 1] != ' ') --space;
    if (space >= 2) {
        Emit(space - 1);
        const std::size_t rest = length_ - space;
        std::memmove(line_.data(), line_.data() + space, rest);
        length_ = rest;
    } else {
        Emit(length_);
        length_ = 0;
    }
}

void PrintLineBuilder::Emit(std::size_t length) { sink_(std::string_view(line_.data(), length)); }

}  // namespace quire
