// The cases of ToolAsStartedTest.cpp, one file a platform
// (ToolAsStartedCasesPosix.cpp, ToolAsStartedCasesWindows.cpp): a start folder,
// the executable the system names, and what each argv[0] gives.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ToolAsStartedCases {
  struct Item {
    const char* argv0;
    std::string expected;
  };
  std::filesystem::path start;
  std::filesystem::path executable;
  std::vector<Item> items;
};

ToolAsStartedCases toolAsStartedCases();
