// Ctrl+C (SIGINT) and SIGTERM as a request to close, for a loop that ends
// cleanly on its own: while the object lives, the first such signal only sets a
// flag; the second ends the process as it would have without the object. On
// Windows the requests are Ctrl+C and Ctrl+Break at the console (the closing of
// the console is left to the interruption's clean-up, InterruptCleanup.h).
// CloseOnInterruptPosix.cpp is the POSIX one, CloseOnInterruptWindows.cpp Windows'.
#pragma once

namespace platform {

class CloseOnInterrupt {
 public:
  CloseOnInterrupt();
  // Puts the earlier handlers back.
  ~CloseOnInterrupt();
  CloseOnInterrupt(const CloseOnInterrupt&) = delete;
  CloseOnInterrupt& operator=(const CloseOnInterrupt&) = delete;

  bool requested() const;
  // The signal that asked, 0 for none yet: SIGINT or SIGTERM (SIGINT for
  // Ctrl+Break too).
  int signalNumber() const;
  // The exit status a shell reports for that signal: 128 + its number, 130
  // for Ctrl+C, 143 for SIGTERM.
  int exitStatus() const { return 128 + signalNumber(); }
};

}  // namespace platform
