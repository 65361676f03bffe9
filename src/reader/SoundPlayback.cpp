// Driving the hidden media player: the sound start and stop sequences and the two ways a
// stored sound reaches them.
#include "platform/MediaPlayer.h"
#include "reader/Tmain.h"

namespace quire {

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

void Tmain::PlayBackgroundMusic(const WorkFile& music) {
    if (music) SoundStartSequence(music.path());
}

// The player reads the whole sound before it plays, so the work file goes at once.
void Tmain::PlayChapterSound(const ItemEntry& sound) {
    if (!sound.present()) return;
    const WorkFile work = session_.ExtractChapterSound(sound);
    SoundStopSequence();
    SoundStartSequence(work.path());
}

}  // namespace quire
