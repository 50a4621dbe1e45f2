// The tool as it was started, which the validator's reproduce line names, on
// Windows: a path made absolute against the folder it started in, a
// bare name found on PATH replaced by the executable itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/SystemPaths.h"

namespace {

TEST(ToolAsStarted, APathIsMadeAbsoluteAndABareNameIsTheExecutable) {
  const std::filesystem::path start = "C:\\work\\clips";
  const std::filesystem::path executable = "C:\\Program Files\\Tessaloquin\\tessaloquin.exe";
  const struct {
    const char* argv0;
    std::string expected;
  } cases[] = {
      {"tessaloquin", executable.string()},
      {"tessaloquin.exe", executable.string()},
      {"build\\tessaloquin.exe", "C:\\work\\clips\\build\\tessaloquin.exe"},
      {".\\tessaloquin", "C:\\work\\clips\\tessaloquin"},
      {"..\\bin/tessaloquin.exe", "C:\\work\\clips\\..\\bin\\tessaloquin.exe"},
      {"D:\\tools\\tessaloquin.exe", "D:\\tools\\tessaloquin.exe"},
  };
  for (const auto& item : cases)
    EXPECT_EQ(platform::toolAsStarted(item.argv0, start, executable), item.expected) << item.argv0;
  EXPECT_EQ(platform::toolAsStarted("tessaloquin", start, {}), "") << "an executable the system does not name";
}

}  // namespace
