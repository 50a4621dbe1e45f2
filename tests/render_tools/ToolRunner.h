// Running the built tessaloquin executable as a person would, and a scratch
// folder for what it writes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ImageFiles.h"

struct ToolResult {
  int exitCode = -1;  // -1 when it did not exit normally (a crash)
  int signal = 0;     // the signal that ended it, when one did
  std::string out;
  std::string err;
};

// Extra environment for a run: a value sets the variable, nullopt removes it.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// Runs `tessaloquin ARGUMENTS...` with standard output and error captured
// (a BackgroundTool waited for).
ToolResult runTool(const std::vector<std::string>& arguments, const EnvironmentChanges& changes = {});

// Runs it as runTool does with RLIMIT_FSIZE at `bytes` and SIGXFSZ ignored:
// every write that would make a file larger than `bytes` fails with EFBIG, as
// on a full disk (0: no file can take a byte). The limit holds for the
// programs the tool starts too (ffmpeg). Standard output and error go
// through pipes, which the limit does not touch.
ToolResult runToolWithFileSizeLimit(const std::vector<std::string>& arguments, long bytes,
                                    const EnvironmentChanges& changes = {});

// Waits up to `seconds` for `ready` to become true, checking every millisecond.
bool waitUntil(const std::function<bool()>& ready, double seconds);

// Runs it with standard error (and output) on a pseudo-terminal; what the
// terminal received, and the exit code.
ToolResult runToolOnTerminal(const std::vector<std::string>& arguments);

// Whether `result` is a clean failure: a non-zero exit and one line on standard error.
bool isOneLineFailure(const ToolResult& result);

// `first` followed by `more`.
std::vector<std::string> concatenated(std::vector<std::string> first, const std::vector<std::string>& more);

// Runs `tessaloquin ARGUMENTS... -o PATH`, expects success and reads the PNG back.
TestImage renderToPng(const std::string& path, const std::vector<std::string>& arguments);

struct FailureCase {
  std::vector<std::string> arguments;
  std::string mentions;  // a piece of the message
};

// Runs `tessaloquin COMMAND... CASE...` for each case and expects a clean
// failure whose message holds the case's words.
void expectEachFailsCleanly(const std::vector<std::string>& command, const std::vector<FailureCase>& cases);

// A fresh folder, removed with everything in it when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string path(const std::string& name = "") const;
  // Names of the entries in the folder, sorted.
  std::vector<std::string> entries() const;

 private:
  std::string root;
};

std::string presetsFolder();

// The bytes of a file; empty when it cannot be read.
std::string fileContents(const std::string& path);
