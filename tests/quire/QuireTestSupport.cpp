/*
 * Helpers for tests that run the quire tool and inspect what it leaves. A book file ends in a
 * contents block and an 8-byte trailer whose first four bytes hold the block's length,
 * little-endian; ContentsLines and ReplaceContents read and rewrite that block. BitmapFile,
 * WaveFile and MidiFile build small media files byte by byte for SampleBook. Run and StartQuire
 * fork and exec the tool in a test directory, with output redirected and resource limits set.
 * QuireTest::SetUp must create dir_ before Quire or Run is called, and TearDown removes it.
 */
#include "QuireTestSupport.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

namespace quire::test {

// A file that cannot be opened yields an empty string, since the iterators then read nothing.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // Missing parent directories are created first; trunc replaces any earlier content.
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

namespace {

// Bytes 0x10 0x00 0x00 0x00 at 8 to 5 from the end give 16.
uint32_t TrailerLength(const std::string& bytes) {
    size_t n = bytes.size();
    return uint8_t(bytes[n - 8]) | uint32_t(uint8_t(bytes[n - 7])) << 8 |
           uint32_t(uint8_t(bytes[n - 6])) << 16 | uint32_t(uint8_t(bytes[n - 5])) << 24;
}

}  // namespace

std::vector<std::string> ContentsLines(const fs::path& book) {
    std::string bytes = ReadFile(book);
    uint32_t length = TrailerLength(bytes);
    // The block ends just before the trailer: in a 100-byte file with length 16 it is bytes 76 to
    // 91.
    std::string block = bytes.substr(bytes.size() - 8 - length, length);
    std::vector<std::string> lines;
    // Splits on CRLF; a last line without CRLF is still kept, and a block ending in CRLF gives no
    // empty last line, because at then equals the size.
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
    // Cutting off the old block and trailer lets the new block have any length.
    bytes.resize(bytes.size() - 8 - oldLength);
    bytes += block;
    uint32_t length = uint32_t(block.size());
    // Little-endian, so TrailerLength reads the new length back.
    for (int k = 0; k < 4; ++k) bytes += char((length >> (8 * k)) & 0xFF);
    bytes += "jjjj";
    WriteFile(book, bytes);
}

// Every line, the last included, ends in CRLF, so ContentsLines splits the result back into the
// same lines.
std::string JoinCrLf(const std::vector<std::string>& lines) {
    std::string block;
    for (const std::string& line : lines) block += line + "\r\n";
    return block;
}

namespace {

// Appends the low count bytes of value, least significant first.
void PutLe(std::string& bytes, uint32_t value, int count) {
    for (int k = 0; k < count; ++k) bytes += char((value >> (8 * k)) & 0xFF);
}

// Same bytes most significant first, as the MIDI header fields below need.
void PutBe(std::string& bytes, uint32_t value, int count) {
    for (int k = count - 1; k >= 0; --k) bytes += char((value >> (8 * k)) & 0xFF);
}

}  // namespace

std::string BitmapFile(int width, int height) {
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded to 16; width 12
    // gives 36, already aligned.
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * uint32_t(height);
    std::string bytes = "BM";
    // The total is the 54 header bytes (14 file header plus 40 info header) plus the pixel data.
    PutLe(bytes, 54 + pixelBytes, 4);
    PutLe(bytes, 0, 4);   // reserved
    PutLe(bytes, 54, 4);  // pixel data offset
    PutLe(bytes, 40, 4);  // info header size
    PutLe(bytes, uint32_t(width), 4);
    PutLe(bytes, uint32_t(height), 4);
    PutLe(bytes, 1, 2);   // planes
    PutLe(bytes, 24, 2);  // bits per pixel
    PutLe(bytes, 0, 4);   // no compression
    PutLe(bytes, pixelBytes, 4);
    PutLe(bytes, 2835, 4);  // 72 dots per inch, in dots per metre
    PutLe(bytes, 2835, 4);
    PutLe(bytes, 0, 4);
    PutLe(bytes, 0, 4);
    for (int y = 0; y < height; ++y) {
        std::string row;
        // Each pixel's three bytes come from x and y and wrap modulo 256 through char.
        for (int x = 0; x < width; ++x) row += {char(x * 7), char(y * 11), char(x + y)};
        row.resize(rowBytes, '\0');
        bytes += row;
    }
    return bytes;
}

std::string WaveFile(int samples) {
    std::string bytes = "RIFF";
    // The RIFF size counts everything after its first 8 bytes: 36 header bytes plus one byte per
    // 8-bit mono sample, so 700 samples give 736.
    PutLe(bytes, 36 + uint32_t(samples), 4);
    bytes += "WAVEfmt ";
    PutLe(bytes, 16, 4);
    PutLe(bytes, 1, 2);     // PCM
    PutLe(bytes, 1, 2);     // mono
    PutLe(bytes, 8000, 4);  // samples per second
    PutLe(bytes, 8000, 4);  // bytes per second
    PutLe(bytes, 1, 2);     // block alignment
    PutLe(bytes, 8, 2);     // bits per sample
    bytes += "data";
    PutLe(bytes, uint32_t(samples), 4);
    // A square wave about the midpoint 128: 8 samples at 168, then 8 at 88, a 16-sample period, or
    // 500 Hz at 8000 samples per second.
    for (int i = 0; i < samples; ++i) bytes += char(128 + ((i / 8) % 2 ? 40 : -40));
    return bytes;
}

std::string MidiFile() {
    // One track: middle C on, a quarter note later off, end of track.
    const std::string events("\x00\x90\x3C\x40\x60\x80\x3C\x40\x00\xFF\x2F\x00", 12);
    std::string bytes = "MThd";
    PutBe(bytes, 6, 4);
    PutBe(bytes, 0, 2);   // format 0
    PutBe(bytes, 1, 2);   // one track
    PutBe(bytes, 96, 2);  // ticks per quarter note
    bytes += "MTrk";
    // The track length counts only the event bytes that follow.
    PutBe(bytes, uint32_t(events.size()), 4);
    return bytes + events;
}

// Leaves the tool running and hands back its stdout as the read end of a pipe, so a test can read
// while the child works and collect its end with EndingSignal; stderr goes to a file in dir.
QuireChild StartQuire(const fs::path& dir, const std::vector<std::string>& args,
                      rlim_t fileSizeLimit) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    QuireChild child;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::dup2(pipeEnds[1], 1);
        ::close(pipeEnds[0]);
        int err = ::open((dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        // Exit code 127 marks a child that could not start the tool.
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        // Ignored signals stay ignored across exec, so each is reset to its default; SIGXFSZ then
        // ends a tool that writes past the size limit.
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) ::signal(signal, SIG_DFL);
        struct rlimit size {
            fileSizeLimit, fileSizeLimit
        };
        ::setrlimit(RLIMIT_FSIZE, &size);
        std::string program = std::string(QUIRE_BIN_DIR) + "/quire";
        std::vector<char*> argv = {program.data()};
        // execv needs mutable char pointers, so args is copied, and the copies outlive the call.
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The caller owns this descriptor and must close it.
    child.output = pipeEnds[0];
    return child;
}

// Polls every 10 ms, 3000 times; returns the ending signal, 0 for a normal exit, or -1 after
// killing a child still running at 30 s.
int EndingSignal(pid_t pid) {
    int status = 0;
    for (int waited = 0; waited < 3000; ++waited) {  // 30 s
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ADD_FAILURE() << "quire did not end";
    return -1;
}

// Paths under dir, relative and sorted, so a test can compare what a run left with a fixed list.
std::vector<std::string> Left(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        names.push_back(entry.path().lexically_relative(dir).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool ProcessRuns(pid_t pid) {
    // The state is the field after the command's name in parentheses, which may hold anything.
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The last ')' is taken, so a command name holding ')' or spaces cannot shift the state field;
    // Z (zombie) and X (dead) count as not running.
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' &&
           stat[close + 2] != 'X';
}

bool PictureToolBuilt() { return fs::exists(fs::path(QUIRE_BIN_DIR) / "quire-picture"); }

void QuireTest::SetUp() {
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/quire-tool-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    reader_ = dir_ / "reader";
    // 4096 bytes from PatternBytes(4096, 99), which tests pass to WriteBook as reader_.
    WriteFile(reader_, PatternBytes(4096, 99));
}

void QuireTest::TearDown() { fs::remove_all(dir_); }

ToolRun QuireTest::Quire(const std::vector<std::string>& args) const {
    return Run(std::string(QUIRE_BIN_DIR) + "/quire", args);
}

// Runs program to its end in dir_, collecting stdout and stderr through files rather than pipes,
// so a tool that writes a lot cannot stall on a full pipe. exitCode and peakKiB are set only after
// a normal exit.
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
        // Caps the data segment at 1 << 30 bytes, 1 GiB; left out in builds with AddressSanitizer.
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
    struct rusage usage {};
    // pid > 0 skips the wait when fork failed; at one poll per 10 ms, a 10 s limit allows 1000
    // polls.
    for (int waited = 0; pid > 0 && waited < timeoutSeconds * 100; ++waited) {
        // wait4 also fills usage, whose ru_maxrss Linux reports in KiB.
        if (::wait4(pid, &status, WNOHANG, &usage) == pid) {
            ended = true;
            break;
        }
        ::usleep(10000);
    }
    // A child still running at the limit is killed and reaped before its output files are read.
    if (!ended && pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << program << " still ran after " << timeoutSeconds << " s";
    } else if (ended && WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
        run.peakKiB = usage.ru_maxrss;
    }
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    // Removing the files keeps them out of what a test finds left in dir_.
    fs::remove(outPath);
    fs::remove(errPath);
    return run;
}

// Holds what the find tests rely on: Windows-1252 bytes in title and text, one word in three
// cases, two pictures of the same name, and a third chapter with no text or media.
BookSource QuireTest::SampleBook() const {
    BookSource book;
    book.title = "Caf\xE9 \x93Lighthouse\x94";  // Café “Lighthouse” in Windows-1252
    book.subtitle = "Three chapters";
    book.windowColour = "navy";
    book.textColour = "white";
    book.background = {"COVER.BMP", "", 0, -1, BitmapFile(12, 9)};
    book.music = {"C:\\SOUNDS\\THEME.MID", "", 0, -1, MidiFile()};
    book.allowCopy = true;
    book.allowPrint = false;
    book.showInstruction = true;
    BookChapterSource one;
    one.title = "The Keeper";
    one.sourcePath = "C:\\BOOK\\KEEPER.TXT";
    one.text.bytes = "The keeper climbs the stairs.\r\nHe finds the lamp.\r\n";
    one.picture = {"KEEPER.BMP", "", 0, -1, BitmapFile(30, 20)};
    one.sound = {"C:\\SOUNDS\\BELL.WAV", "", 0, -1, WaveFile(700)};
    BookChapterSource two;
    two.title = "Na\xEFve storm";
    two.sourcePath = "C:\\BOOK\\STORM.TXT";
    two.text.bytes = "A storm. Fin\xE9 \xC9T\xC9.\r\nFIND find Find\r\n";
    two.picture = {"KEEPER.BMP", "", 0, -1, BitmapFile(5, 4)};  // same name again
    BookChapterSource three;
    three.title = "Empty";
    three.sourcePath = "EMPTY.TXT";
    book.chapters = {one, two, three};
    return book;
}

// epubcheck's verdict, or nothing when it is not installed. Debian's package installs a jar;
// it runs through java where the system cannot start a jar directly.
std::optional<std::string> Epubcheck(const fs::path& epub, int* exitCode) {
    // Prefers the jar when java is present, then a standalone epubcheck; the path is single-quoted
    // for the shell, and stderr is merged into the captured output.
    std::string command;
    if (::access("/usr/share/java/epubcheck.jar", R_OK) == 0 &&
        ::access("/usr/bin/java", X_OK) == 0) {
        command = "java -jar /usr/share/java/epubcheck.jar";
    } else if (::access("/usr/bin/epubcheck", X_OK) == 0) {
        command = "/usr/bin/epubcheck";
    } else {
        return std::nullopt;
    }
    command += " '" + epub.string() + "' 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    char buffer[4096];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
    // exitCode is set only after popen succeeded, and is -1 when epubcheck did not exit normally.
    int status = ::pclose(pipe);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

}  // namespace quire::test
