#include "TestRunner.h"

#include "TestContext.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define TESSALOQUIN_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSALOQUIN_LEAK_CHECK 1
#endif
#endif

#ifdef TESSALOQUIN_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace validator {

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
#ifdef TESSALOQUIN_LEAK_CHECK
  writer.step("LeakSanitizer's leak check");
  if (__lsan_do_recoverable_leak_check() != 0)
    writer.failure("LeakSanitizer found memory leaked in this test process (its report is in the output)");
#endif
  writer.finished();
  std::fflush(stdout);
  std::fflush(stderr);
  // No exit handlers: the driver's and the plug-in's static destructors are
  // not what this test is about (identity.load-times unloads the plug-in),
  // and a forked driver may not survive them.
  std::_Exit(0);
}

}  // namespace validator
