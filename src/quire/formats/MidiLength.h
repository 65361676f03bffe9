#pragma once

#include <optional>
#include <string_view>

namespace quire {

// How long a standard MIDI file plays, in seconds: the time of the last event of its longest
// track, counted through the file's tempo changes (format 0 and 1 tracks share one tempo map;
// the tracks of format 2, separate pieces, play one after another, each with its own). A bare
// file ("MThd") or one in a RIFF "RMID" wrapper. Empty when the bytes are no MIDI file this can
// read to its end; a track cut short counts up to where it stops. Only reads: a 44-byte file
// that holds one note for 142 years says so at once.
std::optional<double> MidiPlayingSeconds(std::string_view bytes);

}  // namespace quire
