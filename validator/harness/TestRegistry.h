// Every validator test, lowest level first.
#pragma once

#include <string>
#include <vector>

#include "TestCase.h"

namespace validator {

const std::vector<TestCase>& allTests();
const TestCase* findTest(const std::string& name);

// Each level's file adds its tests.
void addIdentityTests(std::vector<TestCase>& tests);
void addLifecycleTests(std::vector<TestCase>& tests);
void addParameterTests(std::vector<TestCase>& tests);
void addGlHygieneTests(std::vector<TestCase>& tests);
void addStressTests(std::vector<TestCase>& tests);

}  // namespace validator
