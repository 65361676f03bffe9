#include "platform/sound/MediaPlayer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/sound/AudioDevice.h"
#include "platform/sound/SdlMixerLibrary.h"

namespace quire {

namespace {

// The mixer reads memory through an int-sized window.
constexpr size_t kLargestSound = size_t(INT_MAX);

// Reads the whole file into bytes, straight into the vector (one byte more than the size the
// file reports, so the read that finds the end needs no growth). Returns an empty message on
// success, else why it failed; a file larger than kLargestSound fails before it is read.
std::string ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat status {};
    size_t capacity = 64 * 1024;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        if (uint64_t(status.st_size) > kLargestSound) {
            ::close(fd);
            return "the file is too large";
        }
        capacity = size_t(status.st_size) + 1;
    }
    std::string problem;
    size_t used = 0;
    bytes.resize(capacity);
    for (;;) {
        if (used > kLargestSound) {
            problem = "the file is too large";
            break;
        }
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t count = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            problem = std::strerror(errno);
            break;
        }
        used += size_t(count);
    }
    ::close(fd);
    if (problem.empty() && used > kLargestSound) problem = "the file is too large";
    bytes.resize(problem.empty() ? used : 0);
    return problem;
}

Mix_MusicType MixerTypeOf(SoundType type) {
    switch (type) {
        case SoundType::kWave:
            return MUS_WAV;
        case SoundType::kMidi:
            return MUS_MID;
        case SoundType::kOggVorbis:
            return MUS_OGG;
        case SoundType::kOpus:
            return MUS_OPUS;
        case SoundType::kMpeg:
            return MUS_MP3;
        case SoundType::kFlac:
            return MUS_FLAC;
        case SoundType::kUnknown:
            break;
    }
    return MUS_NONE;
}

}  // namespace

// An open sound: the file's bytes and the music decoded from them. The mixer reads the bytes
// while it plays (WAV, MP3, OGG and FLAC are decoded as they sound), so they are released only
// after the music is freed.
struct MediaPlayer::Device {
    std::vector<uint8_t> bytes;
    SoundType type = SoundType::kUnknown;
    Mix_Music* music = nullptr;

    ~Device() {
        if (music == nullptr) return;
        AudioDevice::instance().halt(music);
        SdlMixerLibrary::Get()->FreeMusic(music);  // a music exists only once they are loaded
    }
};

MediaPlayer::MediaPlayer() = default;

MediaPlayer::~MediaPlayer() { Close(); }

void MediaPlayer::setFileName(const std::string& path) { fileName_ = path; }

void MediaPlayer::Open() {
    Close();
    if (fileName_.empty()) Fail("no file is named");
    std::vector<uint8_t> bytes;
    if (std::string problem = ReadWholeFile(fileName_, bytes); !problem.empty()) Fail(problem);
    OpenBytes(std::move(bytes));
}

void MediaPlayer::Fail(const std::string& why) const {
    throw MediaError("The sound \"" + fileName_ + "\" cannot be opened: " + why + ".", why);
}

void MediaPlayer::OpenBytes(std::vector<uint8_t> bytes) {
    Close();
    auto device = std::make_unique<Device>();
    device->bytes = std::move(bytes);
    if (device->bytes.empty()) Fail("the file is empty");
    if (device->bytes.size() > kLargestSound) Fail("the file is too large");
    const SoundFormat format = DetectSoundFormat(device->bytes, fileName_);
    if (format.type == SoundType::kUnknown) Fail("the kind of sound is not known");

    AudioDevice& audio = AudioDevice::instance();
    if (!audio.ensureOpen()) Fail(audio.failure());

    const SdlMixerLibrary& sdl = *SdlMixerLibrary::Get();  // loaded, since the output is open
    SDL_RWops* source =
        sdl.RWFromConstMem(device->bytes.data() + format.offset, static_cast<int>(format.length));
    if (source == nullptr) Fail(sdl.GetError());
    // The music takes the reading handle (not the bytes); on failure the mixer closes it.
    device->music = sdl.LoadMUSType_RW(source, MixerTypeOf(format.type), 1);
    if (device->music == nullptr) {
        Fail(std::string("no ") + SoundTypeName(format.type) + " sound: " + sdl.GetError());
    }
    device->type = format.type;
    device_ = std::move(device);
}

void MediaPlayer::Play() {
    if (!device_) throw MediaError("No sound is open to play.");
    AudioDevice::instance().start(device_->music);
}

void MediaPlayer::Stop() {
    if (!device_) throw MediaError("No sound is open to stop.");
    AudioDevice::instance().halt(device_->music);
}

void MediaPlayer::Close() { device_.reset(); }

bool MediaPlayer::isOpen() const { return device_ != nullptr; }

bool MediaPlayer::isPlaying() const {
    return device_ && AudioDevice::instance().isSounding(device_->music);
}

SoundType MediaPlayer::soundType() const { return device_ ? device_->type : SoundType::kUnknown; }

}  // namespace quire
