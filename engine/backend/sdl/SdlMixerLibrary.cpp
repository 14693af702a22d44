/*
 * Opens the SDL_mixer shared library at run time and fills a table of function pointers from it by
 * name. The table is handed out only when every lookup succeeded, so a caller with a non-null
 * pointer can call any entry without testing it.
 */
#include "engine/backend/sdl/SdlMixerLibrary.h"

#include <dlfcn.h>

#include "engine/platform/Log.h"

namespace engine {

namespace {

// F is deduced from the table's field, so the symbol is cast to that field's own type. The false
// result stops the && chain in load(), which keeps a bad library to one log line.
template <typename F>
bool find(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    if (!out) Log::line("SdlAudioBackend: SDL_mixer has no %s; sound is off", name);
    return out != nullptr;
}

const SdlMixerLibrary* load() {
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call.
    void* lib = dlopen(SPROUT_SDL_MIXER_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        Log::line("SdlAudioBackend: cannot load SDL_mixer (%s); sound is off", dlerror());
        return nullptr;
    }
    // Static, because callers keep the returned pointer.
    static SdlMixerLibrary m;
    bool ok =
        find(lib, "Mix_OpenAudio", m.OpenAudio) && find(lib, "Mix_CloseAudio", m.CloseAudio) &&
        find(lib, "Mix_Init", m.Init) && find(lib, "Mix_Quit", m.Quit) &&
        find(lib, "Mix_AllocateChannels", m.AllocateChannels) &&
        find(lib, "Mix_ReserveChannels", m.ReserveChannels) &&
        find(lib, "Mix_LoadMUS", m.LoadMUS) && find(lib, "Mix_FreeMusic", m.FreeMusic) &&
        find(lib, "Mix_PlayMusic", m.PlayMusic) && find(lib, "Mix_HaltMusic", m.HaltMusic) &&
        find(lib, "Mix_PauseMusic", m.PauseMusic) && find(lib, "Mix_ResumeMusic", m.ResumeMusic) &&
        find(lib, "Mix_VolumeMusic", m.VolumeMusic) &&
        find(lib, "Mix_PlayingMusic", m.PlayingMusic) &&
        find(lib, "Mix_PausedMusic", m.PausedMusic) && find(lib, "Mix_LoadWAV", m.LoadWAV) &&
        find(lib, "Mix_FreeChunk", m.FreeChunk) && find(lib, "Mix_PlayChannel", m.PlayChannel) &&
        find(lib, "Mix_HaltChannel", m.HaltChannel) && find(lib, "Mix_Pause", m.Pause) &&
        find(lib, "Mix_Resume", m.Resume) && find(lib, "Mix_Playing", m.Playing) &&
        find(lib, "Mix_Paused", m.Paused);
    // Kept loaded even when incomplete: unloading a library SDL may have registered with is
    // not worth the risk for a run that then plays nothing.
    return ok ? &m : nullptr;
}

}  // namespace

const SdlMixerLibrary* SdlMixerLibrary::get() {
    // A failed load is remembered as null too, so it is neither tried nor logged again.
    static const SdlMixerLibrary* loaded = load();
    return loaded;
}

}  // namespace engine
