// The cases of the tool as it was started on Windows (ToolAsStartedTest.cpp).
#include "ToolAsStartedCases.h"

// Pairs argv[0] spellings with expected results: bare names give the executable, relative paths
// are joined to the start folder, and a full path comes back unchanged.
ToolAsStartedCases toolAsStartedCases() {
  ToolAsStartedCases cases;
  cases.start = "C:\\work\\clips";
  cases.executable = "C:\\Program Files\\Tessaloquin\\tessaloquin.exe";
  const std::string executable = cases.executable.string();
  // A forward slash is expected back as a backslash, ".." stays unresolved, and a path without
  // ".exe" gains none.
  cases.items = {
      {"tessaloquin", executable},
      {"tessaloquin.exe", executable},
      {"build\\tessaloquin.exe", "C:\\work\\clips\\build\\tessaloquin.exe"},
      {".\\tessaloquin", "C:\\work\\clips\\tessaloquin"},
      {"..\\bin/tessaloquin.exe", "C:\\work\\clips\\..\\bin\\tessaloquin.exe"},
      {"D:\\tools\\tessaloquin.exe", "D:\\tools\\tessaloquin.exe"},
  };
  return cases;
}
