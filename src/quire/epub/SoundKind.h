#pragma once

#include <string_view>

namespace quire {

// What a stored sound is, found from its first bytes (names in books often lie or are cut to
// three letters): the file extension and media type an EPUB gives it.
struct SoundKind {
    const char* extension;  // ".wav"; nullptr when the kind is unknown
    const char* mediaType;  // "audio/wav"
    bool midi = false;      // notes, not audio: must be rendered before a reading system plays it
    bool known() const { return extension != nullptr; }
};

// RIFF WAVE, Ogg, FLAC, MP3 (an ID3 tag or an MPEG audio frame header) and MIDI (a standard
// MIDI file, bare or in a RIFF RMID wrapper).
SoundKind SoundKindOf(std::string_view bytes);

}  // namespace quire
