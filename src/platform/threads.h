// Whether the program can start threads of its own. A browser page built without shared memory
// cannot: the work that a desktop hands to a thread (a checkpoint, a file write, sound synthesis)
// runs on the caller's thread there.
#pragma once

namespace rs {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHaveThreads = false;
#else
inline constexpr bool kHaveThreads = true;
#endif

}  // namespace rs
