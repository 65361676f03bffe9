// The helpers quire runs (quire-picture, FluidSynth, a --picture-tool) within a time and an
// output budget, gone when quire goes, and run offscreen whatever display the session names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <thread>

#include "QuireTestSupport.h"
#include "quire/formats/MidiLength.h"
#include "quire/system/ChildProcess.h"

namespace quire::test {
namespace {

using std::chrono::milliseconds;

std::string Be(uint32_t value, int width) {
    std::string bytes;
    for (int i = width - 1; i >= 0; --i) bytes += char((value >> (8 * i)) & 0xFF);
    return bytes;
}

std::string Track(const std::string& events) {
    return "MTrk" + Be(uint32_t(events.size()), 4) + events;
}

std::string Midi(int format, uint16_t division, const std::vector<std::string>& tracks) {
    std::string bytes = "MThd" + Be(6, 4) + Be(uint32_t(format), 2) +
                        Be(uint32_t(tracks.size()), 2) + Be(division, 2);
    for (const std::string& track : tracks) bytes += track;
    return bytes;
}

// One note held for the longest delta a file can give (0x0FFFFFFF ticks, one a quarter note)
// at the slowest tempo (16.7 s a quarter note): 44 bytes that play for 142 years.
std::string CenturyMidi() {
    return Midi(0, 1,
                {Track(std::string("\x00\xFF\x51\x03\xFF\xFF\xFF"
                                   "\x00\x90\x3C\x40"
                                   "\xFF\xFF\xFF\x7F\x80\x3C\x40"
                                   "\x00\xFF\x2F\x00",
                                   22))});
}

TEST(MidiLength, PlayingTimeFollowsTempoDivisionAndFormat) {
    const std::string second = std::string("\x00\x90\x3C\x40\x83\x60\x80\x3C\x40", 9);  // 480 ticks
    const std::string end("\x00\xFF\x2F\x00", 4);
    const std::string slower("\x00\xFF\x51\x03\x0F\x42\x40", 7);  // 1 s a quarter note
    std::string riff = Midi(0, 480, {Track(second + end)});
    riff = "RIFF" + std::string("\x00\x00\x00\x00", 4) + "RMID" + "data" +
           std::string(1, char(riff.size())) + std::string(3, '\0') + riff;
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<double> seconds;
    } cases[] = {
        {"half a second at the tempo a file starts with", Midi(0, 480, {Track(second + end)}), 0.5},
        {"a tempo set first", Midi(0, 480, {Track(slower + second + end)}), 1.0},
        {"a tempo track beside the notes", Midi(1, 480, {Track(slower + end), Track(second + end)}),
         1.0},
        {"format 2 plays its pieces one after another",
         Midi(2, 480, {Track(second + end), Track(second + end)}), 1.0},
        {"SMPTE: 25 frames of 40 ticks a second", Midi(0, 0xE728, {Track(second + end)}), 0.48},
        {"running status and a sysex",
         Midi(0, 480,
              {Track(std::string("\x00\xF0\x02\x7E\xF7\x00\x90\x3C\x40\x83\x60\x3C\x00", 13) +
                     end)}),
         0.5},
        {"a track cut short counts to where it stops", Midi(0, 480, {Track(second.substr(0, 6))}),
         0.0},
        {"in a RIFF RMID wrapper", riff, 0.5},
        {"the 44 bytes of a century", CenturyMidi(), 4503599359.0},
        {"no MIDI", "RIFF....WAVEfmt ", std::nullopt},
        {"a header too short", "MThd" + Be(2, 4) + std::string(2, '\0'), std::nullopt},
        {"a status byte no file holds", Midi(0, 480, {Track(std::string("\x00\xF8", 2))}),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<double> seconds = MidiPlayingSeconds(c.bytes);
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value());
        if (seconds) {
            EXPECT_NEAR(*seconds, *c.seconds, *c.seconds * 1e-3 + 1e-6);
        }
    }
}

class HelperLimitsTest : public QuireTest {
protected:
    // A shell script at name in the test directory, made executable.
    fs::path Script(const std::string& name, const std::string& body) {
        WriteFile(Path(name), "#!/bin/sh\n" + body);
        ::chmod(Path(name).c_str(), 0755);
        return Path(name);
    }
    // The process id a helper wrote into the file name, once it is there (0 if never).
    pid_t WrittenPid(const std::string& name) {
        for (int waited = 0; waited < 1000; ++waited) {  // 10 s
            const std::string text = ReadFile(Path(name));
            if (!text.empty() && text.back() == '\n') return pid_t(std::atol(text.c_str()));
            ::usleep(10000);
        }
        return 0;
    }
    // Whether pid ends within a few seconds.
    static bool Ends(pid_t pid) {
        for (int waited = 0; waited < 300 && ProcessRuns(pid); ++waited) ::usleep(10000);
        return !ProcessRuns(pid);
    }
};

// Each limit ends the helper and what it started, and says which limit it was; a helper that
// cannot start or ends abnormally is told from one that failed on its input.
TEST_F(HelperLimitsTest, RunProgramHoldsHelpersToTheirLimits) {
    const std::string pidFile = Path("grandchild.pid").string();
    const auto start = std::chrono::steady_clock::now();
    HelperFailure failure;
    Status s = RunProgram("/bin/sh", {"-c", "sleep 600 & echo $! > " + pidFile + "; wait"},
                          {milliseconds(300)}, nullptr, {}, &failure);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(failure, HelperFailure::kOverTime) << s.message();
    EXPECT_NE(s.message().find("time limit"), std::string::npos) << s.message();
    const pid_t sleeper = WrittenPid("grandchild.pid");
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(Ends(sleeper)) << "what the helper started still runs";

    s = RunProgram("/bin/dd",
                   {"if=/dev/zero", "of=" + Path("big").string(), "bs=65536", "count=48"},
                   {milliseconds(20000), 1 << 20}, nullptr, {}, &failure);
    EXPECT_EQ(failure, HelperFailure::kOverSize) << s.message();
    EXPECT_NE(s.message().find("1 MiB, its output limit"), std::string::npos) << s.message();
    EXPECT_LE(fs::file_size(Path("big")), 1u << 20);

    std::string errors;
    s = RunProgram("/bin/sh", {"-c", "echo $QT_QPA_PLATFORM >&2; exit 3"}, {milliseconds(20000)},
                   &errors, {"QT_QPA_PLATFORM=offscreen"}, &failure);
    EXPECT_EQ(failure, HelperFailure::kFailed);
    EXPECT_EQ(errors, "offscreen\n");
    EXPECT_TRUE(PictureHelperFault(failure, s).ok());

    s = RunProgram("/bin/sh", {"-c", "kill -ABRT $$"}, {milliseconds(20000)}, nullptr, {},
                   &failure);
    EXPECT_EQ(failure, HelperFailure::kAbnormalEnd) << s.message();
    EXPECT_FALSE(PictureHelperFault(failure, s).ok());

    s = RunProgram(Path("missing").string(), {}, {milliseconds(20000)}, nullptr, {}, &failure);
    EXPECT_EQ(failure, HelperFailure::kNotStarted) << s.message();
    EXPECT_NE(PictureHelperFault(failure, s).message().find("missing: cannot be started"),
              std::string::npos);
}

// A signal that ends quire ends the helper it runs, and what that helper started.
TEST_F(HelperLimitsTest, HelpersDieWithQuire) {
    BookSource book = SampleBook();
    book.allowPrint = true;
    ASSERT_TRUE(WriteBook(reader_, book, Path("book")).ok());
    Script("hang.sh", "echo $$ > \"" + Path("helper.pid").string() +
                          "\"\nsleep 600 &\necho $! > \"" + Path("grandchild.pid").string() +
                          "\"\nwait\n");
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove(Path("helper.pid"));
        fs::remove(Path("grandchild.pid"));
        fs::create_directories(Path("tmp"));
        QuireChild quire = StartQuire(
            dir_, {"export", "book", "-o", "book.epub", "--picture-tool", Path("hang.sh")});
        const pid_t helper = WrittenPid("helper.pid");
        const pid_t sleeper = WrittenPid("grandchild.pid");
        ASSERT_GT(helper, 0);
        ASSERT_GT(sleeper, 0);
        ::kill(quire.pid, signal);
        EXPECT_EQ(EndingSignal(quire.pid), signal);
        ::close(quire.output);
        EXPECT_TRUE(Ends(helper)) << "the picture tool still runs";
        EXPECT_TRUE(Ends(sleeper)) << "what the picture tool started still runs";
        ::kill(helper, SIGKILL);
        ::kill(sleeper, SIGKILL);
        EXPECT_FALSE(fs::exists(Path("book.epub")));
        EXPECT_EQ(Left(Path("tmp")), std::vector<std::string>{});
    }
}

// A few bytes of MIDI that play for 142 years are left out at once, saying so, instead of
// keeping FluidSynth rendering until its time limit.
TEST_F(HelperLimitsTest, ExportLeavesOutAPieceThatPlaysForYears) {
    if (::access("/usr/bin/fluidsynth", X_OK) != 0) GTEST_SKIP() << "no FluidSynth";
    BookSource book = SampleBook();
    book.allowPrint = true;
    book.music.bytes = CenturyMidi();
    ASSERT_TRUE(WriteBook(reader_, book, Path("book")).ok());
    const ToolRun run = Run(std::string(QUIRE_BIN_DIR) + "/quire",
                            {"export", "book", "-o", "book.epub"}, /*timeoutSeconds=*/60);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("the background music (MIDI) left out: it plays for 142 years, and "
                           "export renders pieces of up to 1 hour"),
              std::string::npos)
        << run.err;
}

// With the session naming a display server and no display (ssh, cron), the picture helper
// still judges and converts: check finds the book's pictures fine, export carries them over.
TEST_F(HelperLimitsTest, PictureHelperRunsOffscreenWithoutADisplay) {
    if (!PictureToolBuilt()) GTEST_SKIP() << "built without the window toolkit";
    BookSource book = SampleBook();
    book.allowPrint = true;
    ASSERT_TRUE(WriteBook(reader_, book, Path("book")).ok());
    const char* display = std::getenv("DISPLAY");
    const std::string savedDisplay = display ? display : "";
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string savedPlatform = platform ? platform : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    const ToolRun check = Quire({"check", "book"});
    const ToolRun exported = Quire({"export", "book", "-o", "book.epub"});
    if (display) ::setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (platform) {
        ::setenv("QT_QPA_PLATFORM", savedPlatform.c_str(), 1);
    } else {
        ::unsetenv("QT_QPA_PLATFORM");
    }
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_EQ(check.out.find("picture"), std::string::npos) << check.out;
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.err.find("left out"), std::string::npos) << exported.err;
}

// A picture tool that cannot start is the export's failure, not every picture's.
TEST_F(HelperLimitsTest, APictureToolThatDiesIsTheToolsError) {
    BookSource book = SampleBook();
    book.allowPrint = true;
    ASSERT_TRUE(WriteBook(reader_, book, Path("book")).ok());
    Script("abort.sh", "kill -ABRT $$\n");
    const ToolRun run =
        Quire({"export", "book", "-o", "book.epub", "--picture-tool", Path("abort.sh")});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("the picture helper failed, so no picture can be converted"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(Path("book.epub")));
}

}  // namespace
}  // namespace quire::test
