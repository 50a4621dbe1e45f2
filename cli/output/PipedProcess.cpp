/*
 * Runs another program with its input fed through a pipe and, on request, its outputs collected.
 * Starting makes the pipes, spawns the program, registers it to be stopped on interruption, and
 * only then sets the reader threads going. Data is written until the input is closed, after which
 * the end is awaited and the collected text picked up. Stopping and destruction go through the
 * same finishing step, which marks the process as gone so that it is awaited only once.
 */
#include "PipedProcess.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "InterruptCleanup.h"
#include "PipedProcessPlatform.h"

using namespace piped_process;

namespace {

// A pipe that a child writes one of its outputs into, read to its end by a
// thread of its own so that the child never waits on a full pipe.
class CapturePipe {
 public:
  // The write end is closed before the join: while this process holds a copy, the reader never
  // sees the end of the pipe and the join would not return.
  ~CapturePipe() {
    closePipeEnd(writeEnd);
    if (reader.joinable()) reader.join();
    closePipeEnd(readEnd);
  }

  bool open(std::string& reason) {
    if (!makePipe(readEnd, writeEnd, reason)) return false;
    used = true;
    return true;
  }
  bool isUsed() const { return used; }
  // The end for the child; noHandle when the pipe is not used.
  Handle childEnd() const { return writeEnd; }

  // After the child has started with its copy of the write end.
  void startReading() {
    // With this copy gone, the child's side holds the write end, so reading ends when that side
    // closes it.
    closePipeEnd(writeEnd);
    // The thread never takes the interruption signals: their handler runs on the main thread.
    const InterruptsHeldBack heldBack;
    // Only this thread touches `text` until it is joined, so no lock is needed. A count of 0 ends
    // the loop.
    reader = std::thread([this] {
      char buffer[4096];
      while (const size_t count = readSome(readEnd, buffer, sizeof buffer)) text.append(buffer, count);
    });
  }

  // Everything the child wrote, once it has ended.
  std::string contents() {
    if (reader.joinable()) reader.join();
    closePipeEnd(readEnd);
    return text;
  }

 private:
  Handle readEnd = noHandle;
  Handle writeEnd = noHandle;
  bool used = false;
  std::thread reader;
  std::string text;
};

}  // namespace

// The destructor's body runs before the members are destroyed, so the child sees the end of its
// input before the capture pipes wait for their readers.
struct PipedProcess::Handles {
  ~Handles() { closePipeEnd(pipeToChild); }

  Handle process = noHandle;
  Handle pipeToChild = noHandle;
  std::unique_ptr<BrokenPipesFail> brokenPipesFail;
  std::unique_ptr<StopOnInterrupt> stopOnInterrupt;
  CapturePipe output;
  CapturePipe errors;
};

std::string findProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::string();
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, pathSeparator)) {
    // An empty entry, as in "/bin::/usr/bin", is passed over and not taken as the current folder.
    if (folder.empty()) continue;
    const std::string candidate = (std::filesystem::path(folder) / (name + programSuffix)).string();
    if (isProgram(candidate)) return candidate;
  }
  return std::string();
}

std::unique_ptr<PipedProcess> PipedProcess::start(const std::string& name, const std::vector<std::string>& arguments,
                                                  std::string& error, CapturedOutputs captured) {
  auto handles = std::make_unique<Handles>();
  std::string reason;
  if ((captured.output && !handles->output.open(reason)) || (captured.errors && !handles->errors.open(reason))) {
    error = "cannot make a pipe for the messages of " + name + ": " + reason;
    return nullptr;
  }
  Handle childInput = noHandle;
  if (!makePipe(childInput, handles->pipeToChild, reason)) {
    error = "cannot make a pipe to " + name + ": " + reason;
    return nullptr;
  }
  {
    // Started and registered together: an interruption in between finds it registered.
    const InterruptsHeldBack heldBack;
    handles->process = spawn(arguments, childInput, handles->output.childEnd(), handles->errors.childEnd(), reason);
    if (handles->process != noHandle) handles->stopOnInterrupt = std::make_unique<StopOnInterrupt>(handles->process);
  }
  // The child has its own copy. Keeping this one would leave the pipe with a reader after the
  // child is gone, and writes would fill it and block instead of failing.
  closePipeEnd(childInput);
  if (handles->process == noHandle) {
    error = "cannot start " + arguments[0] + ": " + reason;
    return nullptr;
  }
  // Reading starts after the spawn because it closes the write end that the child has to receive.
  if (captured.output) handles->output.startReading();
  if (captured.errors) handles->errors.startReading();
  // Set after the spawn because on POSIX an ignored signal stays ignored in the program started,
  // which would change how the child behaves.
  handles->brokenPipesFail = std::make_unique<BrokenPipesFail>();
  return std::unique_ptr<PipedProcess>(new PipedProcess(name, std::move(handles)));
}

PipedProcess::PipedProcess(std::string name, std::unique_ptr<Handles> handles)
    : name(std::move(name)), handles(std::move(handles)) {}

PipedProcess::~PipedProcess() {
  std::string ignored;
  if (handles->process != noHandle) finish(ignored);
}

// A pipe may take only part of a large block, so the rest is offered again until all is gone. A
// size of 0 succeeds without touching the pipe.
bool PipedProcess::write(const uint8_t* data, size_t size) {
  while (size > 0) {
    const size_t written = writeSome(handles->pipeToChild, data, size);
    if (written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

void PipedProcess::stop() {
  if (handles->process != noHandle) terminate(handles->process);
  std::string ignored;
  // The killed program must still be waited for; the failure this reports is expected and dropped.
  finish(ignored);
}

bool PipedProcess::finish(std::string& error) {
  // Closed before the wait: a program that reads to the end of its input would otherwise never
  // exit.
  closePipeEnd(handles->pipeToChild);
  // A repeated call returns true and leaves `error` alone, so the first call's result is the one
  // that counts.
  if (handles->process == noHandle) return true;
  Ending ending;
  std::string reason;
  const bool waited = waitForEnd(handles->process, ending, reason);
  handles->stopOnInterrupt.reset();
  release(handles->process);
  // Collected before any return below, so the text is there after a failure too.
  outputText = handles->output.contents();
  errorText = handles->errors.contents();
  if (!waited) {
    error = "lost track of " + name + ": " + reason;
    return false;
  }
  // Tested before the status, which a killed program does not supply.
  if (ending.signal != 0) {
    error = name + " was killed by signal " + std::to_string(ending.signal);
    return false;
  }
  if (ending.status == 0) return true;
  const std::string said = messageLines(errorText);
  const bool errorsCaptured = handles->errors.isUsed();
  // Captured messages are quoted; a captured but silent program adds nothing; without capture the
  // messages went to this process's own error output, so the text points there.
  const std::string messages = !said.empty() ? ": " + said : errorsCaptured ? "" : " (see its messages above)";
  error = name + " failed with status " + std::to_string(ending.status) + messages;
  return false;
}

std::string messageLines(const std::string& text) {
  constexpr size_t kept = 4;  // the last ones: the reason comes last
  std::vector<std::string> lines;
  std::stringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  std::string joined;
  // With 6 lines this starts at index 2. With 3 it starts at 0, as the unsigned 3 - 4 would wrap
  // to a huge index.
  for (size_t i = lines.size() > kept ? lines.size() - kept : 0; i < lines.size(); ++i)
    joined += (joined.empty() ? "" : "; ") + lines[i];
  return joined;
}
