#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quire::test {

// Interleaved signed 16-bit frames of a sine tone: frames × channels samples, every channel
// the same. Amplitude in sample units (at most 32767).
std::vector<int16_t> ToneSamples(int frames, int channels, int sampleRate, double hz,
                                 int amplitude);

// A canonical PCM WAV file (RIFF, "fmt " with format 1, "data") holding the samples at 16 or
// 8 bits (8-bit WAV stores unsigned bytes: sample / 256 + 128).
std::vector<uint8_t> MakeWave(const std::vector<int16_t>& samples, int channels, int sampleRate,
                              int bitsPerSample = 16);

// A format 0 standard MIDI file at 120 beats a minute playing the notes one after another,
// each for noteMilliseconds, on General MIDI program `program`.
std::vector<uint8_t> MakeMidi(const std::vector<int>& notes, int noteMilliseconds, int program = 0);

// Wraps a standard MIDI file in a RIFF "RMID" file, as its "data" chunk after an "INFO" list.
std::vector<uint8_t> WrapRiffMidi(const std::vector<uint8_t>& midi);

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A private directory under the system's temporary directory, removed with its contents.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A parameterised test's name made from a case description: letters and digits kept,
// everything else "_".
std::string TestNameOf(std::string_view what);

// Polls the condition every few milliseconds until it holds or the time is up; returns
// whether it held. The limit is generous: it only keeps a broken test from hanging.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace quire::test
