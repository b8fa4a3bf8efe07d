/*
 * Asks std::filesystem about names through the error_code overloads, so a failure becomes false or
 * 0 and never an exception.
 */
#include "file_identity.h"

#include <filesystem>
#include <system_error>

namespace platform {

bool is_directory(const char* name) {
  std::error_code ec;
  return std::filesystem::is_directory(name, ec);
}

bool same_file(const char* a, const char* b) {
  std::error_code ec;
  bool same = std::filesystem::equivalent(a, b, ec);
  // Any error, such as a missing file, makes the names count as different.
  return !ec && same;
}

std::uintmax_t file_bytes(const char* name) {
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(name, ec);
  return ec ? 0 : bytes;
}

}  // namespace platform
