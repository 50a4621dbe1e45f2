// What a plug-in writes to its diagnostic output while this object lives (its
// shader compiler's "ERR: ..." lines, for this project's plug-in): standard
// error on Linux, the debugger output (OutputDebugStringA, one line a call) on
// Windows. The preview passes them on to its own standard error afterwards, so
// that a terminal shows them as it would without the collection; the tests
// keep them to read.
#pragma once

#include <string>

namespace host {

class PluginMessages {
 public:
  // What finish() does with the messages besides returning them.
  enum class PassOn { no, toStandardError };

  explicit PluginMessages(PassOn passOn);
  // Finishes, when finish() has not been called.
  ~PluginMessages();
  PluginMessages(const PluginMessages&) = delete;
  PluginMessages& operator=(const PluginMessages&) = delete;

  // Stops collecting (once), passes what was collected on when asked and
  // returns it; empty when nothing could be collected.
  std::string finish();

 private:
  void start();
  void stop();
#ifdef _WIN32
  void* handler = nullptr;
#else
  int savedDescriptor = -1;
  int collectDescriptor = -1;
#endif
  PassOn passOn;
  std::string collected;
  bool stopped = false;
};

}  // namespace host
