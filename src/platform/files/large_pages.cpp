/*
 * Asks Linux to back the large-page-aligned middle of a range with transparent huge pages;
 * elsewhere it does nothing.
 */
#include "platform/files/large_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {

void use_large_pages(void* begin, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const std::uintptr_t mask = ~std::uintptr_t{large_page_bytes - 1};
  const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(begin);
  // The start rounds up and the end rounds down to 2 MiB: for example 0x1F0000 with 0x400000 bytes
  // gives 0x200000 to 0x400000.
  const std::uintptr_t first = (from + (large_page_bytes - 1)) & mask;
  const std::uintptr_t end = (from + bytes) & mask;
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);  // a hint only
#else
  (void)begin;
  (void)bytes;
#endif
}

}  // namespace platform
