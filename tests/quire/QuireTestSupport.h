#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "container/BookWriter.h"
#include "runtime/TempFilesSupport.h"

namespace quire::test {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& bytes);

// What a run of the built `quire` program gave.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    long peakKiB = 0;  // the program's peak resident memory (ru_maxrss), in KiB
};

// The contents block of a book file as lines (CR LF removed), and a way to write it back
// changed: the items stay where they are, the block and the trailer are rewritten.
std::vector<std::string> ContentsLines(const fs::path& book);
void ReplaceContents(const fs::path& book, const std::string& block);
std::string JoinCrLf(const std::vector<std::string>& lines);

// Small real items, which the reader's decoders take: a 24-bit bitmap file of width x height
// pixels (a colour ramp, so two sizes differ in every byte), 8-bit mono PCM WAV of the given
// number of samples, and a standard MIDI file of one note.
std::string BitmapFile(int width, int height);
std::string WaveFile(int samples);
std::string MidiFile();

// epubcheck's whole report on an EPUB, with its exit code; nothing when it is not installed.
std::optional<std::string> Epubcheck(const fs::path& epub, int* exitCode);

// Whether the judge of pictures and sounds (quire-picture) is built beside quire: only with
// the window layers.
bool PictureToolBuilt();

// quire started in the background in dir, standard output on a pipe (output, its reading
// end), standard error in dir/stderr, TMPDIR at dir/tmp, every signal at its default action
// and its files limited to fileSizeLimit bytes.
struct QuireChild {
    pid_t pid = -1;
    int output = -1;
};
QuireChild StartQuire(const fs::path& dir, const std::vector<std::string>& args,
                      rlim_t fileSizeLimit = RLIM_INFINITY);
// How the child ended: the signal that ended it, or 0 when it exited; -1 (and a failure) when it
// still runs after 30 s, and is killed.
int EndingSignal(pid_t pid);
// Every path under dir, relative to it, sorted.
std::vector<std::string> Left(const fs::path& dir);
// Whether the process runs (a zombie no longer does).
bool ProcessRuns(pid_t pid);

// A fresh directory per test, removed afterwards, with a small stand-in reader program.
class QuireTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    fs::path Path(const std::string& name) const { return dir_ / name; }
    // Runs QUIRE_BIN_DIR/quire with args in the test directory.
    ToolRun Quire(const std::vector<std::string>& args) const;
    // Runs program so; one still running after timeoutSeconds is killed (exit code -1), and
    // its data segment is limited to 1 GiB (outside sanitizer builds), so that a fault that
    // would hang or eat the machine fails the test instead.
    ToolRun Run(const std::string& program, const std::vector<std::string>& args,
                int timeoutSeconds = 120) const;

    // A book made by the real writer behind reader_: a title with Windows-1252 letters, a
    // background, music, and three chapters with texts, a picture and a sound. The pictures
    // and sounds are real (BitmapFile, MidiFile, WaveFile), so the reader shows and plays them.
    BookSource SampleBook() const;

    fs::path dir_;
    fs::path reader_;  // 4 KiB of bytes standing in for the reader program
};

}  // namespace quire::test
