// What the tool undoes when it is interrupted (SIGINT, SIGTERM or SIGHUP; on
// Windows Ctrl+C, Ctrl+Break or the console closing): the programs it started
// are stopped and the temporary files it was writing are removed, so that an
// interrupted render leaves no half-written file behind. The tool then prints
// the line of the InterruptReport that lives, if one does, saying what was
// kept, and exits with 128 + the signal's number: 130 for SIGINT (Ctrl+C),
// 143 for SIGTERM, 129 for SIGHUP (on Windows 130 for Ctrl+C and Ctrl+Break,
// 129 for the console closing).
//
// The registrations are process-wide, since an interruption is: a fixed table
// the handler reads without locking (POSIX) or under a lock of its own thread
// (Windows). The handler is installed on the first registration, once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// A file to remove when the tool is interrupted, for as long as this object lives.
class RemoveOnInterrupt {
 public:
  explicit RemoveOnInterrupt(const std::string& path);
  ~RemoveOnInterrupt();
  RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
  RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;

 private:
  std::unique_ptr<char[]> path;
  int slot = -1;  // -1 when every place of the table was taken
};

// A started program to stop (and wait for) when the tool is interrupted, before
// the files are removed: it may still be writing one of them. `process` is the
// pid on POSIX (a negative one names the process group of that ID: the whole
// group is killed and one of its processes, a child of this one, reaped), the
// process HANDLE on Windows.
class StopOnInterrupt {
 public:
  explicit StopOnInterrupt(std::intptr_t process);
  ~StopOnInterrupt();
  StopOnInterrupt(const StopOnInterrupt&) = delete;
  StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

 private:
  int slot = -1;
};

// The line printed on an interruption, for as long as this object lives: what
// was kept ("tessaloquin: interrupted; clip.mp4 was left as it was"). The
// line ends with a line break.
class InterruptReport {
 public:
  explicit InterruptReport(const std::string& line);
  ~InterruptReport();
  InterruptReport(const InterruptReport&) = delete;
  InterruptReport& operator=(const InterruptReport&) = delete;

  // Says `line` from now on.
  void update(const std::string& line);

 private:
  std::unique_ptr<char[]> current;
};

// Holds the handled signals back from this thread while it lives, so that a
// thread started meanwhile never receives them (it inherits the mask): the
// handler then always runs on the thread that made the registrations. Nothing
// on Windows, where the handler runs on a thread of its own.
class InterruptsHeldBack {
 public:
  InterruptsHeldBack();
  ~InterruptsHeldBack();
  InterruptsHeldBack(const InterruptsHeldBack&) = delete;
  InterruptsHeldBack& operator=(const InterruptsHeldBack&) = delete;

 private:
  struct SavedMask;
  std::unique_ptr<SavedMask> saved;  // the thread's earlier signal mask
};

// Whether a line is left open on standard error (a progress line rewritten in
// place): an interruption then starts what it prints on a line of its own.
void setInterruptLineOpen(bool open);

}  // namespace platform
