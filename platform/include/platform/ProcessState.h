// What of its process a loaded library can change that the program that
// loaded it (a host) would then suffer: the working folder, the environment,
// the file-creation mask, the standard streams, the threads that run and the
// child processes, as one snapshot to compare with a later one.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace platform {

struct ProcessThread {
  unsigned long id = 0;
  std::string name;  // the system's name of it ("" where there is none)
};

struct ProcessState {
  std::string workingFolder;
  std::map<std::string, std::string> environment;
  unsigned fileCreationMask = 0;  // umask
  // Standard input, output and error: "closed", or what the descriptor
  // names (a device and inode number, a handle), the same text while it
  // names the same file.
  std::string standardStreams[3];
  std::vector<ProcessThread> threads;
  // Children that run (not those that ended and wait to be reaped): "PID (name)".
  std::vector<std::string> childProcesses;
};

// This process now. Reading the file-creation mask sets it for a moment:
// call it where no other thread makes files.
ProcessState captureProcessState();

}  // namespace platform
