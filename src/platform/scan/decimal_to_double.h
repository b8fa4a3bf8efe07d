// The nearest double to a decimal text, as std::from_chars reads it (general
// format, rounded to nearest, ties to even). A standard library that lacks
// from_chars for floating point (libc++ before LLVM 20: no __cpp_lib_to_chars)
// gets the same result from strtod, which glibc and the BSD C libraries round
// correctly, given only the decimal token that from_chars would take: no
// leading blank, plus sign or hexadecimal form. The program never leaves the
// "C" locale, so strtod's decimal point is '.'.
#pragma once

#include <charconv>
#include <system_error>
#include <version>

#include <cstddef>

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#endif

namespace platform {

// Tokens shorter than this convert without allocating memory on either
// path (strtod needs a terminated copy, kept on the stack up to this size).
inline constexpr std::size_t decimal_to_double_unallocated = 1024;

inline std::from_chars_result decimal_to_double(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const char* mantissa = p;
  while (p != last && is_digit(*p)) ++p;
  bool any_digit = p != mantissa;
  if (p != last && *p == '.') {
    const char* fraction = ++p;
    while (p != last && is_digit(*p)) ++p;
    any_digit = any_digit || p != fraction;
  }
  if (!any_digit) {
    // "inf", "infinity" and "nan" are read alike by both; nothing else is a number.
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    bool word = last - mantissa >= 3 && ((lower(mantissa[0]) == 'i' && lower(mantissa[1]) == 'n' &&
                                          lower(mantissa[2]) == 'f') ||
                                         (lower(mantissa[0]) == 'n' && lower(mantissa[1]) == 'a' &&
                                          lower(mantissa[2]) == 'n'));
    if (!word) return {first, std::errc::invalid_argument};
    p = last;
  } else if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && is_digit(*q)) {
      while (q != last && is_digit(*q)) ++q;
      p = q;
    }
  }
  const std::size_t length = static_cast<std::size_t>(p - first);
  char stack_copy[decimal_to_double_unallocated];
  std::string heap_copy;
  const char* text = stack_copy;
  if (length < sizeof stack_copy) {
    std::memcpy(stack_copy, first, length);
    stack_copy[length] = '\0';
  } else {
    heap_copy.assign(first, p);
    text = heap_copy.c_str();
  }
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  const char* stop = first + (end - text);
  // Out of range means beyond the largest double or below the smallest
  // subnormal; a subnormal result is a result (strtod flags it too).
  if (errno == ERANGE && (std::isinf(v) || v == 0)) return {stop, std::errc::result_out_of_range};
  value = v;
  return {stop, std::errc{}};
#endif
}

}  // namespace platform
