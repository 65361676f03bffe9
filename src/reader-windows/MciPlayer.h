#pragma once

#include <string>

namespace quire {

// The hidden media player over the system's Media Control Interface: one device at a time,
// opened by the sound's file name. The device is chosen by the item's type, as the old
// player's automatic selection did: waveaudio for .WAV, sequencer for .MID and .RMI, and for
// any other extension whatever device the system maps it to (none: the open fails). Every call
// waits for the device but Play, which returns as the sound starts.
class MciPlayer {
public:
    MciPlayer() = default;
    ~MciPlayer() { Close(); }
    MciPlayer(const MciPlayer&) = delete;
    MciPlayer& operator=(const MciPlayer&) = delete;

    // The MCI device type for a file name (by its extension, any letter case), or empty when
    // the system is left to choose.
    static std::wstring DeviceTypeFor(const std::string& path);

    // Closes a device still open, then opens path. False when no device takes the file.
    bool Open(const std::string& path);
    // False when no device is open or it refuses to play.
    bool Play();
    // False when no device is open.
    bool Stop();
    // Closes the device, if one is open; the system lets go of its file.
    void Close();

    bool isOpen() const { return open_; }

private:
    bool open_ = false;
};

}  // namespace quire
