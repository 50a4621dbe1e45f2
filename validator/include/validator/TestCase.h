// One validator test: a name, the level it belongs to and the body that runs
// in a child process of its own.
#pragma once

#include <string>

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
  // Where the test's rule comes from: the FFGL behaviour ("FFGL: ...") or the
  // answer of plug-ins built on the public SDK ("SDK: ...") that makes its
  // failure a failure, never one plug-in's own choices; for a hostile-host
  // or finding test, what makes it one. The reports give it beside every
  // failed test (ruleSourceOf); docs/VALIDATE-REPORT.md's table shows it, and
  // a test holds that table to these rows. Null only for what checks no
  // plug-in (the environment probe).
  const char* rule;
  double timeLimitSeconds;  // with the full workload
  TestBody body;
  TestClass testClass = TestClass::Contract;
};

// The rule as the reports give it: "hostile: " or "finding: " before the
// rule of a test of those classes, which fail only with --strict; empty for
// a test without one.
inline std::string ruleSourceOf(const TestCase& test) {
  if (!test.rule) return std::string();
  switch (test.testClass) {
    case TestClass::HostileHost:
      return std::string("hostile: ") + test.rule;
    case TestClass::Finding:
      return std::string("finding: ") + test.rule;
    default:
      return test.rule;
  }
}

}  // namespace validator
