// The output file gets exactly the bytes given, in order, however they come:
// short texts, texts longer than the room a caller may reserve, and text
// formatted straight into reserved room, across many block boundaries.
#include "platform/files/text_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "e2e/e2e_runner.h"

namespace {

TEST(TextWriter, EveryWayOfWritingKeepsBytesAndOrder) {
  constexpr std::size_t reserve_max = platform::text_writer::max_reserve;
  std::mt19937_64 rng(2008);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    static platform::text_writer out;
    const char* path = "text_writer_test.out";
    ASSERT_TRUE(out.open(path));
    std::string expected;
    auto text = [&](std::size_t n) {
      std::string t;
      for (std::size_t i = 0; i < n; ++i) t += static_cast<char>(rng() % 9 == 0 ? '\n' : 'a' + rng() % 26);
      return t;
    };
    const std::size_t total = (round % 4 + 1) * 3 * platform::text_writer::buffer_size + rng() % 1000;
    while (expected.size() < total) {
      switch (rng() % 4) {
        case 0: {  // a short text
          const std::string t = text(rng() % 64);
          out.write(t);
          expected += t;
          break;
        }
        case 1: {  // a text longer than the room one may reserve
          const std::string t = text(reserve_max + 1 + rng() % (2 * platform::text_writer::buffer_size));
          out.write(t);
          expected += t;
          break;
        }
        default: {  // formatted into reserved room, using some or all of it
          const std::size_t n = rng() % 2 == 0 ? reserve_max : rng() % (reserve_max + 1);
          const std::string t = text(n);
          char* at = out.reserve(n);
          for (char c : t) *at++ = c;
          out.commit(n);
          expected += t;
          break;
        }
      }
    }
    ASSERT_TRUE(out.close());
    const std::string got = e2e::read_text_file(path);
    std::remove(path);
    ASSERT_EQ(got.size(), expected.size());
    ASSERT_TRUE(got == expected);
  }
}

}  // namespace
