/*
 * Runs a child program over anonymous pipes with Win32 calls, keeping each HANDLE as an integer
 * Handle. spawn builds one command line from the arguments and gives the child inheritable copies
 * of its stream handles, which it closes again once the child has started or failed to. The
 * process handle it returns serves waitForEnd, endsWithin, processIdOf and terminate until release
 * closes it. Waiting for input polls the pipe, and a broken pipe shows up as a failed call, so
 * BrokenPipesFail has nothing to change.
 */
#include <windows.h>

#include <filesystem>

#include "PipedProcessPlatform.h"
#include "platform/PathText.h"
#include "platform/PipedProcess.h"
#include "platform/SystemMessage.h"

namespace platform {

namespace piped_process {

namespace {

// noHandle is -1, which becomes INVALID_HANDLE_VALUE here.
HANDLE handleOf(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

// One argument as the C runtime of the started program splits it back out of
// the command line: quoted, with quotes and the backslashes before them escaped.
std::wstring quotedArgument(const std::wstring& argument) {
  // Quotes are put around every argument, so an empty one still arrives, as "".
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t character : argument) {
    if (character == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only before a quote: for a\"b the one pending becomes 1 * 2 + 1
    // = 3, giving a\\\"b inside the quotes. Before other characters they are copied as they are.
    if (character == L'"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(character);
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

// A copy of a handle of this process that the child inherits, or null.
HANDLE inheritable(HANDLE handle) {
  HANDLE copy = nullptr;
  // GetStdHandle gives either value when this process has no such stream or the call fails.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

void closeIfOpen(HANDLE& handle) {
  if (handle != nullptr) CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

const char pathSeparator = ';';
const char programSuffix[] = ".exe";

bool isProgram(const std::string& path) {
  std::error_code ignored;
  // The overload with an error code reports a missing file as false instead of throwing.
  return std::filesystem::is_regular_file(pathOf(path), ignored);
}

Result<> makePipe(Handle& readEnd, Handle& writeEnd) {
  // Neither end is inheritable: spawn hands the child a copy of its ends.
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (!CreatePipe(&reading, &writing, nullptr, 0)) return fail(systemMessage(GetLastError()));
  readEnd = reinterpret_cast<Handle>(reading);
  writeEnd = reinterpret_cast<Handle>(writing);
  return {};
}

void closePipeEnd(Handle& end) {
  if (end != noHandle) CloseHandle(handleOf(end));
  end = noHandle;
}

Result<> makeTerminal(Handle&, Handle&) { return fail("the Windows tool starts no program on a pseudo-terminal"); }

bool waitForInput(Handle readEnd, int milliseconds) {
  // The pipe is looked at once even for 0 milliseconds, then about every millisecond; peeking
  // takes no bytes out of it.
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  for (;;) {
    DWORD available = 0;
    // Bytes, or the end of the pipe (a failure): the read tells which.
    if (!PeekNamedPipe(handleOf(readEnd), nullptr, 0, nullptr, &available, nullptr) || available > 0) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(1);
  }
}

size_t readSome(Handle readEnd, char* buffer, size_t size) {
  // The count is a 32-bit DWORD: without the limit a size of 4 GiB would be cut to 0, and the
  // result would look like the end of the pipe.
  const DWORD asked = size > 1u << 30 ? 1u << 30 : static_cast<DWORD>(size);
  DWORD count = 0;
  return ReadFile(handleOf(readEnd), buffer, asked, &count, nullptr) ? count : 0;
}

size_t writeSome(Handle writeEnd, const uint8_t* data, size_t size) {
  // Limited as in readSome; the caller sees from the result how much is still to be written.
  const DWORD chunk = size > 1u << 30 ? 1u << 30 : static_cast<DWORD>(size);
  DWORD written = 0;
  return WriteFile(handleOf(writeEnd), data, chunk, &written, nullptr) ? written : 0;
}

Result<Handle> spawn(const std::vector<std::string>& arguments, Handle input, Handle output, Handle errors) {
  std::wstring commandLine;
  for (const std::string& argument : arguments)
    commandLine += (commandLine.empty() ? L"" : L" ") + quotedArgument(pathOf(argument).wstring());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  // The child inherits copies, while the pipe ends held here stay uninheritable.
  startup.hStdInput = inheritable(handleOf(input));
  startup.hStdOutput = inheritable(output != noHandle ? handleOf(output) : GetStdHandle(STD_OUTPUT_HANDLE));
  startup.hStdError = inheritable(errors != noHandle ? handleOf(errors) : GetStdHandle(STD_ERROR_HANDLE));
  PROCESS_INFORMATION started{};
  const std::wstring program = pathOf(arguments[0]).wstring();
  // The program is named apart from the command line, so no search for it takes place.
  // CreateProcessW may write into the command line, hence the mutable buffer.
  const BOOL created = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &started);
  // Read before the handles are closed, since those calls may change the last error.
  const DWORD code = GetLastError();
  // A copy of a write end left open here would keep the reader from ever seeing the end of the
  // pipe.
  closeIfOpen(startup.hStdInput);
  closeIfOpen(startup.hStdOutput);
  closeIfOpen(startup.hStdError);
  if (!created) return fail(systemMessage(code));
  // Only the process handle is needed later; closing this one does not stop the thread.
  CloseHandle(started.hThread);
  return reinterpret_cast<Handle>(started.hProcess);
}

Result<Ending> waitForEnd(Handle process) {
  DWORD status = 0;
  // The exit code is final only after the wait. It can be asked for again until release closes the
  // handle.
  if (WaitForSingleObject(handleOf(process), INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(handleOf(process), &status))
    return fail(systemMessage(GetLastError()));
  Ending ending;
  ending.status = status;
  return ending;
}

bool endsWithin(Handle process, int milliseconds) {
  // A failed wait counts as ended, as on POSIX.
  return WaitForSingleObject(handleOf(process), static_cast<DWORD>(milliseconds)) != WAIT_TIMEOUT;
}

unsigned long processIdOf(Handle process) { return GetProcessId(handleOf(process)); }

void release(Handle& process) {
  if (process != noHandle) CloseHandle(handleOf(process));
  process = noHandle;
}

// The 1 becomes the exit status that waitForEnd reports; signal stays 0.
void terminate(Handle process) { TerminateProcess(handleOf(process), 1); }

struct BrokenPipesFail::Saved {};

BrokenPipesFail::BrokenPipesFail() = default;
BrokenPipesFail::~BrokenPipesFail() = default;

}  // namespace piped_process

unsigned long thisProcessId() { return GetCurrentProcessId(); }

}  // namespace platform
