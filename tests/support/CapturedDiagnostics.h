// Collects the diagnostic lines that code in this process writes while the
// object lives: what goes to standard error on Linux, what goes to the debugger
// output (OutputDebugStringA) on Windows, one line per debugger-output call.
#pragma once

#include <string>

namespace testgl {

class CapturedDiagnostics {
 public:
  CapturedDiagnostics();
  ~CapturedDiagnostics();
  CapturedDiagnostics(const CapturedDiagnostics&) = delete;
  CapturedDiagnostics& operator=(const CapturedDiagnostics&) = delete;

  // Stops capturing (once) and returns everything written since construction.
  std::string text();

 private:
  void stop();
#ifdef _WIN32
  void* handler = nullptr;
#else
  int savedDescriptor = -1;
  int captureDescriptor = -1;
#endif
  std::string captured;
  bool stopped = false;
};

}  // namespace testgl
