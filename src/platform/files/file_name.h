// File names as the user gives them, and as the file system takes them.
// POSIX systems name files by bytes: the bytes given are the name. Windows
// names them in UTF-16, and the bytes given become UTF-16 by where they came
// from: a name typed on a console is in the console's input code page; a
// name that came through a pipe or a file is UTF-8 when it is valid UTF-8,
// else in the ANSI code page. Messages show the name as it was given.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Opens the named file as std::fopen does (mode "rb", "w", ...): nullptr
// and errno when it cannot, EILSEQ when the name converts to no name.
std::FILE* open_named_file(const char* name, const char* mode);

// The path the file system knows the name by; none when the name converts
// to no name.
std::optional<std::filesystem::path> named_path(const char* name);

#ifdef _WIN32
// The UTF-16 name of the given bytes. console_code_page is the console's
// input code page when the name was typed on a console, 0 when it came
// through a pipe or a file (then UTF-8, when the bytes are strictly valid
// UTF-8). Either way, bytes that the first code page does not take are read
// in the ANSI code page; none when that fails too.
std::optional<std::wstring> utf16_file_name(std::string_view given, unsigned console_code_page);
#endif

}  // namespace platform
