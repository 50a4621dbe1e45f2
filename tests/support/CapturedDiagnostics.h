// Collects what this process writes to standard error while the object lives.
#pragma once

#include <string>

namespace testgl {

class CapturedStderr {
 public:
  CapturedStderr();
  ~CapturedStderr();
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;

  // Stops capturing (once) and returns everything written since construction.
  std::string text();

 private:
  void stop();
  int savedDescriptor = -1;
  int captureDescriptor = -1;
  std::string captured;
  bool stopped = false;
};

}  // namespace testgl
