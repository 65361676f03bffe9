// Start of a sound: the reader's step when a chapter with a sound opens (stop and close the
// sound before, open the work file, play) through MediaPlayer, against the same work done
// with the bare mixer (SDL reads the file, the mixer loads it from memory), and against only
// reading the file.
// The dummy audio driver (real time, no output) unless SDL_AUDIODRIVER says otherwise.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/SoundFileSupport.h"
#include "platform/sound/AudioDevice.h"
#include "platform/sound/MediaPlayer.h"

namespace quire {
namespace {

// The sample book's sizes: a 1.5 s mono 16-bit bell at 22050 Hz, an 8-note MIDI tune.
struct Sounds {
    test::TemporaryDirectory directory;
    std::string wave = directory.file("bell.wav");
    std::string midi = directory.file("tune.mid");
    Sounds() {
        test::WriteBytes(
            wave, test::MakeWave(test::ToneSamples(33075, 1, 22050, 523.25, 12000), 1, 22050));
        test::WriteBytes(midi, test::MakeMidi({60, 64, 67, 72, 67, 64, 60, 55}, 500, 10));
    }
};

Sounds& TheSounds() {
    static Sounds sounds;
    return sounds;
}

const std::string& PathFor(bool midi) { return midi ? TheSounds().midi : TheSounds().wave; }

void StartThroughMediaPlayer(benchmark::State& state, bool midi) {
    MediaPlayer player;
    player.setFileName(PathFor(midi));
    for (auto _ : state) {
        if (player.isOpen()) player.Stop();
        player.Close();
        player.Open();
        player.Play();
    }
    player.Close();
}

// The mixer's own way: SDL reads the whole file, the mixer loads from that memory.
void StartThroughBareMixer(benchmark::State& state, bool midi) {
    if (!AudioDevice::instance().ensureOpen()) {
        state.SkipWithError(AudioDevice::instance().failure().c_str());
        return;
    }
    Mix_Music* music = nullptr;
    void* bytes = nullptr;
    for (auto _ : state) {
        if (music) {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
            SDL_free(bytes);
        }
        size_t size = 0;
        bytes = SDL_LoadFile(PathFor(midi).c_str(), &size);
        SDL_RWops* source = SDL_RWFromConstMem(bytes, int(size));
        music = Mix_LoadMUSType_RW(source, midi ? MUS_MID : MUS_WAV, 1);
        if (music == nullptr) throw std::runtime_error(Mix_GetError());
        Mix_PlayMusic(music, 0);
    }
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    SDL_free(bytes);
}

// The floor: reading the file into memory, nothing else.
void ReadOnly(benchmark::State& state, bool midi) {
    for (auto _ : state) {
        size_t size = 0;
        void* bytes = SDL_LoadFile(PathFor(midi).c_str(), &size);
        benchmark::DoNotOptimize(bytes);
        SDL_free(bytes);
    }
}

BENCHMARK_CAPTURE(ReadOnly, Midi, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StartThroughBareMixer, Midi, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartThroughMediaPlayer, Midi, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadOnly, Wave, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StartThroughBareMixer, Wave, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StartThroughMediaPlayer, Wave, false)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quire

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
