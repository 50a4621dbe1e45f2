// The processes a started program leaves behind when it ends: helpers it
// started (a crash reporter, a licence helper), detached with setsid() or
// daemon() or not. On Linux this process becomes a "child subreaper": a
// process its descendants orphan becomes its child instead of init's, so
// that it can be found and ended. On Windows a test process's job holds
// everything the process starts and ends it with the job (see
// validator/harness/TestLauncherWindows.cpp): there is nothing to adopt.
#pragma once

#include <string>
#include <vector>

namespace platform {

// From now on this process adopts what its descendants orphan; the
// interruption handler (InterruptCleanup.h) then also ends every child this
// process has. False where the system has no such thing (Windows).
bool adoptOrphanedDescendants();

// The children of this process that run (not those that ended and wait to
// be reaped), each as "PID (name)".
std::vector<std::string> runningChildProcesses();

// Ends and reaps every child process this process has, and those their
// ending orphans in turn; each ended one as "PID (name)". Only for a process
// none of whose children is still meant to run.
std::vector<std::string> endChildProcesses();

}  // namespace platform
