#include "CapturedStderr.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace testgl {

CapturedStderr::CapturedStderr() {
  std::fflush(stderr);
  char path[] = "/tmp/tessaloquin-stderr-XXXXXX";
  captureDescriptor = mkstemp(path);
  if (captureDescriptor < 0) std::abort();
  unlink(path);
  savedDescriptor = dup(STDERR_FILENO);
  dup2(captureDescriptor, STDERR_FILENO);
}

CapturedStderr::~CapturedStderr() { stop(); }

void CapturedStderr::stop() {
  if (stopped) return;
  stopped = true;
  std::fflush(stderr);
  dup2(savedDescriptor, STDERR_FILENO);
  close(savedDescriptor);
  lseek(captureDescriptor, 0, SEEK_SET);
  char buffer[4096];
  ssize_t count = 0;
  while ((count = read(captureDescriptor, buffer, sizeof buffer)) > 0)
    captured.append(buffer, static_cast<size_t>(count));
  close(captureDescriptor);
}

std::string CapturedStderr::text() {
  stop();
  return captured;
}

}  // namespace testgl
