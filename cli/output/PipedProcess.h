// A program started with a pipe into its standard input; its standard output
// and error stay those of this process unless they are captured. No shell
// runs: every argument reaches the program as it is. When the tool is
// interrupted, the program is stopped (InterruptCleanup.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The full path of the program `name` in a folder of PATH, or empty
// (on Windows `name` gets ".exe" and PATH is split at ';').
std::string findProgramOnPath(const std::string& name);

// Which of the program's outputs are kept (through a pipe that a thread reads
// as it fills, so that a chatty program never blocks on it) instead of going
// to this process's own.
struct CapturedOutputs {
  bool output = false;  // standard output
  bool errors = false;  // standard error
};

class PipedProcess {
 public:
  // Starts `arguments[0]`, a full path, with the rest as its arguments. `name`
  // is how messages call it. Null and a one-line reason in `error` on failure.
  static std::unique_ptr<PipedProcess> start(const std::string& name, const std::vector<std::string>& arguments,
                                             std::string& error, CapturedOutputs captured = {});
  // Closes the pipe and waits for the program when `finish` was not called.
  ~PipedProcess();
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;

  // False when the program no longer reads its input.
  bool write(const uint8_t* data, size_t size);
  // Closes the pipe and waits for the program; false and a reason when it did
  // not exit with 0 (with what it wrote on standard error, when that is captured).
  bool finish(std::string& error);

  // Ends the program at once, for output nobody will keep, and waits for it.
  void stop();

  // What the program wrote, once `finish` has returned; empty when not captured.
  const std::string& output() const { return outputText; }
  const std::string& errors() const { return errorText; }

 private:
  struct Handles;
  PipedProcess(std::string name, std::unique_ptr<Handles> handles);
  std::string name;
  std::unique_ptr<Handles> handles;
  std::string outputText;
  std::string errorText;
};

// The last non-empty lines of a program's messages joined by "; ", for a
// one-line error; empty when there are none.
std::string messageLines(const std::string& text);
