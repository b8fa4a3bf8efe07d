// What the file system says about names, beyond whether they open.
#pragma once

#include <cstdint>

namespace platform {

// True when the name designates a directory.
bool is_directory(const char* name);

// True when both names designate the same existing file, whatever path or
// link leads to it.
bool same_file(const char* a, const char* b);

// The size in bytes of the regular file the name designates, or 0 when
// there is none (no such file, a directory, a pipe).
std::uintmax_t file_bytes(const char* name);

}  // namespace platform
