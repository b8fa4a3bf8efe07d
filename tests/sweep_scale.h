// How much of a long random sweep a test build runs: all of it in an
// optimised build, a tenth under the debug and sanitizer builds, which run
// the same code many times slower.
#pragma once

#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
inline constexpr int sweep_scale = 10;
#else
inline constexpr int sweep_scale = 1;
#endif
