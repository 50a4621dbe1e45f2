// What a plug-in writes to its diagnostic output while this object lives (its
// shader compiler's "ERR: ..." lines, for this project's plug-in): standard
// error on Linux, the debugger output (OutputDebugStringA, one line a call) on
// Windows. The preview passes them on to its own standard error afterwards, so
// that a terminal shows them as it would without the collection; the tests
// keep them to read.
#pragma once

#include <cstdint>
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
  // What the platform's file keeps while it collects, -1 for nothing: on
  // POSIX the descriptors of the saved standard error and of the collecting
  // file, on Windows the exception handler (in `collecting`).
  std::intptr_t saved = -1;
  std::intptr_t collecting = -1;
  PassOn passOn;
  std::string collected;
  bool stopped = false;
};

}  // namespace host
