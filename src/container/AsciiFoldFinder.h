#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quire {

// One needle prepared for the find dialog's matching (FindAsciiFold: a-z equal to A-Z, every
// other byte only itself), to be looked for in many texts or many times in one, as `quire
// find` does block after block. Prepared once: the folded needle, the two of its bytes that
// are rarest in prose (each scan step tests those two at 16 or 32 candidate starts at once),
// and the table of the linear search that takes over when candidates cost too much.
class AsciiFoldFinder {
public:
    explicit AsciiFoldFinder(std::string_view needle);

    // The offset of the first occurrence starting at or after `from`, or -1. An empty needle
    // finds nothing. Linear in the text whatever its content.
    int64_t Find(std::string_view haystack, size_t from) const;

    size_t size() const { return size_; }

private:
    bool MatchesAt(const char* at) const;
    // MatchesAt a vector at a time; room is how many bytes the text holds from at (m or more).
    bool MatchesAtSse2(const char* at, size_t room) const;
    bool MatchesAtAvx2(const char* at, size_t room) const;
    // Knuth-Morris-Pratt on folded bytes from `from`: the fallback of the vector scans.
    int64_t FindLinear(std::string_view text, size_t from) const;
    // The candidate scans: from `from` while a whole vector of candidate starts fits; they
    // return the first hit, or -1 with *next at the first start they did not test.
    int64_t ScanSse2(std::string_view text, size_t from, size_t* next) const;
    int64_t ScanAvx2(std::string_view text, size_t from, size_t* next) const;

    size_t size_ = 0;  // the needle's length, m
    // The needle folded (A-Z as a-z), and 0x20 where it holds a letter, else 0: m bytes, then
    // a vector's width of zeros, so that a vector may be read from any of its first m bytes.
    std::vector<unsigned char> pattern_;
    std::vector<unsigned char> letters_;
    std::vector<size_t> border_;  // border_[k]: longest proper border of pattern_[0, k)
    size_t rare_ = 0;             // the positions of the two bytes tested first;
    size_t other_ = 0;            // equal only when the needle is one byte long
};

}  // namespace quire
