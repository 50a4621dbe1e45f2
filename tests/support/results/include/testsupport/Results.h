// Test checks of platform::Result: the failure's message shows when a result
// that should hold its value does not.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "platform/Result.h"

namespace testsupport {

// Success, or a test assertion's failure that says the result's message.
template <typename T>
::testing::AssertionResult succeeded(const platform::Result<T>& result) {
  if (result) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.message();
}

// The value a result holds; when it holds a failure, a test failure that says
// its message, and a value-initialised T (null for a pointer), which the
// caller checks before use.
template <typename T>
T valueOf(platform::Result<T>&& result) {
  if (result) return std::move(result).value();
  ADD_FAILURE() << result.message();
  return T{};
}

}  // namespace testsupport
