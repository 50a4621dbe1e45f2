#include "TestRunner.h"

#include "validator/TestContext.h"

#include <cstdio>
#include <cstdlib>

#include "validator/SanitizerBuild.h"

#ifdef TESSALOQUIN_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace validator {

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
    context.fail(std::string("the test stopped on an exception: ") + error.what());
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
