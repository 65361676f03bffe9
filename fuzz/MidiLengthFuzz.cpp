// How long a MIDI file plays, read from any bytes: never a crash, never a negative or
// not-a-number time.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "quire/formats/MidiLength.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const std::optional<double> seconds = quire::MidiPlayingSeconds(bytes)) {
        if (std::isnan(*seconds) || *seconds < 0) std::abort();
    }
    return 0;
}
