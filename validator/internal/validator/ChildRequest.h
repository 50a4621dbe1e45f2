// What a test process started afresh (not forked) must be told: the test, its
// seed and the settings it runs under, as text lines its parent writes to the
// child's standard input. Paths cannot hold a line break, so one value a line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Result.h"
#include "validator/ValidatorSettings.h"

namespace validator {

struct ChildRequest {
  std::string testName;
  uint64_t seed = 0;
  ValidatorSettings settings;
};

std::string encodeChildRequest(const std::string& testName, uint64_t seed, const ValidatorSettings& settings);
// The request, or a failure with a one-line reason for text that is not a whole one.
platform::Result<ChildRequest> decodeChildRequest(const std::string& text);

}  // namespace validator
