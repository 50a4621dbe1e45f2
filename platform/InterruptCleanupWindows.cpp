// The console calls the handler on a thread of its own for Ctrl+C, Ctrl+Break
// and the closing of the console window; the table is guarded by a lock that
// the handler takes too, and keeps: the process ends in the handler.
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <mutex>

#include "InterruptTable.h"
#include "platform/InterruptCleanup.h"

namespace platform {

namespace {

using interrupt_cleanup::slotCount;

struct Table {
  std::mutex lock;
  const char* files[slotCount] = {};
  HANDLE processes[slotCount] = {};
  const char* report = nullptr;
  bool lineOpen = false;
};

Table& table() {
  static Table entries;
  return entries;
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  Table& entries = table();
  // Held until the process ends: no file is renamed into place after this.
  entries.lock.lock();
  for (HANDLE& process : entries.processes) {
    if (process == nullptr) continue;
    TerminateProcess(process, 1);
    WaitForSingleObject(process, 5000);
    process = nullptr;
  }
  for (const char*& file : entries.files) {
    if (file == nullptr) continue;
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(file), ignored);
    file = nullptr;
  }
  if (entries.lineOpen) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), "\n", 1, &written, nullptr);
  }
  if (entries.report != nullptr) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), entries.report, static_cast<DWORD>(std::strlen(entries.report)),
              &written, nullptr);
  }
  // 128 + the number of the signal that means the same on POSIX: SIGINT, SIGHUP.
  // At once: the C runtime's exit would wait for locks the other threads hold.
  TerminateProcess(GetCurrentProcess(), event == CTRL_CLOSE_EVENT ? 129 : 130);
  return TRUE;
}

void installHandlerOnce() {
  static std::once_flag installed;
  std::call_once(installed, [] { SetConsoleCtrlHandler(onConsoleEvent, TRUE); });
}

template <typename T>
int addTo(T (&slots)[slotCount], T value) {
  installHandlerOnce();
  std::lock_guard<std::mutex> guard(table().lock);
  for (int slot = 0; slot < slotCount; ++slot) {
    if (slots[slot] != nullptr) continue;
    slots[slot] = value;
    return slot;
  }
  return -1;
}

}  // namespace

struct InterruptsHeldBack::SavedMask {};

InterruptsHeldBack::InterruptsHeldBack() = default;
InterruptsHeldBack::~InterruptsHeldBack() = default;

namespace interrupt_cleanup {

int addFile(const char* path) { return addTo(table().files, path); }

void removeFile(int slot) {
  std::lock_guard<std::mutex> guard(table().lock);
  table().files[slot] = nullptr;
}

int addProcess(std::intptr_t process) { return addTo(table().processes, reinterpret_cast<HANDLE>(process)); }

void removeProcess(int slot) {
  std::lock_guard<std::mutex> guard(table().lock);
  table().processes[slot] = nullptr;
}

void setReport(const char* line) {
  installHandlerOnce();
  std::lock_guard<std::mutex> guard(table().lock);
  table().report = line;
}

void setLineOpen(bool open) {
  std::lock_guard<std::mutex> guard(table().lock);
  table().lineOpen = open;
}

}  // namespace interrupt_cleanup

}  // namespace platform
