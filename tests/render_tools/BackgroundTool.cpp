#include "BackgroundTool.h"

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace {

// How long waitFor and interrupt wait.
constexpr std::chrono::milliseconds patience = std::chrono::seconds(60);

// The full path of a program the wrappers below need.
std::string systemProgram(const std::string& name) {
  const std::string path = platform::findProgramOnPath(name);
  if (path.empty()) throw std::runtime_error(name + " is not on PATH");
  return path;
}

// The command that runs `command` as `start` asks. PipedProcess runs no code
// of its own in the child, so what the child needs set up before the tool
// runs is done by standard programs that set it and then replace themselves
// with the next one: the tool keeps their process id. Each takes the next one
// by its full path, since the environment may change PATH.
std::vector<std::string> commandFor(std::vector<std::string> command, const ToolStart& start) {
  if (!start.environment.empty()) {
    std::vector<std::string> environment = {systemProgram("env")};
    for (const auto& [name, value] : start.environment)
      if (!value) environment.insert(environment.end(), {"-u", name});
    for (const auto& [name, value] : start.environment)
      if (value) environment.push_back(name + "=" + *value);
    command = concatenated(environment, command);
  }
  if (start.fileSizeLimit >= 0) {
    const std::string bytes = std::to_string(start.fileSizeLimit);
    // An ignored signal stays ignored across exec.
    command =
        concatenated({systemProgram("sh"), "-c", start.fileSizeSignal ? "exec \"$@\"" : "trap '' XFSZ; exec \"$@\"",
                      "sh", systemProgram("prlimit"), "--fsize=" + bytes + ":" + bytes},
                     command);
  }
  // Started by posix_spawn, the program leads no group, so setsid makes one
  // without a fork: the tool keeps the process id.
  if (start.ownProcessGroup) command = concatenated({systemProgram("setsid")}, command);
  return command;
}

}  // namespace

int countOf(const std::string& within, const std::string& text) {
  int count = 0;
  for (size_t at = within.find(text); at != std::string::npos; at = within.find(text, at + text.size())) ++count;
  return count;
}

BackgroundTool::BackgroundTool(const std::vector<std::string>& arguments, const ToolStart& start) {
  const auto keep = [this](std::string& text) {
    return [this, &text](const char* data, size_t size) {
      const std::lock_guard<std::mutex> guard(lock);
      text.append(data, size);
      changed.notify_all();
    };
  };
  platform::CapturedOutputs captured{
      .output = true, .errors = true, .outputSeen = keep(outText), .errorsSeen = keep(errText)};
  platform::StartOptions options;
  options.noInput = true;
  options.onTerminal = start.onTerminal;
  auto started = platform::PipedProcess::start(
      "tessaloquin", commandFor(concatenated({TESSALOQUIN_TOOL}, arguments), start), captured, options);
  if (started)
    process = std::move(*started);
  else
    errText = started.message();
}

BackgroundTool::~BackgroundTool() {
  if (process && !finished) process->stop();
}

void BackgroundTool::finish(std::optional<std::chrono::milliseconds> deadline) {
  if (!process || finished) return;
  // The result tells how it ended.
  if (deadline)
    static_cast<void>(process->finish(*deadline));
  else
    static_cast<void>(process->finish());
  finished = true;
}

bool BackgroundTool::running() const { return process && !finished && !process->hasEnded(); }

std::string BackgroundTool::out() const {
  const std::lock_guard<std::mutex> guard(lock);
  return outText;
}

std::string BackgroundTool::err() const {
  const std::lock_guard<std::mutex> guard(lock);
  return errText;
}

bool BackgroundTool::waitFor(const std::string& written, const std::string& text, int times) {
  const auto end = std::chrono::steady_clock::now() + patience;
  for (;;) {
    // Looked at before the text: once it has ended and been waited for, the
    // text holds all it wrote.
    const bool ended = !running();
    if (ended) finish();
    std::unique_lock<std::mutex> guard(lock);
    if (countOf(written, text) >= times) return true;
    if (ended || std::chrono::steady_clock::now() >= end) return false;
    changed.wait_for(guard, std::chrono::milliseconds(20), [&] { return countOf(written, text) >= times; });
  }
}

bool BackgroundTool::waitForOutput(const std::string& text, int times) { return waitFor(outText, text, times); }

bool BackgroundTool::waitForError(const std::string& text, int times) { return waitFor(errText, text, times); }

void BackgroundTool::sendSignal(int signal) {
  if (process && !finished) process->sendSignal(signal);
}

void BackgroundTool::signalGroup(int signal) {
  if (process && !finished) kill(-static_cast<pid_t>(process->processId()), signal);
}

ToolResult BackgroundTool::result() const {
  ToolResult result;
  result.out = out();
  result.err = err();
  if (process && finished) {
    const std::optional<unsigned long> status = process->exitStatus();
    result.exitCode = status ? static_cast<int>(*status) : -1;
    result.signal = process->endingSignal();
  }
  return result;
}

ToolResult BackgroundTool::wait() {
  finish();
  return result();
}

ToolResult BackgroundTool::interrupt() {
  sendSignal(SIGINT);
  finish(patience);
  return result();
}
