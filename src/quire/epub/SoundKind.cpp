/*
 * Identifies a sound from its leading signature bytes. Signatures at fixed offsets are tried first
 * and the bare MPEG frame header last; a start that matches nothing gives a SoundKind with a null
 * extension.
 */
#include "quire/epub/SoundKind.h"

#include <cstdint>

namespace quire {

SoundKind SoundKindOf(std::string_view bytes) {
    auto startsWith = [&](size_t at, std::string_view magic) {
        // The size is tested first, so input shorter than a signature never matches.
        return bytes.size() >= at + magic.size() && bytes.substr(at, magic.size()) == magic;
    };
    // RIFF files are told apart by the form type at offset 8; RMID holds MIDI and is flagged midi.
    if (startsWith(0, "RIFF") && startsWith(8, "WAVE")) return {".wav", "audio/wav"};
    if (startsWith(0, "RIFF") && startsWith(8, "RMID")) return {".mid", "audio/midi", true};
    if (startsWith(0, "MThd")) return {".mid", "audio/midi", true};
    if (startsWith(0, "OggS")) return {".ogg", "audio/ogg"};
    if (startsWith(0, "fLaC")) return {".flac", "audio/flac"};
    if (startsWith(0, "ID3")) return {".mp3", "audio/mpeg"};
    // An MPEG audio frame: 11 sync bits, a version other than "reserved" (01), layer III.
    if (bytes.size() >= 2) {
        auto first = uint8_t(bytes[0]);
        auto second = uint8_t(bytes[1]);
        // Example: FF FB passes all four tests (FB&E0 is E0, FB&18 is 18, FB&06 is 02) and is
        // taken as MP3.
        if (first == 0xFF && (second & 0xE0) == 0xE0 && (second & 0x18) != 0x08 &&
            (second & 0x06) == 0x02) {
            return {".mp3", "audio/mpeg"};
        }
    }
    return {nullptr, nullptr};
}

}  // namespace quire
