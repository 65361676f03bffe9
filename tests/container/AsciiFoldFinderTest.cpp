// The prepared search against a byte-by-byte reference, on the wide (AVX2, where the machine
// has it) and the baseline (SSE2) vector paths alike: needles shorter and longer than a vector,
// hits and near misses at every distance from a text's end, and texts that send it to its
// linear fallback.
#include "container/AsciiFoldFinder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "NaiveFoldFind.h"

#include "runtime/CpuFeatures.h"

namespace quire {
namespace {

using test::NaiveFind;

// Every hit from every start, the way `quire find` steps through a block.
void ExpectAllHitsAgree(const std::string& hay, const std::string& needle) {
    const AsciiFoldFinder finder(needle);
    for (size_t from = 0; from <= hay.size() + 1;) {
        const int64_t want = NaiveFind(hay, needle, from);
        ASSERT_EQ(finder.Find(hay, from), want)
            << "needle \"" << needle << "\" (" << needle.size() << " bytes) from " << from << " in "
            << hay.size() << " bytes";
        if (want < 0) break;
        from = size_t(want) + 1;
    }
}

class AsciiFoldFinderPaths : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { LimitCpuToBaseline(GetParam()); }
    void TearDown() override { LimitCpuToBaseline(false); }
};

TEST_P(AsciiFoldFinderPaths, AgreesWithTheReference) {
    std::mt19937 random(2024);
    // Small alphabets make candidates, near hits and overlaps common; the last one has bytes
    // beside the letters ('@', '[', '`', '{') and accented letters, which must not fold.
    const std::string alphabets[] = {"aAbB", "eE t", "aA@[`{\xE9\xC9\r\n"};
    for (int round = 0; round < 600; ++round) {
        const std::string& alphabet = alphabets[round % 3];
        std::string hay(random() % 400, ' ');
        for (char& c : hay) c = alphabet[random() % alphabet.size()];
        std::string needle;
        const size_t length = 1 + random() % 100;  // across the 16- and 32-byte widths
        if (hay.size() >= length && random() % 3 != 0) {
            // A piece of the text, its case changed here and there, and now and then one byte
            // changed so that only a near hit remains.
            needle = hay.substr(random() % (hay.size() - length + 1), length);
            for (char& c : needle) {
                if (random() % 2 && c >= 'a' && c <= 'z') c = char(c - 32);
            }
            if (random() % 4 == 0) needle[random() % length] = 'b';
        } else {
            needle.resize(length);
            for (char& c : needle) c = alphabet[random() % alphabet.size()];
        }
        ExpectAllHitsAgree(hay, needle);
        if (HasFatalFailure()) return;
    }
}

TEST_P(AsciiFoldFinderPaths, HitsAtEveryDistanceFromTheEnd) {
    for (size_t length : {size_t(1), size_t(2), size_t(15), size_t(16), size_t(17), size_t(31),
                          size_t(32), size_t(33), size_t(64), size_t(70)}) {
        std::string needle(length, 'q');
        needle.front() = 'Z';
        needle.back() = 'k';
        for (size_t tail = 0; tail < 80; ++tail) {
            std::string hay =
                std::string(100, 'q') + "z" + needle.substr(1) + std::string(tail, 'Q');
            ExpectAllHitsAgree(hay, needle);
            hay[100 + length - 1] = 'x';  // the last byte differs: a near hit only
            ExpectAllHitsAgree(hay, needle);
            if (HasFatalFailure()) return;
        }
    }
}

// Candidates at nearly every start, so the check budget runs out and the linear search takes
// over part way through the text.
TEST_P(AsciiFoldFinderPaths, RepetitiveTextHandsOverAndStaysCorrect) {
    std::mt19937 random(5);
    for (int round = 0; round < 30; ++round) {
        std::string hay(30000 + random() % 5000, 'a');
        for (char& c : hay) c = random() % 500 == 0 ? 'b' : (random() % 2 ? 'A' : 'a');
        std::string needle(1 + random() % 70, 'a');
        needle[random() % needle.size()] = 'B';
        ExpectAllHitsAgree(hay, needle);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, AsciiFoldFinderPaths, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? std::string("Baseline") : std::string("Widest");
                         });

}  // namespace
}  // namespace quire
