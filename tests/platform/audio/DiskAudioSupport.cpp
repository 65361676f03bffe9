/*
 * Reads back what SDL's disk audio driver writes to the file named by SDL_DISKAUDIOFILE, and
 * measures it. size gives a byte offset that callers keep as a starting point; readFrom returns
 * everything past it, and waitFor waits on size until enough bytes exist, then reads and trims.
 * bytesPerSecond and bufferSlack take the open output's format from AudioDevice, so they throw
 * before the output is open. The free functions treat raw bytes as 16-bit samples for loudness, or
 * as plain bytes for silence and search.
 */
#include "platform/audio/DiskAudioSupport.h"

#include <SDL_audio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "platform/SoundFileSupport.h"
#include "platform/sound/AudioDevice.h"

namespace quire::test {

namespace {

// Throws rather than returning a default, so no byte count is ever computed from a format that is
// missing or not 16-bit.
AudioDevice::Format OpenFormat() {
    const std::optional<AudioDevice::Format> format = AudioDevice::instance().format();
    if (!format) throw std::logic_error("the audio output is not open yet");
    if (format->sampleFormat != AUDIO_S16SYS) throw std::logic_error("output is not 16-bit");
    return *format;
}

// The mixer's buffer as AudioDevice asks for it, in frames.
constexpr size_t kBufferFrames = 2048;

}  // namespace

DiskAudioOutput::DiskAudioOutput() {
    const char* path = std::getenv("SDL_DISKAUDIOFILE");
    if (path == nullptr) throw std::logic_error("SDL_DISKAUDIOFILE is not set");
    path_ = path;
}

size_t DiskAudioOutput::size() const {
    struct stat status {};
    // A missing file counts as zero bytes, so a start offset taken before SDL creates the file is
    // 0.
    if (::stat(path_.c_str(), &status) != 0) return 0;
    return size_t(status.st_size);
}

std::vector<uint8_t> DiskAudioOutput::readFrom(size_t from) const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return {};
    in.seekg(std::streamoff(from));
    std::vector<uint8_t> bytes;
    char chunk[65536];
    // A short final chunk makes read fail, but gcount still holds its bytes, so the loop runs once
    // more to keep them.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    }
    return bytes;
}

std::vector<uint8_t> DiskAudioOutput::waitFor(size_t from, size_t count) const {
    WaitUntil([&] { return size() >= from + count; });
    std::vector<uint8_t> bytes = readFrom(from);
    // Trimming to count drops bytes written after the wait ended.
    if (bytes.size() > count) bytes.resize(count);
    return bytes;
}

size_t DiskAudioOutput::bytesPerSecond() const {
    const AudioDevice::Format format = OpenFormat();
    // Two bytes per sample, for example 44100 Hz stereo gives 44100 * 2 * 2 = 176400 bytes.
    return size_t(format.frequency) * size_t(format.channels) * 2;
}

size_t DiskAudioOutput::bufferSlack() const {
    // For stereo: 2 * 2048 frames * 2 channels * 2 bytes = 16384 bytes.
    return 2 * kBufferFrames * size_t(OpenFormat().channels) * 2;
}

size_t CountLoudSamples(std::span<const uint8_t> raw, int threshold) {
    size_t count = 0;
    // i + 1 < size skips an odd trailing byte, so every two-byte read stays inside the span.
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        int16_t sample;
        std::memcpy(&sample, raw.data() + i, 2);  // the machine's own order, as SDL wrote it
        // Widening to int before abs keeps -32768 from overflowing.
        if (std::abs(int(sample)) >= threshold) ++count;
    }
    return count;
}

bool IsSilent(std::span<const uint8_t> raw) {
    return std::all_of(raw.begin(), raw.end(), [](uint8_t b) { return b == 0; });
}

size_t FindBytes(std::span<const uint8_t> haystack, std::span<const uint8_t> needle) {
    const auto found =
        std::search(haystack.begin(), haystack.end(),
                    std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
    return found == haystack.end() ? std::string::npos : size_t(found - haystack.begin());
}

}  // namespace quire::test
