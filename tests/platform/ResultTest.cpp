// platform::Result carries a value or a failure's kind and message, and
// passes a move-only value (a started program, an open file) through whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Result.h"

namespace {

platform::Result<std::unique_ptr<int>> made(bool succeeds) {
  if (!succeeds) return platform::fail(platform::FailureKind::NameTaken, "cannot make it: the name is taken");
  return std::make_unique<int>(7);
}

// A caller that passes a failure on keeps its kind and its message.
platform::Result<> passedOn(bool succeeds) {
  auto result = made(succeeds);
  if (!result) return std::move(result).failure();
  return {};
}

TEST(Result, HoldsTheValueOrTheFailureWithItsKind) {
  auto value = made(true);
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(**value, 7);
  std::unique_ptr<int> taken = std::move(value).value();
  EXPECT_EQ(*taken, 7);

  const auto failed = made(false);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.kind(), platform::FailureKind::NameTaken);
  EXPECT_EQ(failed.message(), "cannot make it: the name is taken");
}

TEST(Result, AResultWithNoValueIsSuccessOrAFailurePassedOnWhole) {
  EXPECT_TRUE(passedOn(true));
  const platform::Result<> failed = passedOn(false);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.kind(), platform::FailureKind::NameTaken);
  EXPECT_EQ(failed.message(), "cannot make it: the name is taken");
  // A plain failure is of kind Failed.
  const platform::Result<> plain = platform::fail("it is a folder");
  EXPECT_EQ(plain.kind(), platform::FailureKind::Failed);
}

}  // namespace
