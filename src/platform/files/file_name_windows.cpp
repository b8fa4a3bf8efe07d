/*
 * Turns byte file names into UTF-16 for the Windows wide-character calls. The first code page
 * tried is the console's input code page when standard input is a console, else UTF-8, and it is
 * read strictly. The ANSI code page takes whatever that rejects. open_named_file and named_path
 * both convert this way, and report a failed conversion as EILSEQ or as an empty optional.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "platform/files/file_name.h"

namespace platform {
namespace {

// The bytes in one code page; none when they are not valid in it (strict)
// or cannot be converted at all.
std::optional<std::wstring> in_code_page(std::string_view bytes, UINT code_page, bool strict) {
  if (bytes.empty()) return std::wstring();
  // MultiByteToWideChar takes an int length, so a longer input cannot be converted.
  if (bytes.size() > INT_MAX) return std::nullopt;
  const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
  const int n = static_cast<int>(bytes.size());
  // The first call, with no output buffer, returns the needed UTF-16 length; the second call fills
  // the string.
  const int wide = MultiByteToWideChar(code_page, flags, bytes.data(), n, nullptr, 0);
  if (wide <= 0) return std::nullopt;
  std::wstring out(static_cast<std::size_t>(wide), L'\0');
  if (MultiByteToWideChar(code_page, flags, bytes.data(), n, out.data(), wide) != wide) return std::nullopt;
  return out;
}

// The console's input code page when standard input is a console, else 0.
unsigned console_input_code_page() {
  DWORD mode = 0;
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  // GetConsoleMode fails on a pipe or file handle, which marks the input as not a console.
  if (in == nullptr || in == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &mode)) return 0;
  return GetConsoleCP();
}

}  // namespace

std::optional<std::wstring> utf16_file_name(std::string_view given, unsigned console_code_page) {
  const UINT first = console_code_page != 0 ? console_code_page : CP_UTF8;
  if (auto name = in_code_page(given, first, true)) return name;
  return in_code_page(given, CP_ACP, false);
}

std::FILE* open_named_file(const char* name, const char* mode) {
  const std::optional<std::wstring> wide = utf16_file_name(name, console_input_code_page());
  if (!wide) {
    errno = EILSEQ;
    return nullptr;
  }
  std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));  // ASCII letters
  return _wfopen(wide->c_str(), wide_mode.c_str());
}

std::optional<std::filesystem::path> named_path(const char* name) {
  std::optional<std::wstring> wide = utf16_file_name(name, console_input_code_page());
  if (!wide) return std::nullopt;
  return std::filesystem::path(std::move(*wide));
}

}  // namespace platform
