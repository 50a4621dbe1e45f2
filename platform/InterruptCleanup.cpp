/*
 * Objects that enter a path, a process or a message in the interrupt table while they live, and
 * take it out when destroyed. The table holds bare pointers, so each text is copied into memory
 * that its object owns. The report and the exit cause have one place each: a later one replaces
 * the earlier.
 */
#include "platform/InterruptCleanup.h"
#include "InterruptTable.h"

#include <cstring>

namespace platform {

namespace {

std::unique_ptr<char[]> copied(const std::string& text) {
  std::unique_ptr<char[]> copy(new char[text.size() + 1]);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const std::string& text, Entry entry) : path(copied(text)), entry(entry) {
  slot = entry == Entry::File ? interrupt_cleanup::addFile(path.get()) : interrupt_cleanup::addFolder(path.get());
}

// A slot of -1 means the table was full and nothing was registered, so there is nothing to take
// out.
RemoveOnInterrupt::~RemoveOnInterrupt() {
  // Out of the table before the name is freed.
  if (slot < 0) return;
  if (entry == Entry::File)
    interrupt_cleanup::removeFile(slot);
  else
    interrupt_cleanup::removeFolder(slot);
}

ExitIsFailure::ExitIsFailure(const std::string& text) : cause(copied(text)) {
  interrupt_cleanup::setExitCause(cause.get());
}

// With no cause set, a later exit() is an ordinary one again.
ExitIsFailure::~ExitIsFailure() { interrupt_cleanup::setExitCause(nullptr); }

InterruptReport::InterruptReport(const std::string& line) { update(line); }

InterruptReport::~InterruptReport() { interrupt_cleanup::setReport(nullptr); }

void InterruptReport::update(const std::string& line) {
  // The new line is in place before the old one goes, so that the handler
  // always reads a whole line.
  std::unique_ptr<char[]> next(new char[line.size() + 2]);
  // The line's own terminator is not copied: "ab" becomes 'a', 'b', newline, terminator, four
  // characters in all.
  std::memcpy(next.get(), line.c_str(), line.size());
  next[line.size()] = '\n';
  next[line.size() + 1] = '\0';
  interrupt_cleanup::setReport(next.get());
  current = std::move(next);
}

StopOnInterrupt::StopOnInterrupt(std::intptr_t process) : slot(interrupt_cleanup::addProcess(process)) {}

StopOnInterrupt::~StopOnInterrupt() {
  if (slot >= 0) interrupt_cleanup::removeProcess(slot);
}

void setInterruptLineOpen(bool open) { interrupt_cleanup::setLineOpen(open); }

}  // namespace platform
