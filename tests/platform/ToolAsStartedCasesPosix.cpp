// The cases of the tool as it was started on a POSIX system (ToolAsStartedTest.cpp).
#include "ToolAsStartedCases.h"

ToolAsStartedCases toolAsStartedCases() {
  ToolAsStartedCases cases;
  cases.start = "/home/dev/clips";
  cases.executable = "/opt/tessaloquin/bin/tessaloquin";
  const std::string executable = cases.executable.string();
  cases.items = {
      {"tessaloquin", executable},
      {"build/tessaloquin", "/home/dev/clips/build/tessaloquin"},
      {"./tessaloquin", "/home/dev/clips/tessaloquin"},
      {"./build/./tessaloquin", "/home/dev/clips/build/tessaloquin"},
      // ".." stays: the folder before it may be a link, which only the file system resolves.
      {"../bin/tessaloquin", "/home/dev/clips/../bin/tessaloquin"},
      {"/usr/local/bin/tessaloquin", "/usr/local/bin/tessaloquin"},
  };
  return cases;
}
