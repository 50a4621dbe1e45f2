// OutputDebugStringA raises DBG_PRINTEXCEPTION_C with the text for a debugger
// to take; when none does, the system's own handler swallows it. A vectored
// handler sees the exception first, so the process reads its own debugger output.
#include <windows.h>

#include <cstring>

#include "CapturedDiagnostics.h"

namespace testgl {

namespace {

// The capture in progress: the handler has no other way to reach it.
std::string* activeCapture = nullptr;

LONG CALLBACK recordDebuggerOutput(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD* record = exception->ExceptionRecord;
  if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2 &&
      activeCapture != nullptr) {
    // Parameters: the length with the terminating zero, then the text.
    const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
    const size_t length = static_cast<size_t>(record->ExceptionInformation[0]);
    if (text != nullptr && length > 0) {
      activeCapture->append(text, strnlen(text, length - 1));
      activeCapture->push_back('\n');
    }
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

CapturedDiagnostics::CapturedDiagnostics() {
  activeCapture = &captured;
  handler = AddVectoredExceptionHandler(1, recordDebuggerOutput);
}

CapturedDiagnostics::~CapturedDiagnostics() { stop(); }

void CapturedDiagnostics::stop() {
  if (stopped) return;
  stopped = true;
  if (handler != nullptr) RemoveVectoredExceptionHandler(handler);
  activeCapture = nullptr;
}

std::string CapturedDiagnostics::text() {
  stop();
  return captured;
}

}  // namespace testgl
