// Large pages are only asked for: whatever the system answers, memory keeps
// what was written to it and takes what is written later, and a request for
// a range that holds no whole large page, or none at all, does nothing.
// Also the file sizes that decide whether a run asks.
#include "platform/files/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/file_identity.h"

namespace {

constexpr std::size_t page = platform::large_page_bytes;
constexpr std::size_t count = 3 * page / sizeof(std::uint64_t);
alignas(platform::large_page_alignment) std::uint64_t block[count];

std::uint64_t pattern(std::size_t i, std::uint64_t round) { return (i * 0x9E3779B97F4A7C15u) ^ round; }

TEST(LargePages, ContentsKeptAndWritableWhateverTheRange) {
  // Some of the block written before the requests, the rest untouched.
  for (std::size_t i = 0; i < count / 3; ++i) block[i] = pattern(i, 1);
  char* const base = reinterpret_cast<char*>(block);
  struct {
    const char* name;
    std::size_t from, bytes;
  } const ranges[] = {
      {"nothing", 0, 0},
      {"less than a page, unaligned", 4096 + 8, page / 2},
      {"across a page boundary, no whole page", page / 2, page},
      {"one whole page from an unaligned start", 24, 2 * page},
      {"the whole block", 0, sizeof block},
  };
  for (const auto& r : ranges) platform::use_large_pages(base + r.from, r.bytes);
  for (std::size_t i = 0; i < count / 3; ++i) {
    ASSERT_EQ(block[i], pattern(i, 1)) << "written before the requests, at " << i;
  }
  for (std::size_t i = count / 3; i < count; ++i) ASSERT_EQ(block[i], 0u) << "untouched, at " << i;
  for (std::size_t i = 0; i < count; ++i) block[i] = pattern(i, 2);
  for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(block[i], pattern(i, 2)) << "written after, at " << i;
}

TEST(LargePages, FileBytes) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "vantor-large-pages-test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "t.txt";
  std::ofstream(file, std::ios::binary) << std::string(12345, 'x');
  EXPECT_EQ(platform::file_bytes(file.string().c_str()), 12345u);
  EXPECT_EQ(platform::file_bytes((dir / "missing").string().c_str()), 0u);
  EXPECT_EQ(platform::file_bytes(dir.string().c_str()), 0u);  // a directory
  fs::remove_all(dir);
}

}  // namespace
