// Standard error goes to an unnamed temporary file while the object lives: a
// file, not a pipe, so that no amount of text can block the writer.
#include <unistd.h>

#include <cstdio>

#include "PluginMessages.h"

namespace host {

void PluginMessages::start() {
  std::fflush(stderr);
  FILE* file = std::tmpfile();
  if (file == nullptr) return;
  collectDescriptor = dup(fileno(file));
  std::fclose(file);  // the duplicate keeps the file
  if (collectDescriptor < 0) return;
  savedDescriptor = dup(STDERR_FILENO);
  if (savedDescriptor < 0 || dup2(collectDescriptor, STDERR_FILENO) < 0) {
    if (savedDescriptor >= 0) close(savedDescriptor);
    close(collectDescriptor);
    savedDescriptor = collectDescriptor = -1;
  }
}

void PluginMessages::stop() {
  if (collectDescriptor < 0) return;
  std::fflush(stderr);
  dup2(savedDescriptor, STDERR_FILENO);
  close(savedDescriptor);
  lseek(collectDescriptor, 0, SEEK_SET);
  char buffer[4096];
  ssize_t count = 0;
  while ((count = read(collectDescriptor, buffer, sizeof buffer)) > 0)
    collected.append(buffer, static_cast<size_t>(count));
  close(collectDescriptor);
  savedDescriptor = collectDescriptor = -1;
}

}  // namespace host
