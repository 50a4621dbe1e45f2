// What a plug-in writes to its diagnostic output while it loads and makes an
// instance (its shader compiler's "ERR: ..." lines, for this project's plug-in):
// standard error on Linux, the debugger output on Windows. Collected while the
// object lives and then passed on to this process's standard error, so that a
// terminal shows them as it would without the collection.
#pragma once

#include <string>

class PluginMessages {
 public:
  PluginMessages();
  // Finishes, when finish() has not been called.
  ~PluginMessages();
  PluginMessages(const PluginMessages&) = delete;
  PluginMessages& operator=(const PluginMessages&) = delete;

  // Stops collecting (once), writes what was collected to standard error and
  // returns it; empty when nothing could be collected.
  std::string finish();

 private:
  void stop();
#ifdef _WIN32
  void* handler = nullptr;
#else
  int savedDescriptor = -1;
  int collectDescriptor = -1;
#endif
  std::string collected;
  bool stopped = false;
};
