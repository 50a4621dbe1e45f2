#include "BackgroundTool.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto patience = std::chrono::seconds(60);

}  // namespace

int countOf(const std::string& within, const std::string& text) {
  int count = 0;
  for (size_t at = within.find(text); at != std::string::npos; at = within.find(text, at + text.size())) ++count;
  return count;
}

BackgroundTool::BackgroundTool(const std::vector<std::string>& arguments)
    : child(startTool(arguments, {}, capture.path("stdout"), capture.path("stderr"))) {
  ended = child < 0;
}

BackgroundTool::~BackgroundTool() {
  if (ended) return;
  kill(child, SIGKILL);
  waitpid(child, &exitStatus, 0);
}

bool BackgroundTool::running() {
  if (ended) return false;
  if (waitpid(child, &exitStatus, WNOHANG) == child) ended = true;
  return !ended;
}

std::string BackgroundTool::out() const { return readFile(capture.path("stdout")); }
std::string BackgroundTool::err() const { return readFile(capture.path("stderr")); }

bool BackgroundTool::waitFor(const std::string& path, const std::string& text, int times) {
  const Clock::time_point giveUp = Clock::now() + patience;
  for (;;) {
    if (countOf(readFile(path), text) >= times) return true;
    if (!running() || Clock::now() > giveUp) return countOf(readFile(path), text) >= times;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool BackgroundTool::waitForOutput(const std::string& text, int times) {
  return waitFor(capture.path("stdout"), text, times);
}

bool BackgroundTool::waitForError(const std::string& text, int times) {
  return waitFor(capture.path("stderr"), text, times);
}

ToolResult BackgroundTool::interrupt() {
  ToolResult result;
  if (running()) kill(child, SIGINT);
  const Clock::time_point giveUp = Clock::now() + patience;
  while (running() && Clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (ended) result.exitCode = exitCodeOf(exitStatus);
  result.out = out();
  result.err = err();
  return result;
}
