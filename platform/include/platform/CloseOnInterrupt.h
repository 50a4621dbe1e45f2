// Ctrl+C (SIGINT) and SIGTERM as a request to close, for a loop that ends
// cleanly on its own: while the object lives, the first such signal only sets a
// flag; the second ends the process as it would have without the object.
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
};

}  // namespace platform
