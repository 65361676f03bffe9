// Driving the hidden media player: the sound start and stop sequences and the two ways a
// stored sound reaches them.
#include "platform/sound/MediaPlayer.h"
#include "reader/Tmain.h"

namespace quire {

// A sound that cannot be opened or played is passed over without a word: the reader goes on.
void Tmain::SoundStartSequence(const std::string& path) {
    PlayerOpen = true;
    player->setFileName(path);
    try {
        player->Open();
    } catch (const MediaError&) {
        PlayerOpen = false;
    }
    try {
        player->Play();  // raises when no device is open
    } catch (const MediaError&) {
        PlayerOpen = false;
    }
}

void Tmain::SoundStopSequence() {
    if (PlayerOpen) {
        try {
            player->Stop();
        } catch (const MediaError&) {
            // No device open: nothing was playing.
        }
    }
    player->Close();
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
