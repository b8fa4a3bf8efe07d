// File names at the prompts: words as "%s" reads them, and names in double
// quotes, which may hold blanks, with exactly what each leaves pending.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "answers_from_text.h"
#include "platform/console/answers.h"

namespace {

using platform::word_status;

struct word {
  std::string text;
  word_status status = word_status::ok;
};

struct word_case {
  const char* label;
  std::string input;
  std::vector<word> words;  // every name read in turn, until the input ends
};

void expect_words(const word_case& c) {
  answers_from_text in(c.input, "answers-test-input");
  for (std::size_t i = 0; i < c.words.size(); ++i) {
    char buf[260];
    const word_status got = platform::read_word(buf, sizeof buf);
    ASSERT_EQ(got, c.words[i].status) << c.label << ", name " << i;
    EXPECT_EQ(std::string(buf), c.words[i].text) << c.label << ", name " << i;
  }
  char rest[260] = "untouched";
  EXPECT_EQ(platform::read_word(rest, sizeof rest), word_status::none) << c.label << ": more than expected";
  EXPECT_EQ(std::string(rest), "untouched") << c.label;
}

TEST(ReadWord, Cases) {
  const std::string x259(259, 'x');
  const std::string reach_content = "a " + std::string(platform::quoted_name_reach - 4, 'x');  // closes at the reach
  const std::string beyond_content = reach_content + "x";                                   // one past it
  const word_case cases[] = {
      {"words as before", "abc def\n", {{"abc"}, {"def"}}},
      {"white space of every kind between words", "\n\n \t a\r\n\v\fb ", {{"a"}, {"b"}}},
      {"a quoted name holds blanks", "\"my file.txt\" next\n", {{"my file.txt"}, {"next"}}},
      {"several quoted names on one line", "\"a b\" \"c  d\"\t\"e\"\n", {{"a b"}, {"c  d"}, {"e"}}},
      {"a tab and a blank at both ends inside the quotes", "\" a\tb \"", {{" a\tb "}}},
      {"the character after the closing quote stays", "\"a b\"c\n", {{"a b"}, {"c"}}},
      {"quoted names side by side", "\"a\"\"b\"", {{"a"}, {"b"}}},
      {"a quoted name after empty lines", "\n\n  \t\"a b\"\n", {{"a b"}}},
      {"a Windows path as a console gives it",
       "\"C:\\Users\\lab user\\OneDrive - Acoustics\\resp.txt\" 2\n",
       {{"C:\\Users\\lab user\\OneDrive - Acoustics\\resp.txt"}, {"2"}}},
      {"an empty quoted name is an empty name", "\"\" x\n", {{""}, {"x"}}},
      {"two empty quoted names", "\"\"\"\"", {{""}, {""}}},
      {"a quote inside a word is an ordinary character", "ab\"c d\"\n", {{"ab\"c"}, {"d\""}}},
      {"no closing quote on the line: a word as before", "\"a b\n\"c d\"\n", {{"\"a"}, {"b"}, {"c d"}}},
      {"a carriage return ends the line too", "\"a b\r\nc\"\n", {{"\"a"}, {"b"}, {"c\""}}},
      {"no closing quote before the input ends", "\"a b", {{"\"a"}, {"b"}}},
      {"a quote alone", "\" \n", {{"\""}}},
      {"259 characters between the quotes fit", "\"" + x259 + "\"", {{x259}}},
      {"260 between the quotes are too long, read whole", "\"" + x259 + "y\" next",
       {{x259, word_status::too_long}, {"next"}}},
      {"a word of 260 characters is too long, as before", x259 + "y next", {{x259, word_status::too_long}, {"next"}}},
      {"a closing quote at the reach is seen", "\"" + reach_content + "\" next",
       {{reach_content.substr(0, 259), word_status::too_long}, {"next"}}},
      {"a closing quote beyond the reach is not", "\"" + beyond_content + "\" next",
       {{"\"a"}, {std::string(259, 'x'), word_status::too_long}, {"next"}}},
  };
  for (const word_case& c : cases) expect_words(c);
}

// The answer after a quoted name starts right after the closing quote, also
// when it is a number.
TEST(ReadWord, NumberRightAfterTheClosingQuote) {
  answers_from_text in("\"a b\"7 \"c\"\n", "answers-test-input");
  char buf[260];
  ASSERT_EQ(platform::read_word(buf, sizeof buf), word_status::ok);
  EXPECT_EQ(std::string(buf), "a b");
  int choice = 0;
  ASSERT_TRUE(platform::read_int(choice));
  EXPECT_EQ(choice, 7);
  ASSERT_EQ(platform::read_word(buf, sizeof buf), word_status::ok);
  EXPECT_EQ(std::string(buf), "c");
}

// Choices as "%d" reads them: the sign belongs to the number, values beyond
// the int range saturate (an answer of 2^32 + 1 must not wrap around to a
// "yes"), and what is no integer stays pending for the next read.
TEST(ReadInt, Cases) {
  struct int_case {
    const char* label;
    std::string input;
    bool read;
    int value;          // when read; else the value stays as it was
    std::string after;  // the next word left pending, or "" for none
  };
  constexpr int untouched = 77;
  const int_case cases[] = {
      {"one", "1\n", true, 1, ""},
      {"a plus sign", "+1 x", true, 1, "x"},
      {"a minus sign", "-1 x", true, -1, "x"},
      {"leading zeros", "  \t007\n", true, 7, ""},
      {"digits then a letter: the letter stays", "12abc", true, 12, "abc"},
      {"digits then a point: the fraction stays", "1.5", true, 1, ".5"},
      {"the largest int", "2147483647", true, INT_MAX, ""},
      {"the smallest int", "-2147483648", true, INT_MIN, ""},
      {"one past the largest saturates", "2147483648", true, INT_MAX, ""},
      {"one past the smallest saturates", "-2147483649", true, INT_MIN, ""},
      {"2^32 + 1 is not 1", "4294967297 x", true, INT_MAX, "x"},
      {"-(2^32 - 1) is not 1", "-4294967295", true, INT_MIN, ""},
      {"twenty digits", "99999999999999999999", true, INT_MAX, ""},
      {"a word is no integer", "yes 1", false, untouched, "yes"},
      {"a sign alone is no integer", "- 1", false, untouched, "-"},
      {"two signs are no integer", "+-1", false, untouched, "+-1"},
      {"nothing left", "  \n", false, untouched, ""},
  };
  for (const int_case& c : cases) {
    SCOPED_TRACE(c.label);
    answers_from_text in(c.input, "answers-test-int");
    int value = untouched;
    EXPECT_EQ(platform::read_int(value), c.read);
    EXPECT_EQ(value, c.read ? c.value : untouched);
    char buf[260] = "";
    const word_status next = platform::read_word(buf, sizeof buf);
    if (c.after.empty()) {
      EXPECT_EQ(next, word_status::none);
    } else {
      EXPECT_EQ(next, word_status::ok);
      EXPECT_EQ(std::string(buf), c.after);
    }
  }
}

}  // namespace
