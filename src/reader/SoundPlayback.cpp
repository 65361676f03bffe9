// Driving the hidden media player: the sound start and stop sequences and the two ways a
// stored sound reaches them.
#include "container/BookHeader.h"
#include "container/ItemName.h"
#include "container/RangeExtraction.h"
#include "platform/MediaPlayer.h"
#include "reader/Tmain.h"

namespace quire {

// A chapter sound's work file takes the sound's own file name; the one name that would
// replace (and then delete) a file the reader still needs, the contents work file, is
// given a prefix instead.
std::string Tmain::ChapterSoundWorkPath(const std::string& soundName) const {
    const std::string path = WorkFilePath(soundName);
    return path == WorkFilePath("book.$$$") ? WorkFilePath("sound-book.$$$") : path;
}

void Tmain::SoundStartSequence(const std::string& path) {
    PlayerOpen = true;
    try {
        player->setFileName(path);
        try {
            player->Open();
        } catch (...) {
            PlayerOpen = false;
        }
        player->Play();  // raises when no device is open
    } catch (...) {
        PlayerOpen = false;
    }
}

void Tmain::SoundStopSequence() {
    if (PlayerOpen) {
        try {
            player->Stop();
        } catch (...) {
        }
    }
    try {
        player->Close();
    } catch (...) {
    }
}

void Tmain::PlayBackgroundMusic(const ItemEntry& music) {
    if (!music.present()) return;
    const std::string path = WorkFilePath(MusicWorkName(music.name));
    ExtractRange(BookFile, music.range.start, music.range.end, path);
    SoundStartSequence(path);
    DeleteWorkFile(path);
}

void Tmain::PlayChapterSound(const ItemEntry& sound) {
    if (!sound.present()) return;
    const std::string path = ChapterSoundWorkPath(sound.name);
    ExtractRange(BookFile, sound.range.start, sound.range.end, path);
    SoundStopSequence();
    SoundStartSequence(path);
    DeleteWorkFile(path);
}

}  // namespace quire
