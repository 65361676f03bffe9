#pragma once

#include <stdexcept>
#include <string>

namespace quire {

// Raised by MediaPlayer operations as the old media player control raised them.
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The hidden media player, on SDL2_mixer. One open "device" (a loaded sound) at a time.
// Open() reads the whole file into memory, so the file may be deleted as soon as Open()
// returns and the sound still plays to its end. The type is found from the content
// (RIFF/WAVE, MThd, OggS, ID3 or an MPEG frame, fLaC), the extension being the fallback.
// Without a working audio device every Open() fails; nothing ever blocks on a sound's end.
class MediaPlayer {
public:
    MediaPlayer();
    ~MediaPlayer();  // closes an open device
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    void setFileName(const std::string& path);
    const std::string& fileName() const { return fileName_; }

    // Closes an open device first; throws MediaError when the file cannot be opened
    // (missing, empty, unknown data, no audio device).
    void Open();
    // Starts playback and returns at once; throws MediaError when no device is open.
    void Play();
    // Stops playback; throws MediaError when no device is open.
    void Stop();
    // Closes the device; does nothing when none is open.
    void Close();

    bool isOpen() const;
    bool isPlaying() const;

private:
    struct Device;
    std::string fileName_;
    Device* device_ = nullptr;
};

}  // namespace quire
