// The bytes of a given file name and the name the file system gets: on
// Windows, the UTF-16 name read in the code page the bytes came in; on POSIX
// systems, the bytes themselves.
#include "platform/files/file_name.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

#ifdef _WIN32

struct conversion_case {
  const char* label;
  std::string given;
  unsigned console_code_page;  // 0: through a pipe or a file
  std::wstring name;
  bool needs_ansi_1252;  // the bytes fall back to the ANSI code page, read as 1252
};

TEST(FileName, Utf16NameOfTheGivenBytes) {
  const conversion_case cases[] = {
      {"code page 850 on a console: 0x82 0x8A are e acute and e grave", "\x82\x8A.txt", 850, L"\u00e9\u00e8.txt", false},
      {"code page 850 on a console: box drawing and the German letters", "\xB3\x81\x94\x84\xE1", 850,
       L"\u2502\u00fc\u00f6\u00e4\u00df", false},
      {"UTF-8 bytes typed on a code page 850 console are read in 850", "donn\303\251es.txt", 850,
       L"donn\u251c\u00aees.txt", false},
      {"code page 437 on a console", "\x82t\xE9", 437, L"\u00e9t\u0398", false},
      {"a UTF-8 console takes UTF-8", "\xCE\xA9.txt", CP_UTF8, L"\u03a9.txt", false},
      {"piped UTF-8, two-byte sequences", "donn\303\251es.txt", 0, L"donn\u00e9es.txt", false},
      {"piped UTF-8, Greek", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.txt", 0, L"\u03a9\u03bc\u03ad\u03b3\u03b1.txt",
       false},
      {"piped UTF-8, three-byte sequences", "\xE6\x95\xB0\xE6\x8D\xAE.txt", 0, L"\u6570\u636e.txt", false},
      {"piped UTF-8 beyond U+FFFF becomes a surrogate pair", "\xF0\x9F\x93\x88.txt", 0, L"\xD83D\xDCC8.txt", false},
      {"piped ASCII", "product.txt", 0, L"product.txt", false},
      {"an empty name stays empty", "", 0, L"", false},
      {"piped bytes that are not UTF-8 are read in the ANSI code page", "caf\xE9.txt", 0, L"caf\u00e9.txt", true},
      {"an overlong UTF-8 form is not UTF-8", "\xC0\xAF", 0, L"\u00c0\u00af", true},
      {"an encoded surrogate is not UTF-8", "\xED\xA0\x80", 0, L"\u00ed\u00a0\u20ac", true},
      {"a code point above U+10FFFF is not UTF-8", "\xF4\x90\x80\x80", 0, L"\u00f4\u0090\u20ac\u20ac", true},
      {"a sequence cut short is not UTF-8", "\xE6\x95.txt", 0, L"\u00e6\u2022.txt", true},
  };
  const bool ansi_1252 = GetACP() == 1252;
  for (const conversion_case& c : cases) {
    if (c.needs_ansi_1252 && !ansi_1252) {
      std::printf("skipped (the ANSI code page is %u, not 1252): %s\n", GetACP(), c.label);
      continue;
    }
    const std::optional<std::wstring> name = platform::utf16_file_name(c.given, c.console_code_page);
    ASSERT_TRUE(name.has_value()) << c.label;
    EXPECT_TRUE(*name == c.name) << c.label;
  }
}

#else

// POSIX systems name files by bytes: every name, UTF-8 or not, goes to the
// file system as it was given.
TEST(FileName, BytesAreTheName) {
  const char* const names[] = {"product.txt", "donn\303\251es.txt", "caf\xE9.txt", "\xC0\xAF", "\x82\x8A.txt"};
  for (const char* name : names) {
    const std::optional<std::filesystem::path> path = platform::named_path(name);
    ASSERT_TRUE(path.has_value()) << name;
    EXPECT_EQ(path->native(), std::string(name));
  }
}

#endif

}  // namespace
