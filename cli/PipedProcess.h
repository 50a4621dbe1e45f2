// A program started with a pipe into its standard input; its standard output
// and error stay those of this process. No shell runs: every argument reaches
// the program as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The full path of the program `name` in a folder of PATH, or empty
// (on Windows `name` gets ".exe" and PATH is split at ';').
std::string findProgramOnPath(const std::string& name);

class PipedProcess {
 public:
  // Starts `arguments[0]`, a full path, with the rest as its arguments. `name`
  // is how messages call it. Null and a one-line reason in `error` on failure.
  static std::unique_ptr<PipedProcess> start(const std::string& name, const std::vector<std::string>& arguments,
                                             std::string& error);
  // Closes the pipe and waits for the program when `finish` was not called.
  ~PipedProcess();
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;

  // False when the program no longer reads its input.
  bool write(const uint8_t* data, size_t size);
  // Closes the pipe and waits for the program; false and a reason when it did not exit with 0.
  bool finish(std::string& error);

 private:
  struct Handles;
  PipedProcess(std::string name, std::unique_ptr<Handles> handles);
  std::string name;
  std::unique_ptr<Handles> handles;
};
