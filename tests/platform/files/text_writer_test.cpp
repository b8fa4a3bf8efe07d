// The output file gets exactly the bytes given, in order, however they come:
// short texts, texts longer than the room a caller may reserve, and text
// formatted straight into reserved room, across many block boundaries; and
// room reserved beyond what the buffer holds is room the writer owns.
#include "platform/files/text_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <array>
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

// Requests at, one above and far above the buffer's size (and its whole room,
// max_reserve more), behind contents of several lengths, each filled to its
// last byte and committed in full or in part. Memory just behind the writer
// must stay as it was (room handed out past the writer's buffer would be
// written there), and the file must hold every committed byte in order.
TEST(TextWriter, RequestsLargerThanTheBufferGetTheirWholeRoom) {
  using platform::text_writer;
  constexpr std::size_t size = text_writer::buffer_size;
  constexpr std::size_t whole = size + text_writer::max_reserve;
  constexpr std::size_t far_above = 10 * size;
  // The writer with a guard area right behind it.
  struct guarded {
    text_writer out;
    std::array<unsigned char, far_above + 64> guard;
  };
  static guarded g;
  const std::size_t requests[] = {size, size + 1, whole, whole + 1, far_above};
  const std::size_t before[] = {0, 1, 1000, size - 1, size};
  std::mt19937_64 rng(5);
  for (std::size_t n : requests) {
    for (std::size_t b : before) {
      for (bool all : {true, false}) {
        SCOPED_TRACE("request " + std::to_string(n) + " behind " + std::to_string(b) + (all ? ", all used" : ""));
        g.guard.fill(0xA5);
        const char* path = "text_writer_reserve_test.out";
        ASSERT_TRUE(g.out.open(path));
        std::string expected;
        auto text = [&](std::size_t k) {
          std::string t(k, ' ');
          for (char& c : t) c = static_cast<char>('a' + rng() % 26);
          return t;
        };
        const std::string head = text(b);
        g.out.write(head);
        expected += head;
        char* at = g.out.reserve(n);
        const std::string body = text(n);
        std::copy(body.begin(), body.end(), at);
        const std::size_t used = all ? n : n / 2 + 1;
        g.out.commit(used);
        expected.append(body, 0, used);
        for (int i = 0; i < 3; ++i) {  // more text behind it, short and reserved
          const std::string t = text(100);
          g.out.write(t);
          expected += t;
          char* r = g.out.reserve(text_writer::max_reserve);
          std::copy(t.begin(), t.end(), r);
          g.out.commit(t.size());
          expected += t;
        }
        ASSERT_TRUE(g.out.close());
        for (unsigned char c : g.guard) ASSERT_EQ(c, 0xA5);
        const std::string got = e2e::read_text_file(path);
        std::remove(path);
        ASSERT_EQ(got.size(), expected.size());
        ASSERT_TRUE(got == expected);
      }
    }
  }
}

}  // namespace
