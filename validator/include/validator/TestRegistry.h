// Every validator test, lowest level first.
#pragma once

#include <string>
#include <vector>

#include "validator/TestCase.h"

namespace validator {

const std::vector<TestCase>& allTests();
// Finds the probe too, which a started test process may be asked to run.
const TestCase* findTest(const std::string& name);
// Not a test of the plug-in: run first, it reports the GL driver's and the
// plug-in's identity as facts.
const TestCase& environmentProbe();

// Each level's file adds its tests.
void addIdentityTests(std::vector<TestCase>& tests);
void addLifecycleTests(std::vector<TestCase>& tests);
void addHostProcessTests(std::vector<TestCase>& tests);
void addParameterTests(std::vector<TestCase>& tests);
void addQueryTests(std::vector<TestCase>& tests);
void addGlHygieneTests(std::vector<TestCase>& tests);
void addStressTests(std::vector<TestCase>& tests);

}  // namespace validator
