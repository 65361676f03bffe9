/*
 * Builds sound files from scratch in memory for tests: PCM WAVE, single-track standard MIDI, and
 * MIDI wrapped in a RIFF container. The anonymous helpers write integers in either byte order,
 * four-character tags and MIDI variable-length numbers, and every builder appends through them.
 * File reading and writing, a self-removing temporary directory, test-name sanitizing and a
 * polling wait complete the support, and failures throw std::runtime_error.
 */
#include "platform/SoundFileSupport.h"

#include <stdlib.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <thread>

namespace quire::test {

namespace {

// The lowest byte goes first, and only `bytes` bytes are kept, e.g. 0x1234 with 2 gives 34 12.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// The highest byte goes first, e.g. 500000 with 3 bytes gives 07 A1 20.
void PutBe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    // Exactly four characters are copied and no terminator is added.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

// Byte by byte: GCC 12 warns falsely about inserting a list into a growing vector.
void PutBytes(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes) {
    for (uint8_t byte : bytes) out.push_back(byte);
}

void PutVariableLength(std::vector<uint8_t>& out, uint32_t value) {
    // Five groups of seven bits cover all 32 bits of the value.
    uint8_t groups[5];
    int count = 0;
    // The do-while makes zero produce a single 0x00 byte.
    do {
        groups[count++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) out.push_back(uint8_t(0x80 | groups[--count]));
    out.push_back(groups[0]);
}

}  // namespace

// Frame n holds amplitude × sin(2π·hz·n / sampleRate), rounded and repeated in every channel, with
// the channels interleaved. With hz equal to a quarter of sampleRate the frames run 0, A, 0, -A.
std::vector<int16_t> ToneSamples(int frames, int channels, int sampleRate, double hz,
                                 int amplitude) {
    std::vector<int16_t> samples;
    samples.reserve(size_t(frames) * size_t(channels));
    for (int n = 0; n < frames; ++n) {
        const double value =
            amplitude * std::sin(2 * std::numbers::pi * hz * double(n) / sampleRate);
        for (int c = 0; c < channels; ++c) samples.push_back(int16_t(std::lround(value)));
    }
    return samples;
}

std::vector<uint8_t> MakeWave(const std::vector<int16_t>& samples, int channels, int sampleRate,
                              int bitsPerSample) {
    const uint32_t bytesPerSample = uint32_t(bitsPerSample / 8);
    const uint32_t dataSize = uint32_t(samples.size()) * bytesPerSample;
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // The 36 covers the rest of the header after this field: "WAVE", the fmt chunk header and
    // body, and the data chunk header. The pad byte counts here but not in the data chunk's own
    // size.
    PutLe(out, 36 + dataSize + (dataSize & 1), 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, uint32_t(channels), 2);
    PutLe(out, uint32_t(sampleRate), 4);
    // This is the byte rate, e.g. 44100 Hz stereo 16-bit gives 176400. The next field is the bytes
    // per frame.
    PutLe(out, uint32_t(sampleRate) * uint32_t(channels) * bytesPerSample, 4);
    PutLe(out, uint32_t(channels) * bytesPerSample, 2);
    PutLe(out, uint32_t(bitsPerSample), 2);
    PutTag(out, "data");
    PutLe(out, dataSize, 4);
    for (int16_t sample : samples) {
        if (bitsPerSample == 8) {
            // 8-bit samples are unsigned: the top byte is shifted up by 128, so -32768 becomes 0,
            // 0 becomes 128 and 32767 becomes 255.
            out.push_back(uint8_t((sample >> 8) + 128));
        } else {
            // Every width other than 8 is written as two bytes.
            PutLe(out, uint16_t(sample), 2);
        }
    }
    // An odd data size only happens with 8-bit samples and an odd count, and it gets one zero pad
    // byte.
    if (dataSize & 1) out.push_back(0);
    return out;
}

std::vector<uint8_t> MakeMidi(const std::vector<int>& notes, int noteMilliseconds, int program) {
    constexpr uint32_t kTicksPerQuarter = 480;
    constexpr uint32_t kMicrosecondsPerQuarter = 500000;  // 120 beats a minute
    // The value is in ticks at 480 per quarter note and 500000 µs per quarter, e.g. 250 ms gives
    // 250 × 480000 / 500000 = 240 ticks.
    const uint32_t noteTicks =
        uint32_t(noteMilliseconds) * kTicksPerQuarter * 1000 / kMicrosecondsPerQuarter;
    std::vector<uint8_t> track;
    PutVariableLength(track, 0);
    PutBytes(track, {0xFF, 0x51, 0x03});
    // The tempo is written as three big-endian bytes taken from kMicrosecondsPerQuarter.
    PutBe(track, kMicrosecondsPerQuarter, 3);
    PutVariableLength(track, 0);
    PutBytes(track, {0xC0, uint8_t(program)});
    // Notes play one after another on channel 0. Each starts at delta 0 with velocity 110 and ends
    // noteTicks later.
    for (int note : notes) {
        PutVariableLength(track, 0);
        PutBytes(track, {0x90, uint8_t(note), 110});
        PutVariableLength(track, noteTicks);
        PutBytes(track, {0x80, uint8_t(note), 0});
    }
    PutVariableLength(track, 0);
    PutBytes(track, {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> out;
    PutTag(out, "MThd");
    PutBe(out, 6, 4);
    PutBe(out, 0, 2);  // format 0
    PutBe(out, 1, 2);  // one track
    PutBe(out, kTicksPerQuarter, 2);
    PutTag(out, "MTrk");
    // The track length is known only once the whole track is built, which is why the track is
    // assembled in its own vector first.
    PutBe(out, uint32_t(track.size()), 4);
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

std::vector<uint8_t> WrapRiffMidi(const std::vector<uint8_t>& midi) {
    static const char kInfo[] = "INFOINAM\x06\0\0\0Tune!\0";
    // sizeof - 1 drops only the literal's closing terminator and keeps the embedded zero bytes.
    const std::vector<uint8_t> info(kInfo, kInfo + sizeof kInfo - 1);  // 18 bytes
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    const uint32_t dataPadded = uint32_t(midi.size() + (midi.size() & 1));
    // The RIFF size is "RMID" (4), the LIST header (8), the info bytes, the data header (8) and
    // the padded MIDI. A 23-byte MIDI gives 4 + 8 + 18 + 8 + 24 = 62.
    PutLe(out, 4 + 8 + uint32_t(info.size()) + 8 + dataPadded, 4);
    PutTag(out, "RMID");
    PutTag(out, "LIST");
    PutLe(out, uint32_t(info.size()), 4);
    out.insert(out.end(), info.begin(), info.end());
    PutTag(out, "data");
    // The data chunk records the unpadded length, and the pad byte follows the data.
    PutLe(out, uint32_t(midi.size()), 4);
    out.insert(out.end(), midi.begin(), midi.end());
    if (midi.size() & 1) out.push_back(0);
    return out;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    // The whole file is read as raw bytes.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The stream state is checked after writing, so both a failed open and a failed write throw.
    if (!out) throw std::runtime_error("cannot write " + path);
}

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quire-sound-XXXXXX");
    // mkdtemp replaces the XXXXXX inside the buffer in place, so pattern then holds the created
    // path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    // Errors are swallowed so the destructor cannot throw.
    std::filesystem::remove_all(path_, ignored);
}

std::string TestNameOf(std::string_view what) {
    std::string name;
    // Every character that is not alphanumeric becomes '_' and the length is kept, e.g. "a-b c"
    // becomes "a_b_c".
    for (char c : what) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is checked before the deadline, so a condition that already holds returns true
    // even with a zero limit. After that it is polled every 5 ms.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace quire::test
