/*
 * Writes a mono 16-bit sine tone to path through libsndfile, in the container and codec chosen,
 * and returns the finished file's bytes. The sample rate is set before the tone is built, so the
 * frame count follows the codec: 0.5 s is 22050 frames at 44.1 kHz but 24000 for Opus.
 */
#include "platform/audio/EncodedSoundSupport.h"

#include <sndfile.h>

#include <stdexcept>

#include "platform/SoundFileSupport.h"

namespace quire::test {

std::vector<uint8_t> EncodeTone(Encoding encoding, const std::string& path, double seconds,
                                double hz) {
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 44100;
    switch (encoding) {
        case Encoding::kOggVorbis:
            info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
            break;
        case Encoding::kOpus:
            info.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
            info.samplerate = 48000;
            break;
        case Encoding::kMp3:
            info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
            break;
        case Encoding::kFlac:
            info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
            break;
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // sf_strerror with a null handle reports why the open failed.
    if (file == nullptr) throw std::runtime_error(std::string("sndfile: ") + sf_strerror(nullptr));
    const std::vector<int16_t> samples =
        ToneSamples(int(seconds * info.samplerate), 1, info.samplerate, hz, 12000);
    const sf_count_t written = sf_write_short(file, samples.data(), sf_count_t(samples.size()));
    // The file is closed before the count is checked, so it is finalised and released on both
    // paths.
    sf_close(file);
    if (written != sf_count_t(samples.size())) throw std::runtime_error("sndfile: short write");
    return ReadBytes(path);
}

}  // namespace quire::test
