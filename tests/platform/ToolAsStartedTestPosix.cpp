// The tool as it was started, which the validator's reproduce line names, on
// a POSIX system: a path made absolute against the folder it started in, a
// bare name found on PATH replaced by the executable itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/SystemPaths.h"

namespace {

TEST(ToolAsStarted, APathIsMadeAbsoluteAndABareNameIsTheExecutable) {
  const std::filesystem::path start = "/home/dev/clips";
  const std::filesystem::path executable = "/opt/tessaloquin/bin/tessaloquin";
  const struct {
    const char* argv0;
    std::string expected;
  } cases[] = {
      {"tessaloquin", executable.string()},
      {"build/tessaloquin", "/home/dev/clips/build/tessaloquin"},
      {"./tessaloquin", "/home/dev/clips/tessaloquin"},
      {"./build/./tessaloquin", "/home/dev/clips/build/tessaloquin"},
      // ".." stays: the folder before it may be a link, which only the file system resolves.
      {"../bin/tessaloquin", "/home/dev/clips/../bin/tessaloquin"},
      {"/usr/local/bin/tessaloquin", "/usr/local/bin/tessaloquin"},
  };
  for (const auto& item : cases)
    EXPECT_EQ(platform::toolAsStarted(item.argv0, start, executable), item.expected) << item.argv0;
  EXPECT_EQ(platform::toolAsStarted("tessaloquin", start, {}), "") << "an executable the system does not name";
}

}  // namespace
