/*
 * Each read or move checks remaining() before touching bytes_, so position_ never passes
 * bytes_.size(), and a failed call sets failed_ without moving. The offset helpers sub and u16At
 * check absolute ranges and leave the position alone.
 */
#include "bitmap/ByteReader.h"

namespace quire {

bool ByteReader::seek(size_t position) {
    if (position > bytes_.size()) {
        failed_ = true;
        return false;
    }
    position_ = position;
    return true;
}

bool ByteReader::skip(size_t count) {
    if (!has(count)) {
        failed_ = true;
        return false;
    }
    position_ += count;
    return true;
}

uint8_t ByteReader::u8() {
    if (!has(1)) {
        failed_ = true;
        return 0;
    }
    return bytes_[position_++];
}

uint16_t ByteReader::u16() {
    if (!has(2)) {
        failed_ = true;
        return 0;
    }
    // The first byte is the low one, so the bytes 0x34 0x12 give 0x1234.
    const uint16_t value =
        static_cast<uint16_t>(bytes_[position_] | (uint16_t{bytes_[position_ + 1]} << 8));
    position_ += 2;
    return value;
}

uint32_t ByteReader::u32() {
    if (!has(4)) {
        failed_ = true;
        return 0;
    }
    const uint32_t value = uint32_t{bytes_[position_]} | (uint32_t{bytes_[position_ + 1]} << 8) |
                           (uint32_t{bytes_[position_ + 2]} << 16) |
                           (uint32_t{bytes_[position_ + 3]} << 24);
    position_ += 4;
    return value;
}

std::span<const uint8_t> ByteReader::bytes(size_t count) {
    if (!has(count)) {
        failed_ = true;
        return {};
    }
    auto result = bytes_.subspan(position_, count);
    position_ += count;
    return result;
}

std::span<const uint8_t> ByteReader::bytesUpTo(size_t count) {
    // Clamps to what is left. With 3 bytes remaining, bytesUpTo(8) returns those 3 and leaves the
    // reader at its end, and failed_ is untouched.
    const size_t taken = count < remaining() ? count : remaining();
    auto result = bytes_.subspan(position_, taken);
    position_ += taken;
    return result;
}

ByteReader ByteReader::sub(size_t offset, size_t count) const {
    // Testing count against size minus offset, after offset is known to be in range, keeps offset
    // plus count from overflowing size_t.
    if (offset > bytes_.size() || count > bytes_.size() - offset) {
        // A default reader has an empty span, so any nonzero read on it fails again.
        ByteReader failed;
        failed.failed_ = true;
        return failed;
    }
    return ByteReader(bytes_.subspan(offset, count));
}

uint16_t ByteReader::u16At(size_t offset) const {
    // The same overflow-free form: an offset of size minus 1 leaves 1 byte and gives 0.
    if (offset > bytes_.size() || bytes_.size() - offset < 2) return 0;
    return static_cast<uint16_t>(bytes_[offset] | (uint16_t{bytes_[offset + 1]} << 8));
}

}  // namespace quire
