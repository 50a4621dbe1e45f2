// The tool running in the background: every run of the tool in these tests
// starts here (runTool and its kin wait for one), and a test that acts while
// it runs signals it and waits for what it says. It is started by the tool's
// own PipedProcess: its standard input at its end, its standard output and
// error through pipes (or one pseudo-terminal), read as they come by threads
// of their own, so the tool never waits on a full pipe and a file size limit
// never touches them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ToolRunner.h"
#include "platform/PipedProcess.h"

// How the tool is started.
struct ToolStart {
  EnvironmentChanges environment;
  // RLIMIT_FSIZE in bytes with SIGXFSZ ignored, as runToolWithFileSizeLimit
  // describes; -1 for none.
  long fileSizeLimit = -1;
  // Standard input, output and error on a pseudo-terminal (what it receives
  // is `err`) instead of an ended input and two pipes.
  bool onTerminal = false;
  // With the limit, SIGXFSZ at its default action (as `ulimit -f` leaves it:
  // a write past the limit then ends a program that does not handle it).
  bool fileSizeSignal = false;
  // The tool in a process group of its own (setsid), which the programs it
  // starts share: signalGroup reaches them all, as a process manager does.
  bool ownProcessGroup = false;
};

class BackgroundTool {
 public:
  // Starts `tessaloquin ARGUMENTS...`; when it cannot, it counts as ended
  // with exit code -1 and the reason in `err`.
  explicit BackgroundTool(const std::vector<std::string>& arguments, const ToolStart& start = {});
  // Kills the tool (SIGKILL) if it still runs, and waits for it.
  ~BackgroundTool();
  BackgroundTool(const BackgroundTool&) = delete;
  BackgroundTool& operator=(const BackgroundTool&) = delete;

  // Waits until standard output (or standard error) holds `text` `times`
  // times; false when it does not within a minute, or the tool ends first.
  bool waitForOutput(const std::string& text, int times = 1);
  bool waitForError(const std::string& text, int times = 1);
  bool running() const;
  int processId() const { return process ? static_cast<int>(process->processId()) : -1; }
  // What it has written so far.
  std::string out() const;
  std::string err() const;

  void sendSignal(int signal);
  // To the tool's process group (ToolStart::ownProcessGroup).
  void signalGroup(int signal);
  // Waits until it has ended; its exit code or signal and what it wrote.
  ToolResult wait();
  // Asks the tool to end as Ctrl+C does (SIGINT), waits for it and returns
  // what it wrote; the exit code is -1 when it does not end within a minute
  // (it is killed then).
  ToolResult interrupt();

 private:
  bool waitFor(const std::string& written, const std::string& text, int times);
  // Waits for the tool (killed at `deadline`, when one is given, if it runs
  // on); then the readers have taken in all it wrote.
  void finish(std::optional<std::chrono::milliseconds> deadline = std::nullopt);
  ToolResult result() const;

  std::unique_ptr<platform::PipedProcess> process;  // null when it could not start
  bool finished = false;
  mutable std::mutex lock;
  std::condition_variable changed;
  // Under the lock, written by the readers:
  std::string outText;
  std::string errText;
};

// Occurrences of `text` in `within`.
int countOf(const std::string& within, const std::string& text);
