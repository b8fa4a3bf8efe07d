#include "file_identity.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <system_error>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace platform {

bool is_directory(const char* name) {
  std::error_code ec;
  return std::filesystem::is_directory(name, ec);
}

bool same_file(const char* a, const char* b) {
  std::error_code ec;
  bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

bool is_regular_file(std::FILE* f) {
#ifdef _WIN32
  struct _stat64 st;
  return _fstat64(_fileno(f), &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
#else
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
#endif
}

}  // namespace platform
