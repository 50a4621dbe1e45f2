// Standard error goes to an unnamed temporary file while the object lives: a
// file, not a pipe, so that no amount of text can block the writer.
#include <unistd.h>

#include <cstdio>

#include "host/PluginMessages.h"

namespace host {

void PluginMessages::start() {
  std::fflush(stderr);
  FILE* file = std::tmpfile();
  if (file == nullptr) return;
  const int collectDescriptor = dup(fileno(file));
  std::fclose(file);  // the duplicate keeps the file
  if (collectDescriptor < 0) return;
  const int savedDescriptor = dup(STDERR_FILENO);
  if (savedDescriptor < 0 || dup2(collectDescriptor, STDERR_FILENO) < 0) {
    if (savedDescriptor >= 0) close(savedDescriptor);
    close(collectDescriptor);
    return;
  }
  saved = savedDescriptor;
  collecting = collectDescriptor;
}

void PluginMessages::stop() {
  if (collecting < 0) return;
  const int savedDescriptor = static_cast<int>(saved);
  const int collectDescriptor = static_cast<int>(collecting);
  std::fflush(stderr);
  dup2(savedDescriptor, STDERR_FILENO);
  close(savedDescriptor);
  lseek(collectDescriptor, 0, SEEK_SET);
  char buffer[4096];
  ssize_t count = 0;
  while ((count = read(collectDescriptor, buffer, sizeof buffer)) > 0)
    collected.append(buffer, static_cast<size_t>(count));
  close(collectDescriptor);
  saved = collecting = -1;
}

}  // namespace host
