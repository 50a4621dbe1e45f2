// A folder of its own for a test that makes files, removed with everything in it.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> made{0};
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() / ("tessaloquin-" + std::string(test->test_suite_name()) + "-" +
                                                       test->name() + "-" + std::to_string(made++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    root = folder.string();
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // `name` inside the folder, written with '/'.
  std::string at(const std::string& name) const { return root + "/" + name; }

  std::filesystem::path folder;
  std::string root;
};
