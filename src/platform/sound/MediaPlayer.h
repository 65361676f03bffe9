#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sound/SoundFormat.h"

namespace quire {

// Raised by MediaPlayer operations as the old media player control raised them.
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // message names the file; reason is its cause alone.
    MediaError(const std::string& message, std::string reason)
        : std::runtime_error(message), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// The hidden media player, on SDL2_mixer. One open "device" (a loaded sound) at a time.
// Open() reads the whole file into memory, so the file may be deleted, truncated or rewritten
// as soon as Open() returns and the sound still plays to its end. The type is found from the
// content (RIFF/WAVE, MThd, OggS, ID3 or an MPEG frame, fLaC), the extension being the
// fallback. Without a working audio device every Open() fails; nothing ever blocks on a
// sound's end.
//
// The mixer has one music stream per process (see AudioDevice): when two players exist,
// the one that played last is the one heard. The reader has one. A player must be destroyed
// before main() returns: the audio output itself closes when the process ends.
class MediaPlayer {
public:
    MediaPlayer();
    ~MediaPlayer();  // closes an open device
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    void setFileName(const std::string& path);
    const std::string& fileName() const { return fileName_; }

    // Closes an open device first; throws MediaError when the file cannot be opened
    // (missing, empty, unknown data, no audio device, data the decoder rejects).
    void Open();
    // Open() for a file's bytes already read: fileName() stands for the file (its extension is
    // the fallback for the type, messages name it). The player keeps the bytes while the
    // device is open.
    void OpenBytes(std::vector<uint8_t> bytes);
    // Starts playback from the beginning of the sound and returns at once; the sound plays
    // once. Throws MediaError when no device is open; a refusal of the mixer itself is not
    // raised (the sound just does not play).
    void Play();
    // Stops playback; the device stays open and a later Play() starts the sound again.
    // Throws MediaError when no device is open.
    void Stop();
    // Closes the device; does nothing when none is open.
    void Close();

    bool isOpen() const;
    // True from Play() until the sound's end, Stop() or Close(), or until another player
    // plays. A MIDI sound counts as playing for some seconds after its last note while the
    // synthesizer's notes die away.
    bool isPlaying() const;
    // The type the open sound was loaded as; kUnknown when no device is open.
    SoundType soundType() const;

private:
    [[noreturn]] void Fail(const std::string& why) const;

    struct Device;
    std::string fileName_;
    std::unique_ptr<Device> device_;
};

}  // namespace quire
