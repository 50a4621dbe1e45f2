// OutputDebugStringA raises DBG_PRINTEXCEPTION_C with the text for a debugger
// to take, and the system swallows it when none does. A vectored handler sees
// the exception first (it runs on the thread that raised it), takes a copy and
// lets the search go on, so an attached debugger still shows the line.
#include <windows.h>

#include <cstring>

#include "host/PluginMessages.h"

namespace host {

namespace {

// The collection running on this thread, if any.
thread_local std::string* activeCollection = nullptr;

LONG CALLBACK collectDebuggerOutput(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD* record = exception->ExceptionRecord;
  if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2 && activeCollection != nullptr) {
    // Parameters: the length with the terminating zero, then the text.
    const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
    const size_t length = static_cast<size_t>(record->ExceptionInformation[0]);
    if (text != nullptr && length > 0) {
      const size_t shown = strnlen(text, length - 1);
      activeCollection->append(text, shown);
      // One line a call, as standard error gets it elsewhere.
      if (shown == 0 || text[shown - 1] != '\n') activeCollection->push_back('\n');
    }
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void PluginMessages::start() {
  activeCollection = &collected;
  void* handler = AddVectoredExceptionHandler(1, collectDebuggerOutput);
  if (handler != nullptr) collecting = reinterpret_cast<std::intptr_t>(handler);
}

void PluginMessages::stop() {
  if (collecting != -1) RemoveVectoredExceptionHandler(reinterpret_cast<void*>(collecting));
  collecting = -1;
  activeCollection = nullptr;
}

}  // namespace host
