// The tool running in the background, for a test that acts while it runs and
// waits for what it says.
#pragma once

#include <string>
#include <vector>

#include "ToolRunner.h"

class BackgroundTool {
 public:
  // Starts `tessaloquin ARGUMENTS...`.
  explicit BackgroundTool(const std::vector<std::string>& arguments);
  // Kills the tool if it still runs.
  ~BackgroundTool();
  BackgroundTool(const BackgroundTool&) = delete;
  BackgroundTool& operator=(const BackgroundTool&) = delete;

  // Waits until standard output (or standard error) holds `text` `times`
  // times; false when it does not within a minute, or the tool ends first.
  bool waitForOutput(const std::string& text, int times = 1);
  bool waitForError(const std::string& text, int times = 1);
  bool running();
  int processId() const { return child; }
  // What it has written so far.
  std::string out() const;
  std::string err() const;

  // Asks the tool to end as Ctrl+C does (SIGINT), waits for it and returns
  // what it wrote; the exit code is -1 when it does not end within a minute.
  ToolResult interrupt();

 private:
  bool waitFor(const std::string& path, const std::string& text, int times);
  ScratchFolder capture;
  int child = -1;
  int exitStatus = 0;
  bool ended = false;
};

// Occurrences of `text` in `within`.
int countOf(const std::string& within, const std::string& text);
