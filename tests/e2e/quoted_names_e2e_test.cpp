// File names in double quotes, end to end on the built program: names with
// blanks at all four name prompts, several on one line, and a quote that
// does not close on its line, which leaves the answers read as words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/dialogue.h"
#include "e2e/e2e_runner.h"

namespace {

using namespace e2e;

const std::string worked_statistics =
    statistics("3", "          10", "          40", "8", "           5", "          60");

// The worked example under names with blanks, every name quoted on one line,
// with breakpoints; then the same run with the answers as plain words under
// plain names, which must print and write the same, names aside.
TEST(QuotedNamesE2E, NamesWithBlanksAtEveryPrompt) {
  e2e::run_result quoted =
      e2e::run({{{"my response.txt", response_text}, {"the  excitation.txt", excitation_text}},
                "\"my response.txt\" \"the  excitation.txt\" \"out put.txt\" 2 1 \"break points.txt\"\n", nullptr});
  e2e::run_result plain = e2e::run({{{"r.txt", response_text}, {"e.txt", excitation_text}}, "r.txt e.txt o 2 1 b\n", nullptr});
  ASSERT_TRUE(plain.has("b"));
  const std::string breakpoints = plain.files["b"];
  const std::string tail = declined_resampling + trace("2", "7");
  EXPECT_EQ(plain.console, e2e::opening() + opened("r.txt", "e.txt") + worked_statistics + tail + product_named("o") +
                               breakpoint_question + breakpoint_name_prompt + "\n" + breakpoints + press_any_key);
  EXPECT_EQ(quoted.console, e2e::opening() + opened("my response.txt", "the  excitation.txt") + worked_statistics +
                                tail + product_named("out put.txt") + breakpoint_question + breakpoint_name_prompt +
                                "\n" + breakpoints + press_any_key);
  EXPECT_EQ(quoted.files["out put.txt"], worked_product);
  EXPECT_EQ(quoted.files["break points.txt"], breakpoints);
  EXPECT_EQ(quoted.files["my response.txt"], response_text);
  EXPECT_EQ(quoted.files["the  excitation.txt"], excitation_text);
  EXPECT_EQ(quoted.files.size(), 4u);
  EXPECT_EQ(quoted.status, 0);
  EXPECT_EQ(quoted.errors, "");
}

// Quoted and plain names mixed, side by side with nothing between them, and
// a number right after a closing quote.
TEST(QuotedNamesE2E, QuotesEndAnswersLikeWhiteSpace) {
  e2e::run_result r = e2e::run({{{"r.txt", response_text}, {"e.txt", excitation_text}},
                                "\"r.txt\"\"e.txt\"\"o\"2\n2\n", nullptr});
  EXPECT_EQ(r.console, e2e::opening() + opened("r.txt", "e.txt") + worked_statistics + declined_resampling +
                           trace("2", "7") + product_named("o") + breakpoint_question + press_any_key);
  EXPECT_EQ(r.files["o"], worked_product);
  EXPECT_EQ(r.status, 0);
}

// Runs that stop at a name: what the program took as the name shows in its
// message.
TEST(QuotedNamesE2E, WhatTheNameIs) {
  const std::string long_name = "a b" + std::string(297, 'x');
  struct name_case {
    const char* label;
    std::string answers;
    std::string console;
  };
  const name_case cases[] = {
      {"a quote that does not close on its line starts a word, as without quotes", "\"r.txt e.txt\nout.txt\"\n",
       e2e::opening() + "\n Failed to open file: \"r.txt \n" + press_any_key},
      {"a carriage return ends the line as a line feed does", "\"r.txt e.txt\rout.txt\"\n",
       e2e::opening() + "\n Failed to open file: \"r.txt \n" + press_any_key},
      {"so does a carriage return with its line feed", "\"r.txt e.txt\r\nout.txt\"\n",
       e2e::opening() + "\n Failed to open file: \"r.txt \n" + press_any_key},
      {"a quote that closes later on the line takes in the blanks", "\"r.txt e.txt\" out.txt\n",
       e2e::opening() + "\n Failed to open file: r.txt e.txt \n" + press_any_key},
      {"an empty quoted name fails to open", "\"\" e.txt out.txt\n",
       e2e::opening() + "\n Failed to open file:  \n" + press_any_key},
      {"an empty quoted output name cannot be created", "r.txt e.txt \"\" 2 2\n",
       e2e::opening() + opened("r.txt", "e.txt") + "\n\n\n Enter the name of the output file. \n" +
           "\n Failed to create file:  (No such file or directory) \n" + press_any_key},
      {"the 259 characters are counted between the quotes", "\"" + long_name + "\" e.txt out.txt\n",
       e2e::opening() + "\n Failed to open file: " + long_name.substr(0, 259) + "... \n" + press_any_key},
  };
  for (const name_case& c : cases) {
    e2e::run_result r = e2e::run({{{"r.txt", response_text}, {"e.txt", excitation_text}}, c.answers, nullptr});
    EXPECT_EQ(r.console, c.console) << c.label;
    EXPECT_EQ(r.status, 1) << c.label;
    EXPECT_EQ(r.files.size(), 2u) << c.label;
  }
}

#ifndef _WIN32  // Windows forbids the quote in a file name

// With no closing quote on its line, the quote is part of the name, and the
// rest of the line answers the next prompts, byte for byte as without quotes.
TEST(QuotedNamesE2E, UnclosedQuoteIsReadAsAWord) {
  e2e::run_result r = e2e::run({{{"\"r.txt", response_text}, {"e.txt", excitation_text}},
                                "\"r.txt e.txt\nout.txt\" 2 2\n", nullptr});
  EXPECT_EQ(r.console, e2e::opening() + opened("\"r.txt", "e.txt") + worked_statistics + declined_resampling +
                           trace("2", "7") + product_named("out.txt\"") + breakpoint_question + press_any_key);
  EXPECT_EQ(r.files["out.txt\""], worked_product);
  EXPECT_EQ(r.status, 0);
}

// The same at every name prompt and for every line end: an unclosed quote
// followed by a carriage return, a line feed, or both, with a quote further
// on that a search past the line end would take for the closing one.
TEST(QuotedNamesE2E, UnclosedQuoteStopsAtEveryLineEnd) {
  const std::string plain_names[] = {"r.txt", "e.txt", "o.txt", "b.txt"};
  e2e::run_result plain = e2e::run({{{"r.txt", response_text}, {"e.txt", excitation_text}},
                                    "r.txt e.txt o.txt 2 1 b.txt\n", nullptr});
  const std::string breakpoints = plain.files["b.txt"];
  ASSERT_FALSE(breakpoints.empty());
  for (const char* line_end : {"\r", "\n", "\r\n"}) {
    for (int quoted = 0; quoted < 4; ++quoted) {
      SCOPED_TRACE("line end " + std::string(line_end[0] == '\r' ? "CR" : "LF") + (line_end[1] ? " LF" : "") +
                   " after the quoted name " + std::to_string(quoted + 1));
      std::string names[4];
      for (int k = 0; k < 4; ++k) names[k] = (k == quoted ? "\"" : "") + plain_names[k];
      std::string answers;
      for (int k = 0; k < 4; ++k) {
        answers += names[k] + (k == quoted ? line_end : " ");
        if (k == 2) answers += "2 1 ";  // the two questions between the output and the breakpoint names
      }
      answers += "never read\"\n";
      e2e::run_result r = e2e::run({{{names[0], response_text}, {names[1], excitation_text}}, answers, nullptr});
      EXPECT_EQ(r.console, e2e::opening() + opened(names[0], names[1]) + worked_statistics + declined_resampling +
                               trace("2", "7") + product_named(names[2]) + breakpoint_question +
                               breakpoint_name_prompt + "\n" + breakpoints + press_any_key);
      EXPECT_EQ(r.files[names[2]], worked_product);
      EXPECT_EQ(r.files[names[3]], breakpoints);
      EXPECT_EQ(r.files.size(), 4u);
      EXPECT_EQ(r.status, 0);
    }
  }
}

#endif

}  // namespace
