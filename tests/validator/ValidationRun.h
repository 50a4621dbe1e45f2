// A validation run in the test's own process, as the tool makes one: the
// tests the settings select, each in a test process of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/Results.h"
#include "validator/TestRegistry.h"
#include "validator/Validation.h"

namespace testvalidation {

inline validator::ValidationReport runValidation(const validator::ValidatorSettings& settings) {
  const std::vector<const validator::TestCase*> tests = testsupport::valueOf(validator::selectTests(settings));
  auto launcher = validator::makeTestLauncher(settings);
  return validator::runValidation(settings, tests, *launcher, nullptr);
}

}  // namespace testvalidation
