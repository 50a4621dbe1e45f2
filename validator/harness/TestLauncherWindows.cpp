// The Windows launcher: the same executable started again with a hidden
// argument that names the handle of its result pipe; the test, its seed and
// the settings come on its standard input, its output goes to a second pipe.
// A job object holds the child and whatever it starts, so that a child past
// its time limit is ended with all of them. A crash is the child's exit code,
// an exception code such as 0xC0000005.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "TestRunner.h"
#include "platform/InterruptCleanup.h"
#include "platform/SystemMessage.h"
#include "validator/ChildRequest.h"
#include "validator/ResultChannel.h"
#include "validator/StartAttempts.h"
#include "validator/TestLauncher.h"
#include "validator/TestRegistry.h"

namespace validator {

namespace {

constexpr const char* childArgument = "--validator-test-child";
// Output kept per test: the end of it, where a crash report is.
constexpr size_t outputLimit = 64 * 1024;
// Large enough for any request, so that writing it never waits for the child.
constexpr DWORD requestPipeBytes = 256 * 1024;

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE value) : value(value) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return value; }
  HANDLE* out() {
    reset();
    return &value;
  }
  void reset() {
    if (value != nullptr && value != INVALID_HANDLE_VALUE) ::CloseHandle(value);
    value = nullptr;
  }

 private:
  HANDLE value = nullptr;
};

// The call that just failed, with the system's reason: "CreatePipe failed:
// Not enough memory resources are available to process this command (error 8)".
std::string failedCall(const char* call) {
  const DWORD code = ::GetLastError();
  return std::string(call) + " failed: " + platform::systemMessage(code);
}

// A pipe whose `childEnd` (read or write) alone is inherited by the child.
struct Pipe {
  Handle read;
  Handle write;
  // What failed, or an empty text.
  std::string open(bool childReads, DWORD bytes = 0) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    if (!::CreatePipe(read.out(), write.out(), &attributes, bytes)) return failedCall("CreatePipe");
    if (!::SetHandleInformation(childReads ? read.get() : write.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
      return failedCall("SetHandleInformation");
    return {};
  }
};

// Reads a pipe to its end on a thread of its own; anonymous pipes cannot be waited on.
template <typename Consume>
std::thread drain(HANDLE pipe, Consume consume) {
  return std::thread([pipe, consume]() mutable {
    char buffer[8192];
    DWORD count = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &count, nullptr) && count > 0) consume(buffer, count);
  });
}

std::wstring executablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// Error-severity status codes, and a breakpoint nobody caught.
bool exitedWithException(DWORD code) { return (code & 0xF0000000u) == 0xC0000000u || code == 0x80000003u; }

// A test process, suspended until its thread is resumed, in a job of its own,
// with its three pipes.
struct TestProcess {
  Pipe input;
  Pipe results;
  Pipe output;
  Handle job;
  Handle process;
  Handle thread;

  // What failed, or an empty text. A start that failed leaves nothing
  // behind that a later attempt needs: each attempt makes all of it afresh.
  std::string start() {
    std::string failure = input.open(true, requestPipeBytes);
    if (failure.empty()) failure = results.open(false);
    if (failure.empty()) failure = output.open(false);
    if (!failure.empty()) return failure;
    const HANDLE madeJob = ::CreateJobObjectW(nullptr, nullptr);
    if (madeJob == nullptr) return failedCall("CreateJobObjectW");
    *job.out() = madeJob;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);

    // Executable paths cannot hold a quote; the handle is a number.
    std::wstring commandLine = L"\"" + executablePath() + L"\" " +
                               std::wstring(childArgument, childArgument + std::strlen(childArgument)) + L" " +
                               std::to_wstring(reinterpret_cast<uintptr_t>(results.write.get()));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.read.get();
    startup.hStdOutput = output.write.get();
    startup.hStdError = output.write.get();
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                          nullptr, nullptr, &startup, &started))
      return failedCall("CreateProcessW");
    *process.out() = started.hProcess;
    *thread.out() = started.hThread;
    ::AssignProcessToJobObject(job.get(), process.get());
    return {};
  }
};

// Under wine a process now and then dies before it runs (see
// scripts/wine-run.sh); a few more attempts make a lost test unlikely.
constexpr int startAttemptLimit = 4;
constexpr std::chrono::milliseconds startAttemptPause{100};

class ProcessTestLauncher final : public TestLauncher {
 public:
  explicit ProcessTestLauncher(const ValidatorSettings& settings) : settings(settings) {
    // Mesa's software rasterizer draws on the calling thread with this (see
    // TestContext::ensureGl); children inherit it. Under wine the driver is
    // the host's and reads the environment wine started with instead: set
    // the variable there (scripts/test-windows-under-wine.sh does).
    if (::GetEnvironmentVariableW(L"LP_NUM_THREADS", nullptr, 0) == 0)
      ::SetEnvironmentVariableW(L"LP_NUM_THREADS", L"0");
  }

  TestOutcome launch(const TestRequest& request) override {
    TestOutcome outcome;
    outcome.timeLimitSeconds = request.timeLimitSeconds;
    std::fflush(stdout);
    std::fflush(stderr);
    const auto start = std::chrono::steady_clock::now();
    std::optional<TestProcess> child;
    const StartAttempts attempts = startWithRetries(startAttemptLimit, startAttemptPause, [&child] {
      child.emplace();
      return child->start();
    });
    if (!attempts.started()) {
      outcome.startFailure = attempts.describeFailures();
      return outcome;
    }
    if (!attempts.failures.empty())
      outcome.notes.push_back("the test process started at attempt " + std::to_string(attempts.made) +
                              ", after: " + attempts.describeFailures());
    Pipe& input = child->input;
    Pipe& results = child->results;
    Pipe& output = child->output;
    Handle& process = child->process;
    // An interruption of the tool ends the test process (and with the tool
    // its job closes, which ends what the process started) and says so.
    const platform::StopOnInterrupt stopChild(reinterpret_cast<std::intptr_t>(process.get()));
    const platform::InterruptReport interrupted(interruptedLine(*request.test));
    ::ResumeThread(child->thread.get());
    // Only the child holds its ends now, so each pipe ends when the child does.
    input.read.reset();
    results.write.reset();
    output.write.reset();

    ValidatorSettings childSettings = settings;
    childSettings.instanceGate = request.instanceGate;
    const std::string requestText = encodeChildRequest(request.test->name, request.seed, childSettings);
    DWORD written = 0;
    ::WriteFile(input.write.get(), requestText.data(), static_cast<DWORD>(requestText.size()), &written, nullptr);
    input.write.reset();

    ResultReader reader(outcome);
    std::thread resultThread = drain(results.read.get(), [&reader, &outcome, start](const char* data, DWORD size) {
      reader.feed(data, size);
      outcome.lastProgressSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    std::thread outputThread = drain(output.read.get(), [&outcome](const char* data, DWORD size) {
      outcome.output.append(data, size);
      if (outcome.output.size() > 2 * outputLimit) outcome.output.erase(0, outcome.output.size() - outputLimit);
    });

    // Waits a second at a time, so that the caller can show how long the test runs.
    const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(request.timeLimitSeconds));
    bool inTime = false;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      if (::WaitForSingleObject(process.get(), static_cast<DWORD>(std::min<long long>(left, 1000))) == WAIT_OBJECT_0) {
        inTime = true;
        break;
      }
      if (request.whileRunning)
        request.whileRunning(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (!inTime) {
      ::TerminateProcess(process.get(), 1);
      ::WaitForSingleObject(process.get(), INFINITE);
    }
    // Whatever the child left running goes with it, and with it the last pipe ends.
    ::TerminateJobObject(child->job.get(), 1);
    resultThread.join();
    outputThread.join();
    reader.close();
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    DWORD code = 0;
    ::GetExitCodeProcess(process.get(), &code);
    if (!inTime) {
      outcome.ending = TestEnding::TimedOut;
    } else if (exitedWithException(code)) {
      outcome.ending = TestEnding::Crashed;
      outcome.signal = static_cast<int>(code);
    } else {
      outcome.exitStatus = static_cast<int>(code);
      outcome.ending = code == 0 ? TestEnding::Finished : TestEnding::ExitedBadly;
    }
    if (outcome.output.size() > outputLimit) outcome.output.erase(0, outcome.output.size() - outputLimit);
    return outcome;
  }

 private:
  const ValidatorSettings& settings;
};

// An exception nobody handles ends the child with its code, without the
// system's error box or a debugger that would wait for someone to close it.
LONG WINAPI endWithExceptionCode(EXCEPTION_POINTERS* exception) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::TerminateProcess(::GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

std::string readAll(std::FILE* file) {
  std::string text;
  char buffer[4096];
  for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, count);
  return text;
}

[[noreturn]] void failChild(const std::string& message) {
  std::fprintf(stderr, "tessaloquin: test process: %s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(2);
}

}  // namespace

std::unique_ptr<TestLauncher> makeTestLauncher(const ValidatorSettings& settings) {
  return std::make_unique<ProcessTestLauncher>(settings);
}

void runAsTestChildIfAsked(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], childArgument) != 0) return;
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  ::SetUnhandledExceptionFilter(endWithExceptionCode);
  if (argc != 3) failChild("expected the result handle after " + std::string(childArgument));
  char* end = nullptr;
  const unsigned long long handleValue = std::strtoull(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0') failChild("malformed result handle " + std::string(argv[2]));
  const int resultFd = ::_open_osfhandle(static_cast<intptr_t>(handleValue), _O_WRONLY | _O_BINARY);
  if (resultFd < 0) failChild("the result handle is not usable");

  ::_setmode(::_fileno(stdin), _O_BINARY);
  const platform::Result<ChildRequest> decoded = decodeChildRequest(readAll(stdin));
  if (!decoded) failChild(decoded.message());
  const ChildRequest& request = *decoded;
  // findTest knows the environment probe too, which is no test of the list.
  const TestCase* test = findTest(request.testName);
  if (test == nullptr) failChild("no test named " + request.testName);

  ResultWriter writer(resultFd);
  runTestAndExit(*test, request.settings, request.seed, writer);
}

}  // namespace validator
