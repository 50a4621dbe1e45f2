/*
 * Collects the tests of all levels into one list, sorted by level, and finds a test in it by name.
 */
#include "validator/TestRegistry.h"

#include <algorithm>

namespace validator {

const std::vector<TestCase>& allTests() {
  // Built once, on the first call, and unchanged after that, so pointers to its elements stay
  // valid for the rest of the program.
  static const std::vector<TestCase> tests = [] {
    std::vector<TestCase> list;
    addIdentityTests(list);
    addLifecycleTests(list);
    addHostProcessTests(list);
    addParameterTests(list);
    addQueryTests(list);
    addGlHygieneTests(list);
    addStressTests(list);
    // Lowest level first, each file's tests in their order.
    std::stable_sort(list.begin(), list.end(),
                     [](const TestCase& first, const TestCase& second) { return first.level < second.level; });
    return list;
  }();
  return tests;
}

const TestCase* findTest(const std::string& name) {
  for (const TestCase& test : allTests())
    if (name == test.name) return &test;
  // The probe is matched by name apart from the list.
  if (name == environmentProbe().name) return &environmentProbe();
  return nullptr;
}

}  // namespace validator
