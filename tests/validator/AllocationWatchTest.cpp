// The heap hook tells the validator's own allocations from a plug-in's.
#include "validator/AllocationWatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/PluginLibrary.h"
#include "testgl/TestGl.h"

namespace {

TEST(AllocationWatch, HostAllocationsAreNotThePluginsAndNothingCountsWhileDisarmed) {
  auto plugin = testgl::loadPlugin(testgl::pluginVariantPath("HealthySource"));
  ASSERT_TRUE(plugin);
  std::string error;
  ASSERT_TRUE(validator::AllocationWatch::prepare(plugin->path(), error)) << error;

  auto ignored = std::make_unique<std::string>(100, 'x');  // disarmed: not counted
  validator::AllocationWatch::arm();
  auto counted = std::make_unique<std::string>(100, 'y');
  validator::AllocationWatch::disarm();

  const validator::AllocationCounts counts = validator::AllocationWatch::counts();
  EXPECT_EQ(counts.plugin, 0u);
  EXPECT_GE(counts.validator, 2u);  // the string object and its text
  EXPECT_EQ(counts.firstPluginCaller, "");
}

TEST(AllocationWatch, PreparingNeedsTheLibraryLoaded) {
  std::string error;
  EXPECT_FALSE(validator::AllocationWatch::prepare(testgl::pluginVariantPath("BrokenLeaksBuffer"), error));
  EXPECT_NE(error.find("is not loaded in this process"), std::string::npos) << error;
}

}  // namespace
