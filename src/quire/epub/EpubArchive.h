#pragma once

#include <string>

#include "runtime/Status.h"

struct zip;

namespace quire {

// A zip archive opened for reading entries by name, from a file or from bytes in memory.
// Entries are read whole, up to a limit, so a small archive that claims a huge entry cannot
// exhaust memory.
class EpubArchive {
public:
    EpubArchive() = default;
    ~EpubArchive();
    EpubArchive(const EpubArchive&) = delete;
    EpubArchive& operator=(const EpubArchive&) = delete;

    Status OpenFile(const std::string& path);
    Status OpenBytes(std::string bytes);

    // The entry called name ("OEBPS/text.xhtml"), matched exactly, or else ignoring letter case.
    Status Read(const std::string& name, std::string* bytes, size_t limit = kEntryLimit) const;
    bool Has(const std::string& name) const;

    static constexpr size_t kEntryLimit = size_t(256) << 20;

private:
    long long Locate(const std::string& name) const;

    std::string label_;   // the archive's path, for messages
    std::string memory_;  // the bytes, when opened from memory
    zip* archive_ = nullptr;
};

}  // namespace quire
