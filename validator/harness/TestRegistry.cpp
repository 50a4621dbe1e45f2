/*
 * Builds the test list once, on first use, and keeps it unchanged until the process ends, so that
 * pointers to its tests stay valid between selection, launch and report.
 */
#include "TestRegistry.h"

namespace validator {

const std::vector<TestCase>& allTests() {
  static const std::vector<TestCase> tests = [] {
    std::vector<TestCase> list;
    addIdentityTests(list);
    addLifecycleTests(list);
    addParameterTests(list);
    addGlHygieneTests(list);
    addStressTests(list);
    return list;
  }();
  return tests;
}

const TestCase* findTest(const std::string& name) {
  for (const TestCase& test : allTests())
    if (name == test.name) return &test;
  if (name == environmentProbe().name) return &environmentProbe();
  return nullptr;
}

}  // namespace validator
