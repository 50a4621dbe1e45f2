// The messages a test's child process sends its parent, one JSON object a line:
// progress steps (so that a crash or hang can be placed), failures, notes,
// figures, and a last message saying the test body ran to its end.
#pragma once

#include <string>

#include "Figures.h"
#include "TestOutcome.h"

namespace validator {

// The child's end. Every message is written at once, unbuffered, so that a
// crash right after it loses nothing.
class ResultWriter {
 public:
  explicit ResultWriter(int fd) : fd(fd) {}
  void step(const std::string& text);
  void failure(const std::string& text);
  void note(const std::string& text);
  void figures(const Figures& figures);
  // No later test can run either (`reason` says why): the run stops after this test.
  void stopRun(const std::string& reason);
  void finished();

 private:
  void send(const std::string& line);
  int fd;
};

// The parent's end: takes the bytes as they come and fills in an outcome.
class ResultReader {
 public:
  explicit ResultReader(TestOutcome& outcome) : outcome(outcome) {}
  void feed(const char* data, size_t size);
  // Handles a last line that came without its line break.
  void close();

 private:
  void handleLine(const std::string& line);
  TestOutcome& outcome;
  std::string pending;
};

}  // namespace validator
