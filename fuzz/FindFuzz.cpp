// `quire find`'s search of a range in place: hits and line numbers must be exactly those of a
// plain search over the bytes in memory, for any bytes, needle and range. Input: one byte for
// the needle's length (1 to 16), the needle, two bytes for the range's start and end offsets
// into the rest, then the text. The same needle and text are searched as a Unicode book's too:
// FindFoldedUtf8 stepped through the text as the reader and `quire find` step must give exactly
// the hits of a plain comparison at every character start, each ending on a character's end.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "container/RangeSearch.h"
#include "runtime/Utf8.h"
#include "tools/UnicodeCaseFolding.h"

namespace {

std::vector<quire::RangeHit> Naive(const std::string& text, const std::string& needle) {
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
    std::vector<quire::RangeHit> hits;
    int64_t line = 1;
    for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
        if (i > 0 && (text[i - 1] == '\n' || (text[i - 1] == '\r' && text[i] != '\n'))) ++line;
        size_t k = 0;
        while (k < needle.size() && fold(text[i + k]) == fold(needle[k])) ++k;
        if (k == needle.size()) hits.push_back({int64_t(i), line});
    }
    return hits;
}

// Every hit of FindFoldedUtf8 stepped from character to character, against a plain comparison of
// folded characters at every character start.
void CheckUtf8(const std::string& text, const std::string& needle) {
    std::vector<char32_t> pattern;
    char32_t code = 0;
    for (size_t at = 0; at < needle.size();) {
        const int length = quire::DecodeUtf8At(needle, at, &code);
        if (length == 0) {  // a needle that is not UTF-8 finds nothing
            int64_t found = 0;
            if (quire::FindFoldedUtf8(text, needle, 0, &found) >= 0) std::abort();
            return;
        }
        pattern.push_back(quire::SimpleCaseFold(code));
        at += size_t(length);
    }
    std::vector<std::pair<int64_t, int64_t>> expected;  // offset, length
    for (size_t i = 0; i < text.size();) {
        size_t at = i, k = 0;
        while (k < pattern.size() && at < text.size()) {
            const int length = quire::DecodeUtf8At(text, at, &code);
            if (length == 0 || quire::SimpleCaseFold(code) != pattern[k]) break;
            at += size_t(length);
            ++k;
        }
        if (k == pattern.size()) expected.push_back({int64_t(i), int64_t(at - i)});
        const int length = quire::DecodeUtf8At(text, i, &code);
        i += length == 0 ? 1 : size_t(length);
    }
    std::vector<std::pair<int64_t, int64_t>> found;
    for (size_t from = 0;;) {
        int64_t length = 0;
        const int64_t hit = quire::FindFoldedUtf8(text, needle, from, &length);
        if (hit < 0) break;
        found.push_back({hit, length});
        const int step = quire::DecodeUtf8At(text, size_t(hit), &code);
        from = size_t(hit) + (step == 0 ? 1 : size_t(step));
    }
    if (found != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const size_t m = 1 + data[0] % 16;
    if (size < 3 + m) return 0;
    const std::string needle(reinterpret_cast<const char*>(data + 1), m);
    const std::string file(reinterpret_cast<const char*>(data + 3 + m), size - 3 - m);
    CheckUtf8(file, needle);
    const int64_t start = file.empty() ? 0 : data[1 + m] % (file.size() + 1);
    const int64_t end = int64_t(data[2 + m]) * int64_t(file.size() + 8) / 255;  // past the end too

    static int fd = ::memfd_create("find-fuzz", 0);
    if (fd < 0) std::abort();
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, file.data(), file.size(), 0) != ssize_t(file.size()))
        std::abort();

    quire::RangeSearch search(fd, needle);
    std::vector<quire::RangeHit> hits;
    if (!search
             .Search(start, end,
                     [&](const quire::RangeHit& hit) {
                         hits.push_back(hit);
                         return true;
                     })
             .ok()) {
        std::abort();
    }
    const int64_t stop = std::min<int64_t>(end, int64_t(file.size()));
    const std::string text = stop > start ? file.substr(size_t(start), size_t(stop - start)) : "";
    const std::vector<quire::RangeHit> expected = Naive(text, needle);
    if (hits.size() != expected.size()) std::abort();
    for (size_t i = 0; i < hits.size(); ++i) {
        if (hits[i].offset != expected[i].offset || hits[i].line != expected[i].line) std::abort();
    }
    return 0;
}
