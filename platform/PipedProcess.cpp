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

  Result<> open() {
    Result<> made = makePipe(readEnd, writeEnd);
    used = made.ok();
    return made;
  }
  // A pseudo-terminal instead, whose device the child gets as childEnd().
  Result<> openTerminal() {
    Result<> made = makeTerminal(readEnd, writeEnd);
    used = made.ok();
    return made;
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

Result<std::unique_ptr<PipedProcess>> PipedProcess::start(const std::string& name,
                                                          const std::vector<std::string>& arguments,
                                                          CapturedOutputs captured, StartOptions options) {
  auto handles = std::make_unique<Handles>();
  if (options.onTerminal) {
    captured = CapturedOutputs{
        .output = false, .errors = true, .outputSeen = nullptr, .errorsSeen = std::move(captured.errorsSeen)};
    if (const Result<> made = handles->errors.openTerminal(); !made)
      return fail("cannot make a terminal for " + name + ": " + made.message());
  } else {
    Result<> made;
    if (captured.output) made = handles->output.open();
    if (made && captured.errors) made = handles->errors.open();
    if (!made) return fail("cannot make a pipe for the messages of " + name + ": " + made.message());
  }
  Handle childInput = noHandle;
  if (!options.onTerminal) {
    if (const Result<> made = makePipe(childInput, handles->pipeToChild); !made)
      return fail("cannot make a pipe to " + name + ": " + made.message());
  }
  const Handle terminal = handles->errors.childEnd();
  std::string reason;
  {
    // Started and registered together: an interruption in between finds it registered.
    const InterruptsHeldBack heldBack;
    const Result<Handle> spawned = options.onTerminal
                                       ? spawn(arguments, terminal, terminal, terminal)
                                       : spawn(arguments, childInput, handles->output.childEnd(), terminal);
    if (spawned) {
      handles->process = *spawned;
      handles->stopOnInterrupt = std::make_unique<StopOnInterrupt>(handles->process);
    } else {
      reason = spawned.message();
    }
  }
  closePipeEnd(childInput);
  if (handles->process == noHandle) return fail("cannot start " + arguments[0] + ": " + reason);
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
  if (handles->process != noHandle) static_cast<void>(finish());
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
  static_cast<void>(finish());
}

Result<> PipedProcess::finish(std::chrono::milliseconds deadline) {
  closePipeEnd(handles->pipeToChild);
  if (hasEnded(deadline)) return finish();
  stop();
  const double seconds = std::chrono::duration<double>(deadline).count();
  std::ostringstream message;
  message << name << " did not end within " << seconds << " s and was ended";
  return fail(FailureKind::TimedOut, message.str());
}

Result<> PipedProcess::finish() {
  closePipeEnd(handles->pipeToChild);
  if (handles->process == noHandle) return {};
  const Result<Ending> waited = waitForEnd(handles->process);
  const Ending ending = waited ? *waited : Ending{};
  handles->stopOnInterrupt.reset();
  release(handles->process);
  outputText = handles->output.contents();
  errorText = handles->errors.contents();
  if (waited && ending.signal == 0 && !stopped) status = ending.status;
  signalNumber = ending.signal;
  if (!waited) return fail("lost track of " + name + ": " + waited.message());
  if (ending.signal != 0) return fail(name + " was killed by signal " + std::to_string(ending.signal));
  if (ending.status == 0) return {};
  const std::string said = messageLines(errorText);
  const bool errorsCaptured = handles->errors.isUsed();
  const std::string messages = !said.empty() ? ": " + said : errorsCaptured ? "" : " (see its messages above)";
  return fail(name + " failed with status " + std::to_string(ending.status) + messages);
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
