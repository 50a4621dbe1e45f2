/*
 * Ties entries in the interrupt cleanup table to object lifetimes: constructors add a file or
 * process, destructors withdraw it unless the slot is negative.
 */
#include "InterruptCleanup.h"

#include <cstring>

RemoveOnInterrupt::RemoveOnInterrupt(const std::string& text) : path(new char[text.size() + 1]) {
  // The + 1 copies the terminator too.
  std::memcpy(path.get(), text.c_str(), text.size() + 1);
  slot = interrupt_cleanup::addFile(path.get());
}

RemoveOnInterrupt::~RemoveOnInterrupt() {
  // Out of the table before the name is freed.
  if (slot >= 0) interrupt_cleanup::removeFile(slot);
}

StopOnInterrupt::StopOnInterrupt(std::intptr_t process) : slot(interrupt_cleanup::addProcess(process)) {}

StopOnInterrupt::~StopOnInterrupt() {
  if (slot >= 0) interrupt_cleanup::removeProcess(slot);
}
