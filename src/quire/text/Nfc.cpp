#include "quire/text/Nfc.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/Utf8.h"

namespace quire {

namespace {

struct CombiningClassRun {
    char32_t first;
    char32_t last;
    uint8_t combiningClass;
};

struct Decomposition {
    char32_t codePoint;
    char32_t first;
    char32_t second;  // 0 for a singleton
};

struct Composition {
    char32_t first;
    char32_t second;
    char32_t composed;
};

#include "quire/text/NfcTables.inc"

// Hangul syllables are composed of a leading consonant, a vowel and an optional trailing
// consonant by arithmetic rather than by table.
constexpr char32_t kSyllableBase = 0xAC00;
constexpr char32_t kLeadBase = 0x1100;
constexpr char32_t kVowelBase = 0x1161;
constexpr char32_t kTrailBase = 0x11A7;  // one before the first trailing consonant
constexpr char32_t kLeadCount = 19;
constexpr char32_t kVowelCount = 21;
constexpr char32_t kTrailCount = 28;
constexpr char32_t kSyllablesPerLead = kVowelCount * kTrailCount;
constexpr char32_t kSyllableCount = kLeadCount * kSyllablesPerLead;

// No code point below this has a non-zero class, a decomposition, or composes with the one
// before it.
constexpr char32_t kFirstInteresting = 0xC0;

uint8_t CombiningClass(char32_t code) {
    if (code < 0x300) return 0;
    const auto* end = std::end(kCombiningClasses);
    const auto* run =
        std::upper_bound(std::begin(kCombiningClasses), end, code,
                         [](char32_t c, const CombiningClassRun& r) { return c < r.first; });
    if (run == std::begin(kCombiningClasses)) return 0;
    --run;
    return code <= run->last ? run->combiningClass : 0;
}

void Decompose(char32_t code, std::vector<char32_t>* out) {
    if (code < kFirstInteresting) {
        out->push_back(code);
        return;
    }
    if (code >= kSyllableBase && code < kSyllableBase + kSyllableCount) {
        const char32_t index = code - kSyllableBase;
        out->push_back(kLeadBase + index / kSyllablesPerLead);
        out->push_back(kVowelBase + (index % kSyllablesPerLead) / kTrailCount);
        if (index % kTrailCount != 0) out->push_back(kTrailBase + index % kTrailCount);
        return;
    }
    const auto* end = std::end(kDecompositions);
    const auto* found =
        std::lower_bound(std::begin(kDecompositions), end, code,
                         [](const Decomposition& d, char32_t c) { return d.codePoint < c; });
    if (found == end || found->codePoint != code) {
        out->push_back(code);
        return;
    }
    Decompose(found->first, out);
    if (found->second != 0) Decompose(found->second, out);
}

// The code point first and second compose to, or 0 when they compose to none.
char32_t Compose(char32_t first, char32_t second) {
    if (first >= kLeadBase && first < kLeadBase + kLeadCount && second >= kVowelBase &&
        second < kVowelBase + kVowelCount) {
        return kSyllableBase + (first - kLeadBase) * kSyllablesPerLead +
               (second - kVowelBase) * kTrailCount;
    }
    if (first >= kSyllableBase && first < kSyllableBase + kSyllableCount &&
        (first - kSyllableBase) % kTrailCount == 0 && second > kTrailBase &&
        second < kTrailBase + kTrailCount) {
        return first + (second - kTrailBase);
    }
    const auto* end = std::end(kCompositions);
    const auto* found =
        std::lower_bound(std::begin(kCompositions), end, std::pair(first, second),
                         [](const Composition& c, std::pair<char32_t, char32_t> key) {
                             return std::pair(c.first, c.second) < key;
                         });
    if (found == end || found->first != first || found->second != second) return 0;
    return found->composed;
}

// Normalises a stretch of decoded text into out. The stretch is cut before an ASCII character
// (or a stray byte) only: such a character is a starter that composes with nothing before it,
// so nothing on either side of the cut can reorder or compose across it.
class Segment {
public:
    void Add(char32_t code) { Decompose(code, &decomposed_); }

    void FlushTo(std::string* out) {
        if (decomposed_.empty()) return;
        std::vector<uint8_t> classes(decomposed_.size());
        for (size_t i = 0; i < decomposed_.size(); ++i) classes[i] = CombiningClass(decomposed_[i]);
        Order(classes);
        ComposeInto(classes, out);
        decomposed_.clear();
    }

private:
    // Each run of non-starters sorted by class, keeping the order of marks of one class.
    void Order(std::vector<uint8_t>& classes) {
        for (size_t start = 0; start < classes.size();) {
            if (classes[start] == 0) {
                ++start;
                continue;
            }
            size_t end = start;
            bool sorted = true;
            while (end < classes.size() && classes[end] != 0) {
                if (end > start && classes[end] < classes[end - 1]) sorted = false;
                ++end;
            }
            if (!sorted) {
                std::vector<std::pair<uint8_t, char32_t>> run;
                for (size_t i = start; i < end; ++i) run.emplace_back(classes[i], decomposed_[i]);
                std::stable_sort(run.begin(), run.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                for (size_t i = start; i < end; ++i) {
                    classes[i] = run[i - start].first;
                    decomposed_[i] = run[i - start].second;
                }
            }
            start = end;
        }
    }

    // A character joins the last starter when they compose and no character between them is
    // a starter or has a class at least its own (it would be blocked).
    void ComposeInto(const std::vector<uint8_t>& classes, std::string* out) {
        composed_.clear();
        size_t starter = SIZE_MAX;
        int lastClass = -1;  // of the last character kept after the starter; -1 for none
        for (size_t i = 0; i < decomposed_.size(); ++i) {
            const char32_t code = decomposed_[i];
            const int cc = classes[i];
            if (starter != SIZE_MAX && (lastClass == -1 || lastClass < cc)) {
                if (char32_t joined = quire::Compose(composed_[starter], code); joined != 0) {
                    composed_[starter] = joined;
                    continue;
                }
            }
            if (cc == 0) {
                starter = composed_.size();
                lastClass = -1;
            } else {
                lastClass = cc;
            }
            composed_.push_back(code);
        }
        for (char32_t code : composed_) AppendUtf8(*out, code);
    }

    std::vector<char32_t> decomposed_;
    std::vector<char32_t> composed_;
};

}  // namespace

std::string ToNfc(std::string_view utf8) {
    size_t firstNonAscii = 0;
    while (firstNonAscii < utf8.size() && uint8_t(utf8[firstNonAscii]) < 0x80) ++firstNonAscii;
    if (firstNonAscii == utf8.size()) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    // The last ASCII character before the first other one may compose with what follows.
    size_t at = firstNonAscii > 0 ? firstNonAscii - 1 : 0;
    out.append(utf8.substr(0, at));
    Segment segment;
    while (at < utf8.size()) {
        const char c = utf8[at];
        if (uint8_t(c) < 0x80) {
            segment.FlushTo(&out);
            // Copy the ASCII run but its last character, which may take a mark after it.
            size_t end = at + 1;
            while (end < utf8.size() && uint8_t(utf8[end]) < 0x80) ++end;
            out.append(utf8.substr(at, end - at - 1));
            segment.Add(char32_t(utf8[end - 1]));
            at = end;
            continue;
        }
        char32_t code = 0;
        const int length = DecodeUtf8At(utf8, at, &code);
        if (length == 0) {
            segment.FlushTo(&out);
            out += c;
            ++at;
            continue;
        }
        segment.Add(code);
        at += size_t(length);
    }
    segment.FlushTo(&out);
    return out;
}

}  // namespace quire
