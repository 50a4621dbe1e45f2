// The registration table behind InterruptCleanup.h and its handler, one
// implementation per platform (InterruptCleanupPosix.cpp,
// InterruptCleanupWindows.cpp).
#pragma once

#include <cstdint>

namespace platform {

namespace interrupt_cleanup {

constexpr int slotCount = 64;

// Each returns the slot taken, or -1 when the table is full.
int addFile(const char* path);
void removeFile(int slot);
int addFolder(const char* path);
void removeFolder(int slot);
int addProcess(std::intptr_t process);
void removeProcess(int slot);
// The line to print, or null for none; it stays readable until replaced.
void setReport(const char* line);
// Whether a line is left open on standard error (setInterruptLineOpen).
void setLineOpen(bool open);
// In the handler, after the registered processes: ends the children this
// process adopted (LeftProcesses.h), when it adopts them (POSIX only).
void endAdoptedChildren();

// The cause printed when the process ends through exit(), or null for none (ExitIsFailure).
void setExitCause(const char* cause);

}  // namespace interrupt_cleanup

}  // namespace platform
