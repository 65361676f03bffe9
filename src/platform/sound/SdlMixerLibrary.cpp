#include "platform/sound/SdlMixerLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace quire {
namespace {

#if defined(QUIRE_SOUND_LINKED)

// The portable reader carries SDL and its mixer inside the program: nothing to load, so a
// desktop without them still plays sound. Their own backends (sound servers, FluidSynth) are
// still found at run time by SDL.
struct Loaded {
    SdlMixerLibrary functions{&::SDL_InitSubSystem,  &::SDL_QuitSubSystem,  &::SDL_GetError,
                              &::SDL_RWFromConstMem, &::Mix_Init,           &::Mix_Quit,
                              &::Mix_OpenAudio,      &::Mix_CloseAudio,     &::Mix_SetSoundFonts,
                              &::Mix_QuerySpec,      &::Mix_LoadMUSType_RW, &::Mix_FreeMusic,
                              &::Mix_PlayMusic,      &::Mix_HaltMusic,      &::Mix_PlayingMusic};
    bool ok = true;
    std::string why;
};

#else

// The sonames of the Debian packages the project installs (libsdl2-2.0-0, libsdl2-mixer-2.0-0).
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

template <typename Function>
bool Resolve(void* library, const char* name, Function& function, std::string& why) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) why = std::string("the sound library has no ") + name;
    return function != nullptr;
}

struct Loaded {
    SdlMixerLibrary functions{};
    bool ok = false;
    std::string why;

    Loaded() {
        // Kept loaded until the process ends: music may still be playing at exit.
        void* sdl = dlopen(kSdlLibrary, RTLD_NOW | RTLD_GLOBAL);
        void* mixer = sdl ? dlopen(kMixerLibrary, RTLD_NOW | RTLD_GLOBAL) : nullptr;
        if (mixer == nullptr) {
            const char* error = dlerror();
            why = std::string("the sound libraries cannot be loaded: ") + (error ? error : "");
            return;
        }
        SdlMixerLibrary& f = functions;
        ok = Resolve(sdl, "SDL_InitSubSystem", f.InitSubSystem, why) &&
             Resolve(sdl, "SDL_QuitSubSystem", f.QuitSubSystem, why) &&
             Resolve(sdl, "SDL_GetError", f.GetError, why) &&
             Resolve(sdl, "SDL_RWFromConstMem", f.RWFromConstMem, why) &&
             Resolve(mixer, "Mix_Init", f.Init, why) && Resolve(mixer, "Mix_Quit", f.Quit, why) &&
             Resolve(mixer, "Mix_OpenAudio", f.OpenAudio, why) &&
             Resolve(mixer, "Mix_CloseAudio", f.CloseAudio, why) &&
             Resolve(mixer, "Mix_SetSoundFonts", f.SetSoundFonts, why) &&
             Resolve(mixer, "Mix_QuerySpec", f.QuerySpec, why) &&
             Resolve(mixer, "Mix_LoadMUSType_RW", f.LoadMUSType_RW, why) &&
             Resolve(mixer, "Mix_FreeMusic", f.FreeMusic, why) &&
             Resolve(mixer, "Mix_PlayMusic", f.PlayMusic, why) &&
             Resolve(mixer, "Mix_HaltMusic", f.HaltMusic, why) &&
             Resolve(mixer, "Mix_PlayingMusic", f.PlayingMusic, why);
    }
};

#endif

}  // namespace

const SdlMixerLibrary* SdlMixerLibrary::Get(std::string* why) {
    static const Loaded loaded;
    if (!loaded.ok && why) *why = loaded.why;
    return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace quire
