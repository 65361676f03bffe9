#include "QuireTestSupport.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace quire::test {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

namespace {

uint32_t TrailerLength(const std::string& bytes) {
    size_t n = bytes.size();
    return uint8_t(bytes[n - 8]) | uint32_t(uint8_t(bytes[n - 7])) << 8 |
           uint32_t(uint8_t(bytes[n - 6])) << 16 | uint32_t(uint8_t(bytes[n - 5])) << 24;
}

}  // namespace

std::vector<std::string> ContentsLines(const fs::path& book) {
    std::string bytes = ReadFile(book);
    uint32_t length = TrailerLength(bytes);
    std::string block = bytes.substr(bytes.size() - 8 - length, length);
    std::vector<std::string> lines;
    for (size_t at = 0; at < block.size();) {
        size_t end = block.find("\r\n", at);
        if (end == std::string::npos) end = block.size();
        lines.push_back(block.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

void ReplaceContents(const fs::path& book, const std::string& block) {
    std::string bytes = ReadFile(book);
    uint32_t oldLength = TrailerLength(bytes);
    bytes.resize(bytes.size() - 8 - oldLength);
    bytes += block;
    uint32_t length = uint32_t(block.size());
    for (int k = 0; k < 4; ++k) bytes += char((length >> (8 * k)) & 0xFF);
    bytes += "jjjj";
    WriteFile(book, bytes);
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
    std::string block;
    for (const std::string& line : lines) block += line + "\r\n";
    return block;
}

void QuireTest::SetUp() {
    char pattern[] = "/tmp/quire-tool-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    reader_ = dir_ / "reader";
    WriteFile(reader_, PatternBytes(4096, 99));
}

void QuireTest::TearDown() { fs::remove_all(dir_); }

ToolRun QuireTest::Quire(const std::vector<std::string>& args) const {
    return Run(std::string(QUIRE_BIN_DIR) + "/quire", args);
}

ToolRun QuireTest::Run(const std::string& program, const std::vector<std::string>& args,
                       int timeoutSeconds) const {
    fs::path outPath = dir_ / ".quire-stdout";
    fs::path errPath = dir_ / ".quire-stderr";
    pid_t pid = ::fork();
    if (pid == 0) {
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::chdir(dir_.c_str()) != 0) ::_exit(127);
        ::dup2(out, 1);
        ::dup2(err, 2);
#if !defined(__SANITIZE_ADDRESS__)
        struct rlimit data {
            rlim_t(1) << 30, rlim_t(1) << 30
        };
        ::setrlimit(RLIMIT_DATA, &data);
#endif
        std::vector<char*> argv;
        std::string name = program;
        argv.push_back(name.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ToolRun run;
    int status = 0;
    bool ended = false;
    for (int waited = 0; pid > 0 && waited < timeoutSeconds * 100; ++waited) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        ::usleep(10000);
    }
    if (!ended && pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << program << " still ran after " << timeoutSeconds << " s";
    } else if (ended && WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return run;
}

BookSource QuireTest::SampleBook() const {
    BookSource book;
    book.title = "Caf\xE9 \x93Lighthouse\x94";  // Café “Lighthouse” in Windows-1252
    book.subtitle = "Three chapters";
    book.windowColour = "navy";
    book.textColour = "white";
    book.background = {"COVER.BMP", "", 0, -1, "BM" + PatternBytes(500, 1)};
    book.music = {"C:\\SOUNDS\\THEME.MID", "", 0, -1, "MThd" + PatternBytes(300, 2)};
    book.allowCopy = true;
    book.allowPrint = false;
    book.showInstruction = true;
    BookChapterSource one;
    one.title = "The Keeper";
    one.sourcePath = "C:\\BOOK\\KEEPER.TXT";
    one.text.bytes = "The keeper climbs the stairs.\r\nHe finds the lamp.\r\n";
    one.picture = {"KEEPER.BMP", "", 0, -1, "BM" + PatternBytes(2000, 3)};
    one.sound = {"C:\\SOUNDS\\BELL.WAV", "", 0, -1, "RIFF" + PatternBytes(700, 4)};
    BookChapterSource two;
    two.title = "Na\xEFve storm";
    two.sourcePath = "C:\\BOOK\\STORM.TXT";
    two.text.bytes = "A storm. Fin\xE9 \xC9T\xC9.\r\nFIND find Find\r\n";
    two.picture = {"KEEPER.BMP", "", 0, -1, "BM" + PatternBytes(100, 5)};  // same name again
    BookChapterSource three;
    three.title = "Empty";
    three.sourcePath = "EMPTY.TXT";
    book.chapters = {one, two, three};
    return book;
}

}  // namespace quire::test
