// Signals at random moments into the commands that write (make, import, export, unpack) and one
// that only reads (find): whatever the moment, nothing is left behind (no work folder, no hidden
// temporary file or folder, no half output), an earlier output stays as it was, and a run the
// signal came too late for left its output whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <random>
#include <set>

#include "QuireTestSupport.h"

namespace quire::test {
namespace {

constexpr int kChapters = 300;

struct Command {
    const char* name;
    std::vector<std::string> args;
    // What a whole run leaves beside the inputs, removed again after it so the next run may
    // write it anew; files named here that exist before a run hold "earlier" and must keep it.
    std::vector<std::string> outputs;
    std::vector<std::string> earlier;
    std::string wholeMark;  // a file a whole run has written
};

class QuireSignalLoopTest : public QuireTest {
protected:
    std::set<std::string> TopNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
};

TEST_F(QuireSignalLoopTest, SignalsAtRandomMomentsLeaveNothingBehind) {
    std::string manifest =
        "title = \"Signals\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n"
        "text-encoding = \"raw\"\n";
    BookSource source;
    source.title = "Signals";
    source.windowColour = "navy";
    source.textColour = "white";
    source.allowCopy = source.allowPrint = true;
    source.background = {"COVER.BMP", "", 0, -1, BitmapFile(40, 30)};
    for (int i = 0; i < kChapters; ++i) {
        const std::string name = "text/" + std::to_string(i) + ".txt";
        std::string text;
        while (text.size() < 4000)
            text += "A line of chapter " + std::to_string(i) + ", needle\r\n";
        WriteFile(Path(name), text);
        manifest +=
            "[[chapter]]\ntitle = \"Chapter " + std::to_string(i) + "\"\ntext = \"" + name + "\"\n";
        BookChapterSource chapter;
        chapter.title = "Chapter " + std::to_string(i);
        chapter.text.bytes = text;
        source.chapters.push_back(chapter);
    }
    WriteFile(Path("book.toml"), manifest);
    ASSERT_TRUE(WriteBook(reader_, source, Path("book")).ok());
    ASSERT_EQ(Quire({"export", "book", "-o", "book.epub"}).exitCode, 0);
    fs::create_directories(Path("tmp"));
    for (const char* name : {"made", "exported.epub", "imported.toml"}) {
        WriteFile(Path(name), "earlier");
    }
    WriteFile(Path("stderr"), "");  // where StartQuire puts what quire says
    const std::set<std::string> inputs = TopNames();

    const std::vector<Command> commands = {
        {"make", {"make", "book.toml", "-o", "made", "--reader", "reader"}, {}, {"made"}, ""},
        {"export", {"export", "book", "-o", "exported.epub"}, {}, {"exported.epub"}, ""},
        {"import",
         {"import", "book.epub", "-o", "imported.toml"},
         {"imported-items"},
         {"imported.toml"},
         "imported-items/import-report.txt"},
        {"unpack", {"unpack", "book", "unpacked"}, {"unpacked"}, {}, "unpacked/manifest.toml"},
        {"find", {"find", "book", "needle"}, {}, {}, ""},
    };
    std::mt19937 random(20261213);
    const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    int signalled = 0;
    for (const Command& command : commands) {
        // How long a whole run takes here; the signals come anywhere in it.
        const auto start = std::chrono::steady_clock::now();
        QuireChild timed = StartQuire(dir_, command.args);
        ::close(timed.output);  // find's lines go nowhere: its first write ends it by SIGPIPE
        EndingSignal(timed.pid);
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        for (const std::string& output : command.outputs) fs::remove_all(Path(output));
        for (const std::string& output : command.earlier) WriteFile(Path(output), "earlier");
        for (int round = 0; round < 6; ++round) {
            const int signal = kSignals[round % 3];
            const auto delay = std::uniform_int_distribution<int64_t>(0, took.count())(random);
            SCOPED_TRACE(std::string(command.name) + ", " + strsignal(signal) + " after " +
                         std::to_string(delay) + " us of " + std::to_string(took.count()));
            QuireChild child = StartQuire(dir_, command.args);
            ::usleep(useconds_t(delay));
            ::kill(child.pid, signal);
            ::close(child.output);
            const int ended = EndingSignal(child.pid);
            EXPECT_TRUE(ended == signal || ended == 0 || ended == SIGPIPE) << ended;
            EXPECT_EQ(Left(Path("tmp")), std::vector<std::string>{});
            // Nothing but the inputs and whole outputs: no hidden temporary file or folder.
            const std::set<std::string> names = TopNames();
            std::set<std::string> allowed = inputs;
            allowed.insert(command.outputs.begin(), command.outputs.end());
            EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), names.begin(), names.end()))
                << ::testing::PrintToString(names);
            bool untouched = true;
            for (const std::string& output : command.outputs) {
                if (!fs::exists(Path(output))) continue;
                untouched = false;
                EXPECT_TRUE(fs::exists(Path(command.wholeMark))) << output << " is not whole";
            }
            for (const std::string& output : command.earlier) {
                const std::string bytes = ReadFile(Path(output));
                if (bytes == "earlier") continue;
                untouched = false;
                // A book ends with its trailer, a ZIP archive with its end record; a manifest
                // comes with its items.
                const bool whole =
                    bytes.ends_with("jjjj") ||
                    (bytes.starts_with("PK") &&
                     bytes.find("PK\x05\x06", bytes.size() - 22) != std::string::npos) ||
                    (bytes.find("[[chapter]]") != std::string::npos &&
                     fs::exists(Path(command.wholeMark)));
                EXPECT_TRUE(whole) << output << " is neither the earlier one nor whole";
            }
            if (ended == signal && untouched) ++signalled;
            for (const std::string& output : command.outputs) fs::remove_all(Path(output));
            for (const std::string& output : command.earlier) WriteFile(Path(output), "earlier");
            fs::remove_all(Path("tmp"));
            fs::create_directories(Path("tmp"));
        }
    }
    // Most signals came while the command ran, not after it.
    EXPECT_GE(signalled, 15);
}

}  // namespace
}  // namespace quire::test
