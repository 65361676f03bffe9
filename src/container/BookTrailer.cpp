#include "container/BookTrailer.h"

#include <cstring>
#include <limits>
#include <string>

#include "runtime/UntypedFile.h"

namespace quire {

namespace {

Status Refuse(std::string message) { return Status::Corrupt(std::move(message)); }

int32_t DecodeInt32LittleEndian(const unsigned char bytes[4]) {
    uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                     uint32_t(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

}  // namespace

Result<ContentsLocation> LocateContents(UntypedFile& book) {
    if (!book.IsOpen()) return Refuse("the book file is not open");

    // Step 1: the file must hold at least the trailer.
    const int64_t size = book.Size();
    if (size < kTrailerSize) {
        return Refuse("the file is " + std::to_string(size) +
                      " bytes long, shorter than the 8-byte book trailer");
    }
    // Every offset in a book is a 32-bit signed number, so no book is longer than that.
    if (size > std::numeric_limits<int32_t>::max()) {
        return Refuse("the file is " + std::to_string(size) +
                      " bytes long, more than a book's 32-bit offsets can address");
    }

    // Step 2: the magic, exact bytes, case-sensitive.
    unsigned char magic[4] = {};
    book.Seek(size - 4);
    if (book.BlockRead(magic, sizeof magic) != sizeof magic) {
        return Refuse("the book trailer cannot be read");
    }
    if (std::memcmp(magic, kTrailerMagic, sizeof magic) != 0) {
        return Refuse("the file does not end in the book magic \"" +
                      std::string(kTrailerMagicText) + "\"");
    }

    // Step 3: L, the length of the contents block, against the bytes in front of the trailer.
    unsigned char lengthBytes[4] = {};
    book.Seek(size - kTrailerSize);
    if (book.BlockRead(lengthBytes, sizeof lengthBytes) != sizeof lengthBytes) {
        return Refuse("the book trailer cannot be read");
    }
    const int32_t length = DecodeInt32LittleEndian(lengthBytes);
    if (length < 0) {
        return Refuse("the contents length in the trailer is negative (" + std::to_string(length) +
                      ")");
    }
    const int64_t contentsEnd = size - kTrailerSize;
    if (length > contentsEnd) {
        return Refuse("the contents length in the trailer (" + std::to_string(length) +
                      " bytes) is larger than the " + std::to_string(contentsEnd) +
                      " bytes in front of the trailer");
    }
    return ContentsLocation{contentsEnd - length, contentsEnd};
}

}  // namespace quire
