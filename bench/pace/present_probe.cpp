// Preloaded into a game by railstop_pace (LD_PRELOAD): notes, on the monotonic clock, when each
// step of the window's start-up begins and ends and when each frame is presented, with the
// process's processor time, and writes them to $RAILSTOP_PACE_NOTES when the game exits. It
// wraps calls into SDL, SDL_ttf, SQLite and the module loader only, so it times any build of the
// game, the one before a change as well as the one after, without knowing its code.
#include <SDL.h>
#include <SDL_ttf.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

struct sqlite3;

namespace {

long long clockNs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Note {
    const char* what;
    long long beginNs, endNs, cpuNs;
};

struct Notes {
    std::vector<Note> steps;
    std::vector<Note> presents;
    int refresh = -1;  // what SDL said of the window's display; -1 when nobody asked
    char renderer[64] = "";
    bool vsync = false;

    Notes() {
        steps.reserve(64);
        presents.reserve(1 << 16);
        steps.push_back({"probe", now(), now(), cpu()});
    }
    ~Notes() { write(); }

    static long long now() { return clockNs(CLOCK_MONOTONIC); }
    static long long cpu() { return clockNs(CLOCK_PROCESS_CPUTIME_ID); }

    // A step is noted the first time only: later calls (a second font size, a reopened store)
    // are no part of the start-up.
    void step(const char* what, long long begin) {
        for (const Note& n : steps)
            if (std::strcmp(n.what, what) == 0) return;
        steps.push_back({what, begin, now(), cpu()});
    }

    void write() const {
        const char* path = std::getenv("RAILSTOP_PACE_NOTES");
        if (!path) return;
        std::FILE* out = std::fopen(path, "w");
        if (!out) return;
        std::fprintf(out, "refresh %d\nrenderer %s %d\n", refresh, renderer[0] ? renderer : "none",
                     vsync ? 1 : 0);
        for (const Note& n : steps)
            std::fprintf(out, "step %s %lld %lld %lld\n", n.what, n.beginNs, n.endNs, n.cpuNs);
        for (const Note& n : presents)
            std::fprintf(out, "present %lld %lld %lld\n", n.beginNs, n.endNs, n.cpuNs);
        std::fclose(out);
    }
};

Notes& notes() {
    static Notes kept;
    return kept;
}

// Taken from the library that holds the function: SDL comes with the window module, loaded
// without adding its symbols to the global scope, where RTLD_NEXT would look.
void* real(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    void* found = handle ? dlsym(handle, name) : nullptr;
    if (!found) found = dlsym(RTLD_NEXT, name);
    if (!found) {
        std::fprintf(stderr, "railstop_pace probe: no %s in %s\n", name, library);
        std::abort();
    }
    return found;
}

template <typename F>
F* sdl(const char* name) {
    return reinterpret_cast<F*>(real("libSDL2-2.0.so.0", name));
}

// Runs the real function between two readings of the clock, noted as the step `what`.
template <typename F, typename... Args>
auto timed(const char* what, F* function, Args... args) {
    long long begin = Notes::now();
    auto result = function(args...);
    notes().step(what, begin);
    return result;
}

// Constructed before main, so that its first note is the program's start as the probe sees it.
[[maybe_unused]] const bool kStarted = (notes(), true);

}  // namespace

extern "C" {

void* dlopen(const char* file, int mode) {
    using Open = void*(const char*, int);
    static Open* open = reinterpret_cast<Open*>(dlsym(RTLD_NEXT, "dlopen"));
    if (file && std::strstr(file, "railstop-window")) return timed("module", open, file, mode);
    return open(file, mode);
}

int SDL_InitSubSystem(Uint32 flags) {
    static auto* f = sdl<int(Uint32)>("SDL_InitSubSystem");
    return timed("sdl-init", f, flags);
}

int SDL_Init(Uint32 flags) {
    static auto* f = sdl<int(Uint32)>("SDL_Init");
    return timed("sdl-init", f, flags);
}

int TTF_Init() {
    static auto* f = reinterpret_cast<int (*)()>(real("libSDL2_ttf-2.0.so.0", "TTF_Init"));
    return timed("ttf-init", f);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    static auto* f = sdl<SDL_Window*(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
    return timed("window", f, title, x, y, w, h, flags);
}

void SDL_SetWindowIcon(SDL_Window* window, SDL_Surface* icon) {
    static auto* f = sdl<void(SDL_Window*, SDL_Surface*)>("SDL_SetWindowIcon");
    long long begin = Notes::now();
    f(window, icon);
    notes().step("icon", begin);
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    static auto* f = sdl<SDL_Renderer*(SDL_Window*, int, Uint32)>("SDL_CreateRenderer");
    static auto* info = sdl<int(SDL_Renderer*, SDL_RendererInfo*)>("SDL_GetRendererInfo");
    SDL_Renderer* made = timed("renderer", f, window, index, flags);
    SDL_RendererInfo about;
    if (made && info(made, &about) == 0) {
        std::snprintf(notes().renderer, sizeof notes().renderer, "%s", about.name);
        notes().vsync = (about.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    return made;
}

int SDL_GetWindowDisplayMode(SDL_Window* window, SDL_DisplayMode* mode) {
    static auto* f = sdl<int(SDL_Window*, SDL_DisplayMode*)>("SDL_GetWindowDisplayMode");
    int said = f(window, mode);
    notes().refresh = said == 0 ? mode->refresh_rate : 0;
    return said;
}

TTF_Font* TTF_OpenFontRW(SDL_RWops* source, int freeSource, int size) {
    using Open = TTF_Font*(SDL_RWops*, int, int);
    static auto* f = reinterpret_cast<Open*>(real("libSDL2_ttf-2.0.so.0", "TTF_OpenFontRW"));
    return timed("font", f, source, freeSource, size);
}

int sqlite3_open_v2(const char* name, sqlite3** db, int flags, const char* vfs) {
    using Open = int(const char*, sqlite3**, int, const char*);
    static auto* f = reinterpret_cast<Open*>(real("libsqlite3.so.0", "sqlite3_open_v2"));
    return timed("store", f, name, db, flags, vfs);
}

// The first frame's drawing begins with its clear.
int SDL_RenderClear(SDL_Renderer* renderer) {
    static auto* f = sdl<int(SDL_Renderer*)>("SDL_RenderClear");
    return timed("clear", f, renderer);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static auto* f = sdl<void(SDL_Renderer*)>("SDL_RenderPresent");
    long long begin = Notes::now();
    f(renderer);
    Notes& kept = notes();
    kept.presents.push_back({"present", begin, Notes::now(), Notes::cpu()});
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int capture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int changes) {
    using Open = SDL_AudioDeviceID(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
    static auto* f = sdl<Open>("SDL_OpenAudioDevice");
    return timed("audio", f, device, capture, desired, obtained, changes);
}

}  // extern "C"
