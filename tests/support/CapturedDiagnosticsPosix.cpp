/*
 * Sends standard error to a temporary file from construction until the first text() or the
 * destructor, then puts the old descriptor back and reads the file into memory.
 */
#include "CapturedDiagnostics.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace testgl {

CapturedDiagnostics::CapturedDiagnostics() {
  // Text buffered earlier must reach the old standard error, not the capture.
  std::fflush(stderr);
  char path[] = "/tmp/tessaloquin-stderr-XXXXXX";
  captureDescriptor = mkstemp(path);
  if (captureDescriptor < 0) std::abort();
  // The open descriptor keeps the file usable, and no name is left to clean up.
  unlink(path);
  savedDescriptor = dup(STDERR_FILENO);
  dup2(captureDescriptor, STDERR_FILENO);
}

CapturedDiagnostics::~CapturedDiagnostics() { stop(); }

void CapturedDiagnostics::stop() {
  if (stopped) return;
  stopped = true;
  std::fflush(stderr);
  dup2(savedDescriptor, STDERR_FILENO);
  close(savedDescriptor);
  // Both descriptors share one file offset, which stands after the last write, so reading needs a
  // rewind.
  lseek(captureDescriptor, 0, SEEK_SET);
  char buffer[4096];
  ssize_t count = 0;
  while ((count = read(captureDescriptor, buffer, sizeof buffer)) > 0)
    captured.append(buffer, static_cast<size_t>(count));
  close(captureDescriptor);
}

std::string CapturedDiagnostics::text() {
  stop();
  return captured;
}

}  // namespace testgl
