#include "platform/PipedProcess.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "PipedProcessPlatform.h"
#include "platform/InterruptCleanup.h"
#include "platform/PathText.h"

namespace platform {

using namespace piped_process;

namespace {

// A pipe that a child writes one of its outputs into, read to its end by a
// thread of its own so that the child never waits on a full pipe. Once the
// child has ended, only what is left in it is read: a program the child
// started may hold it open for longer.
class CapturePipe {
 public:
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
  // A pseudo-terminal instead, whose device the child gets as childEnd().
  bool openTerminal(std::string& reason) {
    if (!makeTerminal(readEnd, writeEnd, reason)) return false;
    used = true;
    return true;
  }
  bool isUsed() const { return used; }
  // The end for the child; noHandle when the pipe is not used.
  Handle childEnd() const { return writeEnd; }

  // After the child has started with its copy of the write end.
  // `seen`, when set, is called with each piece as it comes.
  void startReading(std::function<void(const char*, size_t)> seen) {
    closePipeEnd(writeEnd);
    // The thread never takes the interruption signals: their handler runs on the main thread.
    const InterruptsHeldBack heldBack;
    reader = std::thread([this, seen = std::move(seen)] {
      constexpr int checkMilliseconds = 20;  // how often it looks whether the child has ended
      char buffer[4096];
      for (;;) {
        const bool childEnded = ended;
        if (!waitForInput(readEnd, childEnded ? 0 : checkMilliseconds)) {
          if (childEnded) break;
          continue;
        }
        const size_t count = readSome(readEnd, buffer, sizeof buffer);
        if (count == 0) break;
        text.append(buffer, count);
        if (seen) seen(buffer, count);
      }
    });
  }

  // Everything the child wrote, once it has ended.
  std::string contents() {
    ended = true;
    if (reader.joinable()) reader.join();
    closePipeEnd(readEnd);
    return text;
  }

 private:
  Handle readEnd = noHandle;
  Handle writeEnd = noHandle;
  bool used = false;
  std::atomic<bool> ended{false};
  std::thread reader;
  std::string text;
};

}  // namespace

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
    if (folder.empty()) continue;
    const std::string candidate = textOf(pathOf(folder) / pathOf(name + programSuffix));
    if (isProgram(candidate)) return candidate;
  }
  return std::string();
}

std::unique_ptr<PipedProcess> PipedProcess::start(const std::string& name, const std::vector<std::string>& arguments,
                                                  std::string& error, CapturedOutputs captured, StartOptions options) {
  auto handles = std::make_unique<Handles>();
  std::string reason;
  if (options.onTerminal) {
    captured = CapturedOutputs{false, true, nullptr, std::move(captured.errorsSeen)};
    if (!handles->errors.openTerminal(reason)) {
      error = "cannot make a terminal for " + name + ": " + reason;
      return nullptr;
    }
  } else if ((captured.output && !handles->output.open(reason)) ||
             (captured.errors && !handles->errors.open(reason))) {
    error = "cannot make a pipe for the messages of " + name + ": " + reason;
    return nullptr;
  }
  Handle childInput = noHandle;
  if (!options.onTerminal && !makePipe(childInput, handles->pipeToChild, reason)) {
    error = "cannot make a pipe to " + name + ": " + reason;
    return nullptr;
  }
  const Handle terminal = handles->errors.childEnd();
  {
    // Started and registered together: an interruption in between finds it registered.
    const InterruptsHeldBack heldBack;
    handles->process = options.onTerminal ? spawn(arguments, terminal, terminal, terminal, reason)
                                          : spawn(arguments, childInput, handles->output.childEnd(), terminal, reason);
    if (handles->process != noHandle) handles->stopOnInterrupt = std::make_unique<StopOnInterrupt>(handles->process);
  }
  closePipeEnd(childInput);
  if (handles->process == noHandle) {
    error = "cannot start " + arguments[0] + ": " + reason;
    return nullptr;
  }
  if (options.noInput) closePipeEnd(handles->pipeToChild);
  if (captured.output) handles->output.startReading(std::move(captured.outputSeen));
  if (captured.errors) handles->errors.startReading(std::move(captured.errorsSeen));
  handles->brokenPipesFail = std::make_unique<BrokenPipesFail>();
  return std::unique_ptr<PipedProcess>(new PipedProcess(name, std::move(handles)));
}

PipedProcess::PipedProcess(std::string name, std::unique_ptr<Handles> handles)
    : name(std::move(name)), handles(std::move(handles)), id(processIdOf(this->handles->process)) {}

std::intptr_t PipedProcess::processHandle() const { return handles->process; }

bool PipedProcess::hasEnded(std::chrono::milliseconds within) const {
  return handles->process == noHandle || endsWithin(handles->process, static_cast<int>(within.count()));
}

PipedProcess::~PipedProcess() {
  std::string ignored;
  if (handles->process != noHandle) finish(ignored);
}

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
  if (handles->process == noHandle) return;
  terminate(handles->process);
  stopped = true;
  std::string ignored;
  finish(ignored);
}

bool PipedProcess::finish(std::chrono::milliseconds deadline, std::string& error) {
  closePipeEnd(handles->pipeToChild);
  if (hasEnded(deadline)) return finish(error);
  stop();
  const double seconds = std::chrono::duration<double>(deadline).count();
  std::ostringstream message;
  message << name << " did not end within " << seconds << " s and was ended";
  error = message.str();
  return false;
}

bool PipedProcess::finish(std::string& error) {
  closePipeEnd(handles->pipeToChild);
  if (handles->process == noHandle) return true;
  Ending ending;
  std::string reason;
  const bool waited = waitForEnd(handles->process, ending, reason);
  handles->stopOnInterrupt.reset();
  release(handles->process);
  outputText = handles->output.contents();
  errorText = handles->errors.contents();
  if (waited && ending.signal == 0 && !stopped) status = ending.status;
  signalNumber = ending.signal;
  if (!waited) {
    error = "lost track of " + name + ": " + reason;
    return false;
  }
  if (ending.signal != 0) {
    error = name + " was killed by signal " + std::to_string(ending.signal);
    return false;
  }
  if (ending.status == 0) return true;
  const std::string said = messageLines(errorText);
  const bool errorsCaptured = handles->errors.isUsed();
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
  for (size_t i = lines.size() > kept ? lines.size() - kept : 0; i < lines.size(); ++i)
    joined += (joined.empty() ? "" : "; ") + lines[i];
  return joined;
}

}  // namespace platform
