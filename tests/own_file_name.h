// A file name of the running test's own, so that tests run side by side
// (ctest -j) never write the same file.
#pragma once

#include <gtest/gtest.h>

#include <string>

inline std::string own_file_name(const std::string& stem) {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = stem;
  if (info != nullptr) name += std::string("-") + info->test_suite_name() + "-" + info->name();
  for (char& c : name) {
    if (c == '/') c = '-';  // parameterized tests' names
  }
  return name;
}
