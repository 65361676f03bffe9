// Range extraction against dd, in the same run: a large item (1 GiB unless --mib says
// otherwise) copied out of a book file into a NEW work file by ExtractRange, and the same
// bytes copied by `dd bs=8k` into a new file. Runs alternate between the two; medians are
// compared. Then the peak memory (maximum resident set) of one extraction in a fresh process,
// for items of 1 MiB, 64 MiB and the large size, to show it does not grow with the item.
//
// Run: build-bench/bin/extract_bench [--mib N] [--runs N] [--dir DIR]
// The book file and the copies go to a private directory under DIR ($TMPDIR or /tmp), removed
// at the end; it needs twice the item size of free space.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "container/RangeExtraction.h"
#include "runtime/FileContext.h"
#include "runtime/UntypedFile.h"

extern char** environ;

namespace {

using namespace quire;

// The item starts at an odd offset, as items behind a program image do.
constexpr int64_t kItemStart = 123457;

struct ChildResult {
    double ms = 0;
    int status = -1;
};

// Runs argv as a child process and waits for it; its wall time.
ChildResult RunChild(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ChildResult result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.status = status;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return result;
}

void WriteBookFile(const std::string& path, int64_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::vector<char> block(1 << 20);
    uint32_t seed = 1;
    for (char& c : block) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 23);
    }
    for (int64_t done = 0; done < size;) {
        size_t n = size_t(std::min<int64_t>(int64_t(block.size()), size - done));
        block[0] = char(done >> 20);  // no two blocks alike
        if (::write(fd, block.data(), n) != ssize_t(n)) {
            std::perror("write");
            std::exit(1);
        }
        done += int64_t(n);
    }
    ::close(fd);
}

bool SameBytes(const std::string& a, const std::string& b) {
    FILE* fa = std::fopen(a.c_str(), "rb");
    FILE* fb = std::fopen(b.c_str(), "rb");
    bool same = fa && fb;
    std::vector<char> ba(1 << 20), bb(1 << 20);
    while (same) {
        size_t na = std::fread(ba.data(), 1, ba.size(), fa);
        size_t nb = std::fread(bb.data(), 1, bb.size(), fb);
        same = na == nb && std::memcmp(ba.data(), bb.data(), na) == 0;
        if (na == 0) break;
    }
    if (fa) std::fclose(fa);
    if (fb) std::fclose(fb);
    return same;
}

// One extraction and nothing else, for the memory figure: extract_bench --once BOOK START END OUT
int ExtractOnce(char** argv) {
    FileContext context;
    UntypedFile book(context);
    book.Assign(argv[2]);
    book.Reset();
    ExtractRange(book, int32_t(std::atol(argv[3])), int32_t(std::atol(argv[4])), argv[5]);
    return context.TakePending() == kIoOk ? 0 : 1;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--once") == 0) return ExtractOnce(argv);

    int64_t mib = 1024;
    int runs = 5;
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--mib") == 0) mib = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--dir") == 0) base = argv[i + 1];
    }
    const int64_t itemSize = mib << 20;
    if (itemSize <= 0 || kItemStart + itemSize > INT32_MAX) {
        std::fprintf(stderr, "item size must fit the 32-bit offsets of a book\n");
        return 2;
    }
    std::string pattern = base + "/quire-extract-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror(pattern.c_str());
        return 1;
    }
    const std::string dir = pattern;
    const std::string bookPath = dir + "/book";
    const std::string ours = dir + "/chapter.$$$";
    const std::string theirs = dir + "/dd.out";
    const int32_t start = int32_t(kItemStart);
    const int32_t end = int32_t(kItemStart + itemSize);
    WriteBookFile(bookPath, kItemStart + itemSize + 4096);

    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const std::vector<std::string> dd = {"dd",
                                         "if=" + bookPath,
                                         "of=" + theirs,
                                         "bs=8k",
                                         "iflag=skip_bytes,count_bytes",
                                         "skip=" + std::to_string(start),
                                         "count=" + std::to_string(itemSize),
                                         "status=none"};

    FileContext context;
    UntypedFile book(context);
    book.Assign(bookPath);
    book.Reset();
    std::vector<double> extractMs, ddMs;
    for (int run = 0; run < runs; ++run) {
        // Both write a new file: an existing one would be truncated, which costs more.
        for (int turn = 0; turn < 2; ++turn) {
            const bool extractTurn = (turn == 0) == (run % 2 == 0);  // alternate who goes first
            if (extractTurn) {
                ::unlink(ours.c_str());
                const auto t0 = std::chrono::steady_clock::now();
                ExtractRange(book, start, end, ours);
                const auto t1 = std::chrono::steady_clock::now();
                extractMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            } else {
                ::unlink(theirs.c_str());
                ddMs.push_back(RunChild(dd).ms);
            }
        }
    }
    const bool same = SameBytes(ours, theirs) && context.TakePending() == kIoOk;
    std::printf("item of %lld MiB at offset %lld, %d runs each, medians; copies equal: %s\n",
                (long long)mib, (long long)kItemStart, runs, same ? "yes" : "NO");
    bench::Report("ExtractRange to a new work file", Median(extractMs), "dd bs=8k to a new file",
                  Median(ddMs), 1.3);

    // Peak memory of one extraction in a fresh process, through /usr/bin/time: a process
    // started straight from this one would inherit this one's peak in its own figure.
    const std::string rssFile = dir + "/rss";
    auto peakKiB = [&](std::vector<std::string> command) {
        command.insert(command.begin(), {"/usr/bin/time", "-f", "%M", "-o", rssFile});
        RunChild(command);
        long kib = -1;
        if (FILE* f = std::fopen(rssFile.c_str(), "r")) {
            if (std::fscanf(f, "%ld", &kib) != 1) kib = -1;
            std::fclose(f);
        }
        return kib;
    };
    std::printf("peak memory (max RSS) of one extraction in its own process:\n");
    for (int64_t itemMiB : {int64_t(1), int64_t(64), mib}) {
        ::unlink(ours.c_str());
        const int64_t itemEnd = start + std::min(itemMiB, mib) * (1 << 20);
        long kib = peakKiB(
            {self, "--once", bookPath, std::to_string(start), std::to_string(itemEnd), ours});
        std::printf("  %5lld MiB item: %6ld KiB\n", (long long)std::min(itemMiB, mib), kib);
    }
    ::unlink(theirs.c_str());
    std::printf("  dd bs=8k over the %lld MiB item: %ld KiB\n", (long long)mib, peakKiB(dd));

    std::filesystem::remove_all(dir);
    return same ? 0 : 1;
}
