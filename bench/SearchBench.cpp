// Chapter search against grep, in the same run: FindAsciiFold over 64 MiB of prose whose only
// hit is at the end, against `grep -F -i -b -o -m1` over the same bytes in a file. Two figures:
// the search alone over bytes in memory, and reading the file plus the search (grep reads the
// file too). A third line shows text made to defeat the fast scan (every offset a candidate).
// Last, a Unicode book's find (FindFoldedUtf8) over 64 MiB of Cyrillic prose against grep in a
// UTF-8 locale, both folding case.
//
// Run: build-bench/bin/search_bench [--runs N]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchTiming.h"
#include "container/ChapterSearch.h"
#include "tools/UnicodeCaseFolding.h"

namespace {

using namespace quire;

constexpr size_t kTextSize = 64 << 20;

std::string Prose(size_t size, const std::string& needle) {
    const std::string paragraph =
        "The keeper climbed the hundred and twelve steps of the tower, counting them aloud, and "
        "at the top he trimmed the wicks and polished the great lens until it shone.\r\n";
    std::string text;
    text.reserve(size);
    while (text.size() < size) text += paragraph;
    text.resize(size - needle.size() - 2);
    return text + needle + "\r\n";
}

void WriteAll(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string ReadAll(const std::string& path) {
    std::string bytes(std::filesystem::file_size(path), '\0');
    int fd = ::open(path.c_str(), O_RDONLY);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got <= 0) break;
        done += size_t(got);
    }
    ::close(fd);
    return bytes;
}

// grep's answer (the byte offset it prints), run as a process.
long long Grep(const std::string& needle, const std::string& path) {
    std::string command = "grep -F -i -b -o -m1 -- '" + needle + "' '" + path + "'";
    FILE* out = ::popen(command.c_str(), "r");
    long long offset = -1;
    if (std::fscanf(out, "%lld:", &offset) != 1) offset = -1;
    ::pclose(out);
    return offset;
}

void Compare(const char* what, const std::string& text, const std::string& needle, int runs,
             const std::string& dir) {
    const std::string path = dir + "/chapter.$$$";
    WriteAll(path, text);
    int64_t found = FindAsciiFold(text, needle, 0);
    long long grepFound = Grep(needle, path);
    std::printf("%s: hit at %lld (grep %lld)%s\n", what, (long long)found, grepFound,
                found == grepFound ? "" : "  DIFFERENT");
    const double grep = bench::MedianMs(runs, [&] { Grep(needle, path); });
    const double memory = bench::MedianMs(runs, [&] { found = FindAsciiFold(text, needle, 0); });
    const double withRead = bench::MedianMs(runs, [&] {
        std::string bytes = ReadAll(path);
        found = FindAsciiFold(bytes, needle, 0);
    });
    bench::Report(std::string("  search in memory"), memory, "grep -F -i -b -o -m1", grep, 1.5);
    bench::Report(std::string("  read file + search"), withRead, "grep -F -i -b -o -m1", grep, 1.5);
}

// A Unicode book's find over UTF-8 against grep in a UTF-8 locale.
void CompareUtf8(const std::string& dir, int runs) {
    const std::string paragraph =
        "\xD0\xA1\xD1\x82\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB6 \xD0\xBF\xD0\xBE\xD0\xB4"
        "\xD0\xBD\xD1\x8F\xD0\xBB\xD1\x81\xD1\x8F \xD0\xBD\xD0\xB0 \xD0\xB1\xD0\xB0"
        "\xD1\x88\xD0\xBD\xD1\x8E \xD0\xB8 \xD0\xB7\xD0\xB0\xD0\xB6\xD1\x91\xD0\xB3 "
        "\xD0\xBE\xD0\xB3\xD0\xBE\xD0\xBD\xD1\x8C.\r\n";  // Сторож поднялся на башню и зажёг огонь.
    const std::string hit = "\xD0\x9C\xD0\x90\xD0\xAF\xD0\x9A";     // МАЯК
    const std::string needle = "\xD0\xBC\xD0\xB0\xD1\x8F\xD0\xBA";  // маяк
    std::string text;
    text.reserve(kTextSize);
    while (text.size() + paragraph.size() + hit.size() + 2 < kTextSize) text += paragraph;
    text += hit + "\r\n";
    const std::string path = dir + "/unicode.$$$";
    WriteAll(path, text);
    int64_t length = 0;
    int64_t found = FindFoldedUtf8(text, needle, 0, &length);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    const long long grepFound = Grep(needle, path);
    std::printf("64 MiB of Cyrillic, one hit at the end: hit at %lld (grep %lld)%s\n",
                (long long)found, grepFound, found == grepFound ? "" : "  DIFFERENT");
    const double grep = bench::MedianMs(runs, [&] { Grep(needle, path); });
    const double memory =
        bench::MedianMs(runs, [&] { found = FindFoldedUtf8(text, needle, 0, &length); });
    bench::Report(std::string("  search in memory"), memory, "grep -F -i -b -o -m1 (UTF-8)", grep,
                  1.2);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 9;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/quire-search-bench-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) return 1;

    Compare("64 MiB prose, one hit at the end", Prose(kTextSize, "Gull Rock Light"),
            "gull rock light", runs, dir);
    // Every offset matches the first and last bytes of the needle; only its middle differs.
    std::string needle = std::string(30, 'a') + "b" + std::string(30, 'a');
    std::string repetitive(kTextSize, 'A');
    repetitive.replace(kTextSize - needle.size(), needle.size(), needle);
    Compare("64 MiB of one letter, needle with one odd byte", repetitive, needle, runs, dir);

    CompareUtf8(dir, runs);

    std::filesystem::remove_all(dir);
    return 0;
}
