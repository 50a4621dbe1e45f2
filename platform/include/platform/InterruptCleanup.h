// What the tool undoes when it is interrupted (SIGINT, SIGTERM or SIGHUP; on
// Windows Ctrl+C, Ctrl+Break or the console closing): the programs it started
// are stopped, the temporary files it was writing are removed and then the
// folders it made for them when they are empty, so that an interrupted render
// leaves no half-written file behind. The same signal again (a process manager
// that signals the tool, then its group) or another of them changes nothing:
// the first one's clean-up goes on to its end. The tool then prints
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

// A file to remove when the tool is interrupted, for as long as this object
// lives; or a folder, removed after the files when it is then empty.
class RemoveOnInterrupt {
 public:
  enum class Entry { File, EmptyFolder };
  explicit RemoveOnInterrupt(const std::string& path, Entry entry = Entry::File);
  ~RemoveOnInterrupt();
  RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
  RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;

 private:
  std::unique_ptr<char[]> path;
  Entry entry;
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
// happened, then after "; " what was kept ("tessaloquin: interrupted; clip.mp4
// was left as it was"). The line ends with a line break.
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

// While it lives, the process ending through exit() is a failure: a plug-in
// that calls exit() while it is loaded or in one of its calls, which a host
// cannot prevent, would otherwise end the tool with the plug-in's status
// (often 0) and leave its temporary files. The clean-up of an interruption
// runs instead, one line is printed: `cause` ("tessaloquin: the plug-in ended
// the process (it called exit) before the render was done") and, after "; ",
// what the living InterruptReport says was kept; and the process ends with
// status 1. The tool itself never calls exit() while one lives. On Windows it
// sees an exit() through the tool's C runtime; a plug-in with a C runtime of
// its own that ends the process leaves the tool's exit handlers unrun.
class ExitIsFailure {
 public:
  explicit ExitIsFailure(const std::string& cause);
  ~ExitIsFailure();
  ExitIsFailure(const ExitIsFailure&) = delete;
  ExitIsFailure& operator=(const ExitIsFailure&) = delete;

 private:
  std::unique_ptr<char[]> cause;
};

// A step that an interruption must find done or not begun (a file renamed
// into place and the report that counts it): the handled signals are held
// back while it lives, and a clean-up that another thread began meanwhile
// waits for its end. Threads started while it lives never receive them (they
// inherit the mask). On Windows the clean-up's thread waits for it the same way.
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
