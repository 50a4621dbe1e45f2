/*
 * Starts a child process from a command line built by quoting each argument, and feeds it through
 * a pipe. The child gets inheritable handles for its streams, and start() closes this process's
 * copies of them right after the launch, since a pipe ends only when no copy is left open. Reader
 * threads drain the captured outputs meanwhile. finish() closes the input, waits and joins the
 * readers before it fills outputText and errorText; stop() and the destructor go through it too.
 */
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "InterruptCleanup.h"
#include "PipedProcess.h"

namespace {

// A pipe that a child writes one of its outputs into, read to its end by a
// thread of its own so that the child never waits on a full pipe.
class CapturePipe {
 public:
  ~CapturePipe() {
    closeWriteEnd();
    if (reader.joinable()) reader.join();
    if (readEnd != nullptr) CloseHandle(readEnd);
  }

  bool open() {
    // Neither end is inheritable: the child gets a copy of the write end (inheritable() below).
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) return false;
    used = true;
    return true;
  }
  bool isUsed() const { return used; }
  HANDLE writeHandle() const { return writeEnd; }

  // After the child has started with its copy of the write end.
  void startReading() {
    closeWriteEnd();
    reader = std::thread([this] {
      char buffer[4096];
      // ReadFile fails once the last write handle is closed, which ends the loop.
      DWORD count = 0;
      while (ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) && count > 0) text.append(buffer, count);
    });
  }

  // Everything the child wrote, once it has ended.
  std::string contents() {
    if (reader.joinable()) reader.join();
    return text;
  }

 private:
  void closeWriteEnd() {
    if (writeEnd != nullptr) CloseHandle(writeEnd);
    writeEnd = nullptr;
  }

  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  bool used = false;
  std::thread reader;
  std::string text;
};

}  // namespace

struct PipedProcess::Handles {
  HANDLE process = nullptr;
  HANDLE pipeToChild = nullptr;
  std::unique_ptr<StopOnInterrupt> stopOnInterrupt;
  CapturePipe output;
  CapturePipe errors;
};

namespace {

// One argument as the C runtime of the started program splits it back out of
// the command line: quoted, with quotes and the backslashes before them escaped.
std::wstring quotedArgument(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t character : argument) {
    // Backslashes are held back because their meaning depends on what follows: before an ordinary
    // character they are copied as they are.
    if (character == L'\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes three: two that stand for the backslash and one that
    // escapes the quote.
    if (character == L'"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(character);
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

std::string systemMessage(DWORD code) { return "system error " + std::to_string(code); }

// A handle of this process that the child inherits, or null.
HANDLE inheritable(HANDLE handle) {
  // The caller owns the copy. Null stands for a missing stream as well as for a failed
  // duplication.
  HANDLE copy = nullptr;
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

std::string findProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::string();
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ';')) {
    if (folder.empty()) continue;
    std::error_code ignored;
    const std::filesystem::path candidate = std::filesystem::path(folder) / (name + ".exe");
    if (std::filesystem::is_regular_file(candidate, ignored)) return candidate.string();
  }
  return std::string();
}

std::unique_ptr<PipedProcess> PipedProcess::start(const std::string& name,
                                                  const std::vector<std::string>& arguments,
                                                  std::string& error, CapturedOutputs captured) {
  auto handles = std::make_unique<Handles>();
  if ((captured.output && !handles->output.open()) || (captured.errors && !handles->errors.open())) {
    error = "cannot make a pipe for the messages of " + name + ": " + systemMessage(GetLastError());
    return nullptr;
  }
  // Windows passes one command line, not a list. The first argument leads it and also names the
  // program to start below, so arguments must not be empty.
  std::wstring commandLine;
  for (const std::string& argument : arguments)
    commandLine += (commandLine.empty() ? L"" : L" ") + quotedArgument(std::filesystem::path(argument).wstring());

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE childEnd = nullptr;
  HANDLE ourEnd = nullptr;
  if (!CreatePipe(&childEnd, &ourEnd, &inherit, 0)) {
    error = "cannot make a pipe to " + name + ": " + systemMessage(GetLastError());
    return nullptr;
  }
  // The pipe is made with both ends inheritable; ours is taken back, or the child would hold its
  // own input open and never see it end.
  SetHandleInformation(ourEnd, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // With this flag the child takes all three streams from startup, so uncaptured ones need a copy
  // of this process's own.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childEnd;
  startup.hStdOutput = inheritable(captured.output ? handles->output.writeHandle() : GetStdHandle(STD_OUTPUT_HANDLE));
  startup.hStdError = inheritable(captured.errors ? handles->errors.writeHandle() : GetStdHandle(STD_ERROR_HANDLE));
  PROCESS_INFORMATION started{};
  const std::wstring program = std::filesystem::path(arguments[0]).wstring();
  // CreateProcessW may write into the command line, hence the mutable buffer.
  const BOOL created = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &started);
  // Read before the handles are closed, as those calls may change the last error.
  const DWORD code = GetLastError();
  closeIfOpen(childEnd);
  // While this copy stayed open here, the reader of a captured output would never reach its end.
  closeIfOpen(startup.hStdOutput);
  closeIfOpen(startup.hStdError);
  if (!created) {
    closeIfOpen(ourEnd);
    error = "cannot start " + arguments[0] + ": " + systemMessage(code);
    return nullptr;
  }
  CloseHandle(started.hThread);
  if (captured.output) handles->output.startReading();
  if (captured.errors) handles->errors.startReading();
  handles->process = started.hProcess;
  handles->stopOnInterrupt = std::make_unique<StopOnInterrupt>(reinterpret_cast<std::intptr_t>(started.hProcess));
  handles->pipeToChild = ourEnd;
  return std::unique_ptr<PipedProcess>(new PipedProcess(name, std::move(handles)));
}

PipedProcess::PipedProcess(std::string name, std::unique_ptr<Handles> handles)
    : name(std::move(name)), handles(std::move(handles)) {}

PipedProcess::~PipedProcess() {
  std::string ignored;
  if (handles->process != nullptr) finish(ignored);
}

bool PipedProcess::write(const uint8_t* data, size_t size) {
  while (size > 0) {
    // WriteFile counts in 32 bits, so a larger block goes in pieces of at most 1 GiB: 2.5 GiB take
    // at least three calls.
    const DWORD chunk = size > 1u << 30 ? 1u << 30 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handles->pipeToChild, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

void PipedProcess::stop() {
  // The child ends with exit code 1, and the failure that finish() makes of it is dropped.
  if (handles->process != nullptr) TerminateProcess(handles->process, 1);
  std::string ignored;
  finish(ignored);
}

bool PipedProcess::finish(std::string& error) {
  // The child sees the end of its input here; waiting first could last forever.
  closeIfOpen(handles->pipeToChild);
  if (handles->process == nullptr) return true;
  DWORD status = 0;
  const bool waited = WaitForSingleObject(handles->process, INFINITE) == WAIT_OBJECT_0 &&
                      GetExitCodeProcess(handles->process, &status);
  const DWORD code = GetLastError();
  // The registration was made with the process handle, so it goes before that handle is closed.
  handles->stopOnInterrupt.reset();
  closeIfOpen(handles->process);
  outputText = handles->output.contents();
  errorText = handles->errors.contents();
  if (!waited) {
    error = "lost track of " + name + ": " + systemMessage(code);
    return false;
  }
  // A crash has no branch of its own: an access violation is reported as status 3221225477
  // (0xC0000005).
  if (status == 0) return true;
  const std::string said = messageLines(errorText);
  const bool errorsCaptured = handles->errors.isUsed();
  const std::string messages = !said.empty() ? ": " + said : errorsCaptured ? "" : " (see its messages above)";
  error = name + " failed with status " + std::to_string(status) + messages;
  return false;
}
