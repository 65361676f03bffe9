#include "platform/sound/SoundFormat.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace quire {

namespace {

// Bounds-checked views of the leading bytes; every read past the end compares unequal.
bool HasTagAt(std::span<const uint8_t> bytes, size_t offset, std::string_view tag) {
    if (offset > bytes.size() || bytes.size() - offset < tag.size()) return false;
    return std::equal(tag.begin(), tag.end(), bytes.begin() + offset,
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

std::optional<uint32_t> ReadUint32Le(std::span<const uint8_t> bytes, size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
           uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
}

// A MPEG audio frame header (layers I to III, MPEG 1, 2 or 2.5): 11 sync bits, then no
// reserved version, layer, bit-rate index (free format excluded too), sample rate or emphasis.
bool IsMpegFrameHeader(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4) return false;
    const uint8_t b1 = bytes[1], b2 = bytes[2], b3 = bytes[3];
    if (bytes[0] != 0xFF || (b1 & 0xE0) != 0xE0) return false;
    const int version = (b1 >> 3) & 3;
    const int layer = (b1 >> 1) & 3;
    const int bitrate = b2 >> 4;
    const int sampleRate = (b2 >> 2) & 3;
    const int emphasis = b3 & 3;
    return version != 1 && layer != 0 && bitrate != 0 && bitrate != 15 && sampleRate != 3 &&
           emphasis != 2;
}

// An Ogg stream's first page carries the codec's first packet right behind the page header
// (27 bytes) and its segment table (one byte per segment, count in byte 26).
bool IsOggOpus(std::span<const uint8_t> bytes) {
    if (bytes.size() < 27) return false;
    return HasTagAt(bytes, 27 + size_t(bytes[26]), "OpusHead");
}

std::optional<uint32_t> ReadUint32Be(std::span<const uint8_t> bytes, size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
    return uint32_t(bytes[offset]) << 24 | uint32_t(bytes[offset + 1]) << 16 |
           uint32_t(bytes[offset + 2]) << 8 | uint32_t(bytes[offset + 3]);
}

// A standard MIDI file: "MThd", a big-endian header length of at least 6, format 0 to 2, at
// least one track, a non-zero time division, and the first "MTrk" chunk right behind the
// header. The synthesizer takes any bytes as a sequence and then plays nothing, so a
// sequence is checked here before it counts as a sound.
bool IsStandardMidiFile(std::span<const uint8_t> bytes) {
    const std::optional<uint32_t> headerLength = ReadUint32Be(bytes, 4);
    if (!HasTagAt(bytes, 0, "MThd") || !headerLength || *headerLength < 6) return false;
    if (bytes.size() < 14) return false;
    const unsigned format = unsigned(bytes[8]) << 8 | bytes[9];
    const unsigned tracks = unsigned(bytes[10]) << 8 | bytes[11];
    const unsigned division = unsigned(bytes[12]) << 8 | bytes[13];
    if (format > 2 || tracks == 0 || division == 0) return false;
    if (*headerLength > bytes.size() - 8) return false;
    const size_t firstTrack = 8 + size_t(*headerLength);
    return HasTagAt(bytes, firstTrack, "MTrk") && ReadUint32Be(bytes, firstTrack + 4);
}

// A RIFF "RMID" file holds a standard MIDI file as its "data" chunk. Chunks follow the
// 12-byte RIFF header, each an id, a little-endian length and the data padded to even length.
// A length running past the end of the file is cut to what is there.
std::optional<SoundFormat> FindRiffMidiData(std::span<const uint8_t> bytes) {
    size_t position = 12;
    while (position <= bytes.size() && bytes.size() - position >= 8) {
        const std::optional<uint32_t> length = ReadUint32Le(bytes, position + 4);
        const size_t dataStart = position + 8;
        const size_t available = bytes.size() - dataStart;
        const size_t dataLength = std::min<size_t>(*length, available);
        if (HasTagAt(bytes, position, "data")) {
            if (!IsStandardMidiFile(bytes.subspan(dataStart, dataLength))) return std::nullopt;
            return SoundFormat{SoundType::kMidi, dataStart, dataLength};
        }
        if (dataLength == available) break;
        position = dataStart + dataLength + (dataLength & 1);
    }
    return std::nullopt;
}

std::string LowerCaseExtension(std::string_view fileName) {
    const size_t slash = fileName.find_last_of('/');
    const std::string_view name =
        slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return extension;
}

}  // namespace

SoundType SoundTypeFromContent(std::span<const uint8_t> bytes) {
    if (HasTagAt(bytes, 0, "RIFF") && HasTagAt(bytes, 8, "WAVE")) return SoundType::kWave;
    if (HasTagAt(bytes, 0, "RIFF") && HasTagAt(bytes, 8, "RMID")) {
        return FindRiffMidiData(bytes) ? SoundType::kMidi : SoundType::kUnknown;
    }
    if (IsStandardMidiFile(bytes)) return SoundType::kMidi;
    if (HasTagAt(bytes, 0, "OggS")) {
        return IsOggOpus(bytes) ? SoundType::kOpus : SoundType::kOggVorbis;
    }
    if (HasTagAt(bytes, 0, "ID3") || IsMpegFrameHeader(bytes)) return SoundType::kMpeg;
    if (HasTagAt(bytes, 0, "fLaC")) return SoundType::kFlac;
    return SoundType::kUnknown;
}

SoundType SoundTypeFromExtension(std::string_view fileName) {
    struct Entry {
        std::string_view extension;
        SoundType type;
    };
    static constexpr std::array<Entry, 12> kExtensions = {{
        {"wav", SoundType::kWave},
        {"mid", SoundType::kMidi},
        {"midi", SoundType::kMidi},
        {"rmi", SoundType::kMidi},
        {"ogg", SoundType::kOggVorbis},
        {"oga", SoundType::kOggVorbis},
        {"opus", SoundType::kOpus},
        {"mp3", SoundType::kMpeg},
        {"mp2", SoundType::kMpeg},
        {"mp1", SoundType::kMpeg},
        {"mpga", SoundType::kMpeg},
        {"flac", SoundType::kFlac},
    }};
    const std::string extension = LowerCaseExtension(fileName);
    for (const Entry& entry : kExtensions) {
        if (entry.extension == extension) return entry.type;
    }
    return SoundType::kUnknown;
}

SoundFormat DetectSoundFormat(std::span<const uint8_t> bytes, std::string_view fileName) {
    if (bytes.empty()) return {};
    if (HasTagAt(bytes, 0, "RIFF") && HasTagAt(bytes, 8, "RMID")) {
        if (std::optional<SoundFormat> midi = FindRiffMidiData(bytes)) return *midi;
    }
    SoundType type = SoundTypeFromContent(bytes);
    if (type == SoundType::kUnknown) type = SoundTypeFromExtension(fileName);
    if (type == SoundType::kUnknown) return {};
    if (type == SoundType::kMidi && !IsStandardMidiFile(bytes)) return {};
    return SoundFormat{type, 0, bytes.size()};
}

const char* SoundTypeName(SoundType type) {
    switch (type) {
        case SoundType::kWave:
            return "WAV";
        case SoundType::kMidi:
            return "MIDI";
        case SoundType::kOggVorbis:
            return "Ogg Vorbis";
        case SoundType::kOpus:
            return "Opus";
        case SoundType::kMpeg:
            return "MPEG audio";
        case SoundType::kFlac:
            return "FLAC";
        case SoundType::kUnknown:
            break;
    }
    return "unknown";
}

}  // namespace quire
