// Driving the hidden media player: the sound start and stop sequences and the chapter sound.
#include "container/BookHeader.h"
#include "reader-windows/Tmain.h"

namespace quire {

// A sound that cannot be opened or played is passed over without a word: the reader goes on.
void Tmain::SoundStartSequence(const std::string& path) {
    PlayerOpen = true;
    if (!player.Open(path)) PlayerOpen = false;
    if (!player.Play()) PlayerOpen = false;  // fails when no device is open
}

void Tmain::SoundStopSequence() {
    if (PlayerOpen) player.Stop();
    player.Close();
}

// The device holds its file open while it plays: the work file is deleted as soon as the
// device lets go of it (the file layer defers the deletion), never left in %TEMP%.
void Tmain::PlayChapterSound(const ItemEntry& sound) {
    if (!sound.present()) return;
    const WorkFile work = session_.ExtractChapterSound(sound);
    SoundStopSequence();
    SoundStartSequence(work.path());
}

}  // namespace quire
