// For tests that run a dialogue in process: the answers taken from a file
// that holds `text`, as a run takes them from standard input, for the life
// of the object.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "own_file_name.h"
#include "platform/console/answers.h"

class answers_from_text {
 public:
  answers_from_text(const std::string& text, const std::string& name) : path_(testing::TempDir() + own_file_name(name)) {
    if (std::FILE* w = std::fopen(path_.c_str(), "wb")) {
      EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), w), text.size());
      std::fclose(w);
    }
    file_ = std::fopen(path_.c_str(), "rb");
    EXPECT_NE(file_, nullptr);
    platform::answers_from(file_);
  }
  ~answers_from_text() {
    platform::answers_from(nullptr);
    if (file_ != nullptr) std::fclose(file_);
    std::remove(path_.c_str());
  }
  answers_from_text(const answers_from_text&) = delete;
  answers_from_text& operator=(const answers_from_text&) = delete;

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};
