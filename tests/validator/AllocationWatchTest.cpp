// The heap hook tells the validator's own allocations from a plug-in's.
#include "validator/AllocationWatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/PluginLibrary.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

// The library is loaded first and stays in scope to the end, since prepare() refuses a path that
// this process has not loaded.
TEST(AllocationWatch, HostAllocationsAreNotThePluginsAndNothingCountsWhileDisarmed) {
  auto plugin = testgl::loadPlugin(testgl::pluginVariantPath("HealthySource"));
  ASSERT_TRUE(plugin);
  ASSERT_TRUE(testsupport::succeeded(validator::AllocationWatch::prepare(plugin->path())));

  auto ignored = std::make_unique<std::string>(100, 'x');  // disarmed: not counted
  validator::AllocationWatch::arm();
  // A hundred characters are more than a std::string keeps inside itself in the common standard
  // libraries, so the text needs a heap block of its own. A short text would give one allocation,
  // not the two expected below.
  auto counted = std::make_unique<std::string>(100, 'y');
  validator::AllocationWatch::disarm();

  const validator::AllocationCounts counts = validator::AllocationWatch::counts();
  EXPECT_EQ(counts.plugin, 0u);
  // A lower bound, so further allocations on the host's side while armed do not fail the test.
  EXPECT_GE(counts.validator, 2u);  // the string object and its text
  EXPECT_EQ(counts.firstPluginCaller, "");
}

TEST(AllocationWatch, PreparingNeedsTheLibraryLoaded) {
  const std::string path = testgl::pluginVariantPath("BrokenLeaksBuffer");
  const platform::Result<> prepared = validator::AllocationWatch::prepare(path);
  ASSERT_FALSE(prepared);
  EXPECT_EQ(prepared.message(), path + " is not loaded in this process");
}

}  // namespace
