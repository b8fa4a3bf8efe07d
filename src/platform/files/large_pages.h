// Large pages for big static storage. A run that fills its tables first
// touches some 10 MB, page by page; each 4 KiB page costs a fault and a
// clearing, together a good part of a full-size run. Where the operating
// system gives large pages on request (Linux's transparent huge pages), one
// fault and one clearing serve 2 MiB. Elsewhere the request does nothing.
#pragma once

#include <cstddef>

namespace platform {

inline constexpr std::size_t large_page_bytes = std::size_t{2} << 20;

// The alignment that puts the start of a static object on a large page,
// where there are any to ask for.
#if defined(__linux__)
inline constexpr std::size_t large_page_alignment = large_page_bytes;
#else
inline constexpr std::size_t large_page_alignment = alignof(double);
#endif

// Asks for large pages on the whole large pages within [begin, begin +
// bytes), before their first touch; the bytes at either end that fill no
// whole large page keep small pages. Contents are not changed. A request
// that is refused changes nothing but the speed.
void use_large_pages(void* begin, std::size_t bytes);

}  // namespace platform
