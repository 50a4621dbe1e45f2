// One validator test: a name, the level it belongs to and the body that runs
// in a child process of its own.
#pragma once

namespace validator {

class TestContext;

using TestBody = void (*)(TestContext& context);

// What a failure of the test means. A contract test checks what FFGL asks of
// every plug-in; a hostile-host test makes calls no host makes or hands over
// state FFGL does not (null records, blending left on): what it finds is a
// robustness finding, which fails the run only in strict mode. A finding
// test measures what FFGL allows but is worth knowing (a heap allocation in
// a frame, a frame that draws nothing, a slider's value mapped): it too fails
// the run only in strict mode.
enum class TestClass { Contract, HostileHost, Finding };

// "contract", "hostile-host", "finding": in --list and the JSON report.
inline const char* testClassName(TestClass testClass) {
  switch (testClass) {
    case TestClass::HostileHost:
      return "hostile-host";
    case TestClass::Finding:
      return "finding";
    default:
      return "contract";
  }
}

struct TestCase {
  const char* name;  // "group.what", stable: used by --only and in reports
  int level;
  const char* summary;
  double timeLimitSeconds;  // with the full workload
  TestBody body;
  TestClass testClass = TestClass::Contract;
};

}  // namespace validator
