#include "platform/sound/AudioDevice.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "platform/sound/SdlMixerLibrary.h"

namespace quire {

namespace {

// 44.1 kHz 16-bit stereo suits every decoder the mixer has. A buffer of 2048 frames (46 ms)
// keeps the synthesizer fed on a busy machine at the price of that much start latency.
constexpr int kFrequency = 44100;
constexpr Uint16 kSampleFormat = AUDIO_S16SYS;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 2048;

// General MIDI fonts as Debian installs them: the font itself, then the names the
// alternatives system points at whatever font the machine prefers.
constexpr std::array<const char*, 3> kSoundFonts = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
};

}  // namespace

AudioDevice& AudioDevice::instance() {
    static AudioDevice device;
    return device;
}

AudioDevice::~AudioDevice() {
    if (state_ != State::kOpen) return;
    lib_->HaltMusic();
    lib_->CloseAudio();
    lib_->Quit();
    lib_->QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::ensureOpen() {
    if (state_ == State::kOpen) return true;
    if (state_ == State::kFailed) return false;

    std::string why;
    lib_ = SdlMixerLibrary::Get(&why);
    if (lib_ == nullptr) {
        failure_ = why;
        state_ = State::kFailed;
        return false;
    }
    if (lib_->InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure_ = std::string("no audio output: ") + lib_->GetError();
        state_ = State::kFailed;
        return false;
    }
    // Decoders missing from this build only make their own kind of sound fail to load.
    lib_->Init(MIX_INIT_MID | MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_OPUS);
    if (lib_->OpenAudio(kFrequency, kSampleFormat, kChannels, kBufferFrames) != 0) {
        failure_ = std::string("the audio device cannot be opened: ") + lib_->GetError();
        lib_->Quit();
        lib_->QuitSubSystem(SDL_INIT_AUDIO);
        state_ = State::kFailed;
        return false;
    }
    // Opening the mixer installs the library's own default font list; ours must come after.
    chooseSoundFont();
    state_ = State::kOpen;
    return true;
}

void AudioDevice::chooseSoundFont() {
    for (const char* path : kSoundFonts) {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            // Returns 0 only when out of memory; MIDI then falls back to the library's choice.
            if (lib_->SetSoundFonts(path) != 0) soundFont_ = path;
            return;
        }
    }
}

std::optional<AudioDevice::Format> AudioDevice::format() const {
    if (state_ != State::kOpen) return std::nullopt;
    Format format;
    if (lib_->QuerySpec(&format.frequency, &format.sampleFormat, &format.channels) == 0) {
        return std::nullopt;
    }
    return format;
}

bool AudioDevice::start(Mix_Music* music) {
    if (state_ != State::kOpen || music == nullptr) return false;
    // Never fades, so starting never waits for a fade-out of the music it replaces.
    if (lib_->PlayMusic(music, 0) != 0) {
        lastError_ = lib_->GetError();
        current_ = nullptr;
        return false;
    }
    current_ = music;
    return true;
}

void AudioDevice::halt(Mix_Music* music) {
    if (state_ != State::kOpen || music == nullptr || music != current_) return;
    lib_->HaltMusic();
    current_ = nullptr;
}

bool AudioDevice::isSounding(Mix_Music* music) const {
    return state_ == State::kOpen && music != nullptr && music == current_ &&
           lib_->PlayingMusic() != 0;
}

}  // namespace quire
