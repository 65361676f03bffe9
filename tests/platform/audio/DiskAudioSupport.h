#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quire::test {

// What SDL's disk driver has written so far: the raw output, signed 16-bit samples in this
// machine's byte order, channels interleaved, from the moment the audio output opened.
// Silence is written as zeros.
class DiskAudioOutput {
public:
    // The file named by SDL_DISKAUDIOFILE.
    DiskAudioOutput();

    // Bytes written so far: a position from which later output can be read.
    size_t size() const;
    // Waits (generously, see WaitUntil) until `count` bytes behind `from` are written and
    // returns them; fewer if the time ran out.
    std::vector<uint8_t> waitFor(size_t from, size_t count) const;
    // Everything written behind `from` so far.
    std::vector<uint8_t> readFrom(size_t from) const;

    // The output format, known once the output is open (asserts it is 16-bit).
    size_t bytesPerSecond() const;
    // The mixer's buffer in bytes: output already mixed may still reach the file after a
    // change of sound, by at most this much (twice, to cover the file's own buffering).
    size_t bufferSlack() const;

private:
    std::string path_;
};

// Samples whose magnitude reaches `threshold`, out of 16-bit samples in raw bytes.
size_t CountLoudSamples(std::span<const uint8_t> raw, int threshold = 256);
bool IsSilent(std::span<const uint8_t> raw);
// Where needle begins in haystack, or npos.
size_t FindBytes(std::span<const uint8_t> haystack, std::span<const uint8_t> needle);

}  // namespace quire::test
