#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quire {

// The kinds of sound the media player can play.
enum class SoundType { kUnknown, kWave, kMidi, kOggVorbis, kOpus, kMpeg, kFlac };

// What a sound file holds: its type and the bytes the decoder is to be given, as a range of
// the file (all of it, except for a MIDI sequence wrapped in a RIFF "RMID" file).
struct SoundFormat {
    SoundType type = SoundType::kUnknown;
    size_t offset = 0;
    size_t length = 0;
};

// Finds the type from the first bytes: RIFF....WAVE, RIFF....RMID (a standard MIDI file in
// its "data" chunk), MThd, OggS (Opus when the first packet is OpusHead, else Vorbis), ID3 or
// a valid MPEG audio frame header, fLaC. Only when the content matches none of these does the
// file name's extension decide. Empty data is always kUnknown, and so is a MIDI sequence
// whose header is not sound, whatever names it MIDI (the synthesizer would accept any bytes
// and then play nothing).
SoundFormat DetectSoundFormat(std::span<const uint8_t> bytes, std::string_view fileName);

// The type recognised from the content alone, or kUnknown.
SoundType SoundTypeFromContent(std::span<const uint8_t> bytes);
// The type the extension of the last path component names (any letter case), or kUnknown.
SoundType SoundTypeFromExtension(std::string_view fileName);

const char* SoundTypeName(SoundType type);

}  // namespace quire
