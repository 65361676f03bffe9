#pragma once

#include <cstdint>
#include <optional>
#include <string>

typedef struct _Mix_Music Mix_Music;

namespace quire {

// The process's one audio output: SDL's audio subsystem and SDL2_mixer, opened by the first
// sound that needs them and kept until the process ends (the mixer cannot be opened twice).
// SDL picks the output driver when it opens, from SDL_AUDIODRIVER if that is set, so a test
// chooses `disk` or `dummy` by setting it before the first sound. An open that fails is
// remembered: every later sound fails at once instead of trying the driver again.
//
// The mixer has a single music stream for the whole process: starting a music replaces
// whatever music was sounding. This class keeps track of which one that is.
// All calls come from one thread (the user-interface thread).
class AudioDevice {
public:
    // The output as opened: sample rate in Hz, SDL sample format (AUDIO_S16SYS, ...),
    // channel count.
    struct Format {
        int frequency = 0;
        uint16_t sampleFormat = 0;
        int channels = 0;
    };

    static AudioDevice& instance();

    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the output on the first call; true while it is usable. Never blocks on a sound.
    bool ensureOpen();
    // Why the output could not be opened; empty while nothing failed.
    const std::string& failure() const { return failure_; }
    // The opened format, or nothing before a successful open.
    std::optional<Format> format() const;
    // The General MIDI sound font given to the MIDI synthesizer; empty when none was found.
    const std::string& soundFont() const { return soundFont_; }

    // Starts music from its beginning, once; whatever music was sounding stops.
    // False (with the mixer's message in lastError()) when the mixer refuses.
    bool start(Mix_Music* music);
    // Stops music if it is the one sounding; does nothing otherwise. Call before freeing it.
    void halt(Mix_Music* music);
    // True while music is the music last started and has not reached its end or been stopped.
    bool isSounding(Mix_Music* music) const;
    const std::string& lastError() const { return lastError_; }

private:
    AudioDevice() = default;
    ~AudioDevice();
    void chooseSoundFont();

    enum class State { kClosed, kOpen, kFailed };
    State state_ = State::kClosed;
    std::string failure_;
    std::string soundFont_;
    std::string lastError_;
    Mix_Music* current_ = nullptr;
    const struct SdlMixerLibrary* lib_ = nullptr;  // set once the libraries are loaded
};

}  // namespace quire
