// The console calls the handler on a thread of its own for Ctrl+C, Ctrl+Break
// and the closing of the console window; the table is guarded by a lock that
// the handler takes too, and keeps: the process ends in the handler. A step
// held back from interruptions (InterruptsHeldBack) holds the same lock, so
// the handler waits for its end; a second event waits for the lock forever.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "InterruptTable.h"
#include "platform/InterruptCleanup.h"
#include "platform/PathText.h"

namespace platform {

namespace {

using interrupt_cleanup::slotCount;

struct Table {
  // Recursive: a held-back step registers and reports under it.
  std::recursive_mutex lock;
  const char* files[slotCount] = {};
  const char* folders[slotCount] = {};
  HANDLE processes[slotCount] = {};
  const char* report = nullptr;
  const char* exitCause = nullptr;
  bool lineOpen = false;
};

Table& table() {
  static Table entries;
  return entries;
}

void writeError(const char* text, size_t length) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(length), &written, nullptr);
}

// Under the table's lock: stops the programs, removes the files and then the
// folders left empty, and starts a line of its own when one is open.
void cleanUp(Table& entries) {
  for (HANDLE& process : entries.processes) {
    if (process == nullptr) continue;
    TerminateProcess(process, 1);
    WaitForSingleObject(process, 5000);
    process = nullptr;
  }
  for (const char*& file : entries.files) {
    if (file == nullptr) continue;
    std::error_code ignored;
    std::filesystem::remove(pathOf(file), ignored);
    file = nullptr;
  }
  for (const char*& folder : entries.folders) {
    if (folder == nullptr) continue;
    RemoveDirectoryW(pathOf(folder).wstring().c_str());  // only an empty one goes
    folder = nullptr;
  }
  if (entries.lineOpen) writeError("\n", 1);
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  Table& entries = table();
  // Held until the process ends: no file is renamed into place after this.
  entries.lock.lock();
  cleanUp(entries);
  if (entries.report != nullptr) writeError(entries.report, std::strlen(entries.report));
  // 128 + the number of the signal that means the same on POSIX: SIGINT, SIGHUP.
  // At once: the C runtime's exit would wait for locks the other threads hold.
  TerminateProcess(GetCurrentProcess(), event == CTRL_CLOSE_EVENT ? 129 : 130);
  return TRUE;
}

// At exit while an ExitIsFailure lives: its cause, then what the report says was kept.
void onExit() {
  Table& entries = table();
  entries.lock.lock();
  if (entries.exitCause == nullptr) {
    entries.lock.unlock();
    return;
  }
  cleanUp(entries);
  writeError(entries.exitCause, std::strlen(entries.exitCause));
  const char* kept = entries.report != nullptr ? std::strstr(entries.report, "; ") : nullptr;
  if (kept != nullptr)
    writeError(kept, std::strlen(kept));
  else
    writeError("\n", 1);
  TerminateProcess(GetCurrentProcess(), 1);
}

void installHandlerOnce() {
  static std::once_flag installed;
  std::call_once(installed, [] { SetConsoleCtrlHandler(onConsoleEvent, TRUE); });
}

template <typename T>
int addTo(T (&slots)[slotCount], T value) {
  installHandlerOnce();
  std::lock_guard<std::recursive_mutex> guard(table().lock);
  for (int slot = 0; slot < slotCount; ++slot) {
    if (slots[slot] != nullptr) continue;
    slots[slot] = value;
    return slot;
  }
  return -1;
}

}  // namespace

struct InterruptsHeldBack::SavedMask {};

InterruptsHeldBack::InterruptsHeldBack() { table().lock.lock(); }
InterruptsHeldBack::~InterruptsHeldBack() { table().lock.unlock(); }

namespace interrupt_cleanup {

int addFile(const char* path) { return addTo(table().files, path); }

void removeFile(int slot) {
  std::lock_guard<std::recursive_mutex> guard(table().lock);
  table().files[slot] = nullptr;
}

int addFolder(const char* path) { return addTo(table().folders, path); }

void removeFolder(int slot) {
  std::lock_guard<std::recursive_mutex> guard(table().lock);
  table().folders[slot] = nullptr;
}

int addProcess(std::intptr_t process) { return addTo(table().processes, reinterpret_cast<HANDLE>(process)); }

void removeProcess(int slot) {
  std::lock_guard<std::recursive_mutex> guard(table().lock);
  table().processes[slot] = nullptr;
}

void setReport(const char* line) {
  installHandlerOnce();
  std::lock_guard<std::recursive_mutex> guard(table().lock);
  table().report = line;
}

void setExitCause(const char* cause) {
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(onExit); });
  std::lock_guard<std::recursive_mutex> guard(table().lock);
  table().exitCause = cause;
}

void setLineOpen(bool open) {
  std::lock_guard<std::recursive_mutex> guard(table().lock);
  table().lineOpen = open;
}

}  // namespace interrupt_cleanup

}  // namespace platform
