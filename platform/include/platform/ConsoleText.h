// The tool's text is UTF-8 (its messages name files as they are given). A
// POSIX terminal takes it as it is; a Windows console is told to show UTF-8,
// which the tool's manifest also makes the code page of its command line and
// its file calls (docs/WINDOWS.md).
#pragma once

namespace platform {

// Once, at the start of the tool.
void showUtf8OnTheConsole();

}  // namespace platform
