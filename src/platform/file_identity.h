// What the file system says about names, beyond whether they open.
#pragma once

#include <cstdio>

namespace platform {

// True when the name designates a directory.
bool is_directory(const char* name);

// True when both names designate the same existing file, whatever path or
// link leads to it.
bool same_file(const char* a, const char* b);

// True when the open file is a regular file (not a pipe, a terminal or a
// device): reading it gives the same bytes whenever and from whichever
// thread it is read.
bool is_regular_file(std::FILE* f);

}  // namespace platform
