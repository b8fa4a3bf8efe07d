/*
 * On POSIX the given bytes are the name, passed on unchanged.
 */
#include "platform/files/file_name.h"

namespace platform {

std::FILE* open_named_file(const char* name, const char* mode) { return std::fopen(name, mode); }

std::optional<std::filesystem::path> named_path(const char* name) { return std::filesystem::path(name); }

}  // namespace platform
