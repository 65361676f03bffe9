// `quire find` against grep, in the same run: a book whose one chapter is 64 MiB of prose with
// its only hit at the end, searched by the built quire program, and `grep -F -i -b -o -m1`
// over the same chapter bytes in a file, in the C locale and in the caller's. Both are whole
// processes that read their file, so the times compare like with like. Peak memory (maximum
// resident set, from /usr/bin/time) for chapters of 8 and 64 MiB shows that it does not grow with
// the book.
//
// Run: build-bench/bin/tool_find_bench [--runs N]   (quire is taken from beside this program)
//      build-bench/bin/tool_find_bench --write DIR TEXT   writes only DIR/book and
//      DIR/chapter.txt, a 64 MiB chapter ending in TEXT, for bench/find_vs_grep.py
//
// Its times are wall-clock medians of runs of one program after another (all of grep's, then
// all of quire's), so load that comes and goes between them moves the ratio; for figures to
// act on, use bench/find_vs_grep.py (runs interleaved, processor time beside wall time).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "container/BookWriter.h"

namespace {

using namespace quire;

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

// A book of one chapter of `size` bytes of prose ending in needle, written by the real writer,
// and the chapter's bytes alone in textPath, for grep.
bool WriteBookAndChapter(size_t size, const std::string& needle, const std::string& bookPath,
                         const std::string& textPath) {
    BookSource book;
    book.windowColour = "navy";
    book.textColour = "white";
    BookChapterSource chapter;
    chapter.title = "Long";
    chapter.text.bytes = Prose(size, needle);
    book.chapters = {chapter};
    if (!WriteBook("", book, bookPath).ok()) return false;
    FILE* f = std::fopen(textPath.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(chapter.text.bytes.data(), 1, chapter.text.bytes.size(), f) ==
                         chapter.text.bytes.size();
    return std::fclose(f) == 0 && written;
}

struct Outcome {
    std::string out;
};

// Runs argv with stdout captured and returns its output.
Outcome RunProcess(const std::vector<std::string>& args) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) std::exit(1);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeEnds[1], 1);
        ::close(pipeEnds[0]);
        std::vector<char*> argv;
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    Outcome outcome;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        outcome.out.append(buffer, size_t(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return outcome;
}

std::string SelfDirectory() {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string self(buffer, size_t(n > 0 ? n : 0));
    return self.substr(0, self.rfind('/'));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
        const std::string dir = argv[2];
        return WriteBookAndChapter(size_t(64) << 20, argv[3], dir + "/book", dir + "/chapter.txt")
                   ? 0
                   : 1;
    }
    int runs = 9;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    }
    const std::string quire = SelfDirectory() + "/quire";
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/quire-find-bench-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) return 1;
    const std::string needle = "gull rock light";

    long peaks[2] = {0, 0};
    const size_t sizes[2] = {size_t(8) << 20, size_t(64) << 20};
    for (int k = 0; k < 2; ++k) {
        const std::string bookPath = dir + "/book";
        const std::string textPath = dir + "/chapter.txt";
        // The bytes are let go before any child is forked: a child's peak resident set
        // counts what it shared with this process before its exec.
        if (!WriteBookAndChapter(sizes[k], "Gull Rock Light", bookPath, textPath)) return 1;
        const std::vector<std::string> findArgs = {quire, "find", bookPath, needle, "-m", "1"};
        const std::vector<std::string> grepArgs = {"grep", "-F", "-i",   "-b",    "-o",
                                                   "-m1",  "--", needle, textPath};
        Outcome found = RunProcess(findArgs);
        Outcome grep = RunProcess(grepArgs);
        // The peak is taken by GNU time, whose child is forked from time's own small image:
        // a child forked from this process would count this process's pages as its own.
        const std::string peakPath = dir + "/peak";
        std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", peakPath};
        timed.insert(timed.end(), findArgs.begin(), findArgs.end());
        RunProcess(timed);
        if (FILE* peak = std::fopen(peakPath.c_str(), "r")) {
            if (std::fscanf(peak, "%ld", &peaks[k]) != 1) peaks[k] = -1;
            std::fclose(peak);
        }
        std::printf("%zu MiB chapter: quire: %sgrep: %s", sizes[k] >> 20, found.out.c_str(),
                    grep.out.c_str());
        if (k == 1) {
            // grep folds case fastest in the C locale (bytes, as quire's matching is); in a
            // UTF-8 locale it is slower. The goal is set against the faster one.
            std::vector<std::string> grepC = {"env", "LC_ALL=C"};
            grepC.insert(grepC.end(), grepArgs.begin(), grepArgs.end());
            const double grepMs = bench::MedianMs(runs, [&] { RunProcess(grepC); });
            const double grepLocaleMs = bench::MedianMs(runs, [&] { RunProcess(grepArgs); });
            const double findMs = bench::MedianMs(runs, [&] { RunProcess(findArgs); });
            bench::Report("quire find, 64 MiB chapter, hit at the end", findMs,
                          "LC_ALL=C grep -F -i -b -o -m1", grepMs, 1.2);
            bench::Report("quire find, 64 MiB chapter, hit at the end", findMs,
                          "grep -F -i -b -o -m1 (this locale)", grepLocaleMs, 1.2);
        }
    }
    std::printf(
        "peak resident set of quire find: %ld KiB (8 MiB chapter), %ld KiB (64 MiB "
        "chapter): ratio %.2f (goal: flat, 1.00)\n",
        peaks[0], peaks[1], double(peaks[1]) / double(peaks[0]));
    std::filesystem::remove_all(dir);
    return 0;
}
