// The messages a test's child process sends its parent, one JSON object a line:
// progress steps (so that a crash or hang can be placed), failures, notes,
// figures, and a last message saying the test body ran to its end.
#pragma once

#include <string>
#include <vector>

#include "validator/Figures.h"
#include "validator/TestOutcome.h"

namespace validator {

// The exit status of a test process whose result channel was closed under it
// (a plug-in that closes every descriptor from 3 up), told apart from an exit.
constexpr int resultChannelLostStatus = 87;

// The child's end. Every message is written at once, unbuffered, so that a
// crash right after it loses nothing. Each write first makes sure that the
// descriptor still names the channel it was given: one the plug-in closed
// may since name a file the process opened, which must not be written to.
class ResultWriter {
 public:
  explicit ResultWriter(int fd);
  // The channel was closed or its descriptor taken: nothing more was sent.
  bool lost() const { return channelLost; }
  void step(const std::string& text);
  // A plug-in call about to be made (`text` names it and what it is given),
  // and that it returned: a crash, hang or exception between the two was in it.
  void call(const std::string& text);
  void callReturned();
  // A failure kept in full, or one more of a failure kept before (its place
  // in the child's ProblemTally, which the parent's mirrors).
  void failure(const std::string& text);
  void failureAgain(const ProblemTally::Place& place);
  void note(const std::string& text);
  void figures(const Figures& figures);
  // The test does not apply to this plug-in (`reason` says why).
  void skip(const std::string& reason);
  // The same for a heavy test whose workload does not fit its time budget:
  // it applies, but it was not run.
  void skipAsTooSlow(const std::string& reason);
  // The machine, not the plug-in, kept the test from running (no display, no GL context).
  void environmentProblem(const std::string& reason);
  // The cases the test will try, in order, then each as it starts: a crash
  // or hang then says which case it was in and which were never tried.
  void plan(const std::vector<std::string>& cases);
  void beginCase(const std::string& name);
  // A fact the run's report states (the GL renderer, the plug-in's name).
  void fact(const std::string& key, const std::string& value);
  // No later test can run either (`reason` says why): the run stops after
  // this test. An empty reason takes it back.
  void stopRun(const std::string& reason);
  void finished();

 private:
  void send(const std::string& line);
  bool stillTheChannel() const;
  int fd;
  unsigned long long device = 0, inode = 0;
  bool channelLost = false;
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
