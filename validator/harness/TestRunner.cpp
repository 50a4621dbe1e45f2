#include "TestRunner.h"

#include "validator/TestContext.h"

#include <cstdio>
#include <cstdlib>

#include "validator/SanitizerBuild.h"

#ifdef TESSALOQUIN_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace validator {

namespace {

// FFGL's calls are C calls: an exception a plug-in lets out of plugMain is
// its fault, named by the call it came out of.
std::string exceptionProblem(const TestContext& context, const std::string& exception) {
  const std::string call = context.callLeftByException();
  if (call.empty()) return "the test stopped on " + exception + " outside any plug-in call";
  return exception + " came out of " + call +
         "; plugMain is a C function: a plug-in catches its exceptions and answers FF_FAIL";
}

}  // namespace

std::string interruptedLine(const TestCase& test) {
  return std::string("tessaloquin: interrupted during the test ") + test.name +
         "; its test process was ended and no report was written";
}

void runTestAndExit(const TestCase& test, const ValidatorSettings& settings, uint64_t seed, ResultWriter& writer) {
  TestContext context(settings, test.name, seed, writer);
  try {
    test.body(context);
  } catch (const TestAbort&) {
    // The failure is recorded; nothing more to do in this test.
  } catch (const std::exception& error) {
    context.fail(exceptionProblem(context, std::string("an exception (") + error.what() + ")"));
  } catch (...) {
    context.fail(exceptionProblem(context, "an exception that is no std::exception"));
  }
  context.finish();
#ifdef TESSALOQUIN_ADDRESS_SANITIZER
  // A test that failed may have left instances behind on purpose or by
  // aborting; only a clean test's leaks are the plug-in's.
  writer.step("LeakSanitizer's leak check");
  if (context.failureCount() == 0 && __lsan_do_recoverable_leak_check() != 0)
    writer.failure("LeakSanitizer found memory leaked in this test process (its report is in the output)");
#endif
  writer.finished();
  std::fflush(stdout);
  std::fflush(stderr);
  // No exit handlers: the driver's and the plug-in's static destructors are
  // not what this test is about (identity.load-times unloads the plug-in),
  // and a forked driver may not survive them.
  std::_Exit(writer.lost() ? resultChannelLostStatus : 0);
}

}  // namespace validator
