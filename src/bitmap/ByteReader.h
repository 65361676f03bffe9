#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quire {

// Bounds-checked little-endian reading of outside bytes (bitmap files, metafile records).
// The reader never touches memory outside the span it was given. A read that would pass
// the end yields zero (or an empty span), leaves the position where it was and marks the
// reader failed; the mark stays, so a caller may read a whole structure and check ok() once.
// The reader does not own the bytes; they must outlive it.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t size() const { return bytes_.size(); }
    size_t position() const { return position_; }
    size_t remaining() const { return bytes_.size() - position_; }
    bool has(size_t count) const { return count <= remaining(); }
    bool ok() const { return !failed_; }

    // Moves to an absolute position; a position past the end fails and leaves the position.
    bool seek(size_t position);
    bool skip(size_t count);

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int16_t i16() { return static_cast<int16_t>(u16()); }
    int32_t i32() { return static_cast<int32_t>(u32()); }

    // The next count bytes, advancing past them; empty (and failed) when fewer remain.
    std::span<const uint8_t> bytes(size_t count);
    // Up to count bytes: whatever is left when fewer remain; never fails.
    std::span<const uint8_t> bytesUpTo(size_t count);
    // A reader over count bytes at an absolute offset, leaving this reader as it is. Fails
    // (returning an empty, failed reader) when the range is not wholly inside.
    ByteReader sub(size_t offset, size_t count) const;

    // A 16-bit word at an absolute offset without moving; 0 when out of range.
    uint16_t u16At(size_t offset) const;

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
    bool failed_ = false;
};

}  // namespace quire
