// The tool as it was started, which the validator's reproduce line names: a
// path made absolute against the folder it started in, a bare name found on
// PATH replaced by the executable itself; the cases of this platform.
#include <gtest/gtest.h>

#include "ToolAsStartedCases.h"
#include "platform/SystemPaths.h"

namespace {

TEST(ToolAsStarted, APathIsMadeAbsoluteAndABareNameIsTheExecutable) {
  const ToolAsStartedCases cases = toolAsStartedCases();
  for (const ToolAsStartedCases::Item& item : cases.items)
    EXPECT_EQ(platform::toolAsStarted(item.argv0, cases.start, cases.executable), item.expected) << item.argv0;
  EXPECT_EQ(platform::toolAsStarted("tessaloquin", cases.start, {}), "") << "an executable the system does not name";
}

}  // namespace
