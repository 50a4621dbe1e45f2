// The system calls behind PipedProcess, one implementation per platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace platform {

namespace piped_process {

// A pipe end or a started program: a file descriptor or a process id on
// POSIX, a HANDLE on Windows; `noHandle` for none.
using Handle = std::intptr_t;
constexpr Handle noHandle = -1;

// What separates the folders of PATH, and what a program's file name ends in.
extern const char pathSeparator;
extern const char programSuffix[];
// Whether `path` is a file that this process can start.
bool isProgram(const std::string& path);

// A pipe whose ends no started program inherits unless it is handed them;
// the system's reason on failure.
Result<> makePipe(Handle& readEnd, Handle& writeEnd);
// Closes a pipe end when it is open and sets it to noHandle.
void closePipeEnd(Handle& end);
// A new pseudo-terminal: the end this process reads what it shows from, and
// the device a program is handed; the reason on failure (always on Windows,
// which has none).
Result<> makeTerminal(Handle& controller, Handle& device);
// Waits up to `milliseconds` for bytes to read, or the end of the pipe;
// whether a read would now return at once.
bool waitForInput(Handle readEnd, int milliseconds);
// Waits for some bytes and reads them; 0 at the end of the pipe (or on a failure).
size_t readSome(Handle readEnd, char* buffer, size_t size);
// Writes some of `data`; 0 when the reader has gone (or on a failure).
size_t writeSome(Handle writeEnd, const uint8_t* data, size_t size);

// Starts `arguments[0]`, a full path, with the other arguments (no shell),
// its standard input read from `input` and its output and errors written to
// `output` and `errors`, or to this process's own where those are noHandle.
// The system's reason on failure.
Result<Handle> spawn(const std::vector<std::string>& arguments, Handle input, Handle output, Handle errors);

// How a program ended.
struct Ending {
  unsigned long status = 0;  // its exit status, when it exited
  int signal = 0;            // the signal that ended it, when one did (POSIX)
};
// Waits until the program has ended; the system's reason when that cannot be
// known.
Result<Ending> waitForEnd(Handle process);
// Whether the program has ended, waiting up to `milliseconds`; it is not
// waited for (waitForEnd still does).
bool endsWithin(Handle process, int milliseconds);
// The id of the started program.
unsigned long processIdOf(Handle process);
// What is left of the program once it was waited for; sets it to noHandle.
void release(Handle& process);
// Ends the program at once.
void terminate(Handle process);

// While this lives, a write into a pipe whose reader has gone fails instead of
// ending this process (SIGPIPE is ignored); nothing on Windows, where it does anyway.
class BrokenPipesFail {
 public:
  BrokenPipesFail();
  ~BrokenPipesFail();
  BrokenPipesFail(const BrokenPipesFail&) = delete;
  BrokenPipesFail& operator=(const BrokenPipesFail&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved;  // how SIGPIPE was handled before
};

}  // namespace piped_process

}  // namespace platform
