// A program started with a pipe into its standard input; its standard output
// and error stay those of this process unless they are captured. No shell
// runs: every argument reaches the program as it is. When the tool is
// interrupted, the program is stopped (InterruptCleanup.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace platform {

// The full path of the program `name` in a folder of PATH, or empty
// (on Windows `name` gets ".exe" and PATH is split at ';').
std::string findProgramOnPath(const std::string& name);

// Which of the program's outputs are kept (through a pipe that a thread reads
// as it fills, so that a chatty program never blocks on it) instead of going
// to this process's own.
struct CapturedOutputs {
  bool output = false;  // standard output
  bool errors = false;  // standard error
  // When set, called on the reading thread with each piece of what was kept
  // as it comes, for a caller that watches the program while it runs.
  std::function<void(const char* data, size_t size)> outputSeen;
  std::function<void(const char* data, size_t size)> errorsSeen;
};

// How the program's standard input (and the rest) is set up.
struct StartOptions {
  // Its standard input is at its end from the start, instead of a pipe that
  // `write` fills.
  bool noInput = false;
  // Its standard input, output and errors are a new pseudo-terminal, and what
  // the terminal shows is kept as its errors (`captured` is then ignored).
  // POSIX only: on Windows the start fails.
  bool onTerminal = false;
};

class PipedProcess {
 public:
  // Starts `arguments[0]`, a full path, with the rest as its arguments. `name`
  // is how messages call it. A one-line reason on failure.
  static Result<std::unique_ptr<PipedProcess>> start(const std::string& name,
                                                     const std::vector<std::string>& arguments,
                                                     CapturedOutputs captured = {}, StartOptions options = {});
  // Closes the pipe and waits for the program when `finish` was not called.
  ~PipedProcess();
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;

  // False when the program no longer reads its input.
  bool write(const uint8_t* data, size_t size);
  // Closes the pipe and waits for the program; a one-line reason when it did
  // not exit with 0 (with what it wrote on standard error, when that is captured).
  Result<> finish();
  // The same, but when the program has not ended within `deadline` it is
  // ended then (as `stop` does), and that is the failure, of kind TimedOut.
  Result<> finish(std::chrono::milliseconds deadline);

  // Whether the program has ended, waiting up to `within` for it; it is not
  // waited for (`finish` still does). True once `finish` has returned.
  bool hasEnded(std::chrono::milliseconds within = std::chrono::milliseconds(0)) const;
  // The program's process id.
  unsigned long processId() const { return id; }
  // Sends it the signal `number` when it has not been waited for yet, so that
  // the signal never reaches a later process with its id. POSIX only
  // (PipedProcessPosix.cpp): Windows has no signals and no such call.
  void sendSignal(int number);

  // Ends the program at once, for output nobody will keep, and waits for it.
  void stop();

  // What the program wrote, once `finish` has returned; empty when not captured.
  const std::string& output() const { return outputText; }
  const std::string& errors() const { return errorText; }
  // How it ended, once `finish` has returned: its exit status when it exited
  // (nothing when `stop` or a signal ended it, or it was lost track of), and
  // the signal that ended it (POSIX), or 0.
  std::optional<unsigned long> exitStatus() const { return status; }
  int endingSignal() const { return signalNumber; }

 private:
  struct Handles;
  PipedProcess(std::string name, std::unique_ptr<Handles> handles);
  // The program's handle (a process id on POSIX) until it has been waited for, then -1.
  std::intptr_t processHandle() const;
  std::string name;
  std::unique_ptr<Handles> handles;
  unsigned long id = 0;
  std::string outputText;
  std::string errorText;
  std::optional<unsigned long> status;
  int signalNumber = 0;
  bool stopped = false;  // by `stop`
};

// The id of this process.
unsigned long thisProcessId();

// The last non-empty lines of a program's messages joined by "; ", for a
// one-line error; empty when there are none.
std::string messageLines(const std::string& text);

}  // namespace platform
