#pragma once

#include <string>
#include <string_view>

#include "runtime/Status.h"

struct zip;
struct zip_source;

namespace quire {

// A zip archive built in memory, entries in the order they are added. Every entry carries the
// same modification time, so the same input gives the same archive.
class ZipWriter {
public:
    explicit ZipWriter(long modificationTime);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // name is the entry's path inside the archive ("/" separated). stored: no compression
    // (an EPUB's first entry, "mimetype", must be stored). The bytes are copied.
    Status Add(const std::string& name, std::string_view bytes, bool stored = false);

    // Ends the archive and hands over its bytes; the writer cannot be used afterwards.
    Status Finish(std::string* archive);

private:
    long modificationTime_;
    zip_source* buffer_ = nullptr;
    zip* archive_ = nullptr;
    Status failed_;
};

}  // namespace quire
