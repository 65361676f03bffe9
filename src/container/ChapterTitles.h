#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quire {

// The chapter list's titles as the book's bytes, back to back in one buffer. A list of ten
// million chapters costs its titles' bytes and four bytes each, not a string object each.
// Offsets are 32-bit: every title comes out of one contents block, whose length is 32-bit.
class ChapterTitles {
public:
    void Add(std::string_view title);
    void Clear();
    // Makes room for `bytes` bytes of titles in all, so that adding them copies nothing.
    void Reserve(size_t bytes) { bytes_.reserve(bytes); }

    size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    // Title i (0-based, below size()), valid until the next Add or Clear.
    std::string_view operator[](size_t i) const;

private:
    std::string bytes_;
    std::vector<uint32_t> ends_;  // ends_[i]: where title i ends in bytes_
};

}  // namespace quire
