/*
 * Answers file-system questions about names as the user gives them: each name first passes through
 * named_path, and the error_code overloads turn any failure into false or 0.
 */
#include "platform/files/file_identity.h"

#include <filesystem>
#include <system_error>

#include "platform/files/file_name.h"

namespace platform {

// A name that converts to no name designates nothing.

bool is_directory(const char* name) {
  const auto path = named_path(name);
  std::error_code ec;
  return path && std::filesystem::is_directory(*path, ec);
}

bool same_file(const char* a, const char* b) {
  const auto path_a = named_path(a);
  const auto path_b = named_path(b);
  // A name that converts to no name matches nothing, so the pair counts as different.
  if (!path_a || !path_b) return false;
  std::error_code ec;
  bool same = std::filesystem::equivalent(*path_a, *path_b, ec);
  return !ec && same;
}

std::uintmax_t file_bytes(const char* name) {
  const auto path = named_path(name);
  if (!path) return 0;
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(*path, ec);
  return ec ? 0 : bytes;
}

}  // namespace platform
