#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quire::test {

enum class Encoding { kOggVorbis, kOpus, kMp3, kFlac };

// A mono sine tone of the given length, encoded through libsndfile into a file at path
// (Opus at 48 kHz, the others at 44.1 kHz). Returns the file's bytes.
std::vector<uint8_t> EncodeTone(Encoding encoding, const std::string& path, double seconds,
                                double hz);

}  // namespace quire::test
