#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace quire {

// SDL and its mixer, loaded at the first sound instead of at start-up: with the synthesizer and
// the decoders they bring some forty further shared libraries, whose loading alone took longer
// than the rest of the reader's start-up. Only the functions the media player uses are here,
// under the libraries' own names without their prefix.
struct SdlMixerLibrary {
    decltype(&::SDL_InitSubSystem) InitSubSystem;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem;
    decltype(&::SDL_GetError) GetError;
    decltype(&::SDL_RWFromConstMem) RWFromConstMem;
    decltype(&::Mix_Init) Init;
    decltype(&::Mix_Quit) Quit;
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_SetSoundFonts) SetSoundFonts;
    decltype(&::Mix_QuerySpec) QuerySpec;
    decltype(&::Mix_LoadMUSType_RW) LoadMUSType_RW;
    decltype(&::Mix_FreeMusic) FreeMusic;
    decltype(&::Mix_PlayMusic) PlayMusic;
    decltype(&::Mix_HaltMusic) HaltMusic;
    decltype(&::Mix_PlayingMusic) PlayingMusic;

    // The libraries, loaded on the first call and kept for the life of the process; nullptr
    // when they cannot be loaded, with the reason in *why.
    static const SdlMixerLibrary* Get(std::string* why = nullptr);
};

}  // namespace quire
