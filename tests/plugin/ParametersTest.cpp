// Parameter values of live instances: stored exactly, reported back, kept apart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ffgl/FFGLFloatBits.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "testgl/TestGl.h"

namespace {

// Each test gets its own freshly loaded library and one live instance, so values set in one test
// can't reach the next. Most tests set a value through the instance and read it straight back; the
// raw plug-in calls cover what the instance wrapper can't pass, such as null records.
class Parameters : public ::testing::Test {
 protected:
  void SetUp() override {
    // The GL context comes first: creating the instance below instantiates the plug-in, which
    // needs one.
    testgl::context();
    plugin = testgl::loadPlugin();
    ASSERT_TRUE(plugin);
    instance = host::PluginInstance::create(*plugin, viewport);
    ASSERT_TRUE(instance);
  }
  const host::Viewport viewport{0, 0, 64, 36};
  // Declared before the instance, so destroyed after it: the instance's teardown still finds its
  // library loaded.
  std::unique_ptr<host::PluginLibrary> plugin;
  std::unique_ptr<host::PluginInstance> instance;
};

TEST_F(Parameters, NewInstanceReadsTheDeclaredDefaults) {
  for (uint32_t index = 0; index < 16; ++index) {
    const auto declared = plugin->parameterDefault(index);
    ASSERT_TRUE(declared);
    // Compared as bits, since == would let -0.0 pass for 0.0.
    EXPECT_EQ(ffglBitsFromFloat(instance->parameter(index)), ffglBitsFromFloat(*declared)) << index;
  }
}

TEST_F(Parameters, ValuesAreStoredExactlyAndUnclamped) {
  struct Row {
    uint32_t index;
    float value;
  };
  // Mostly values outside 0..1 or at the edges of float. A clamp would turn 1.7 into 1, rounding
  // would turn 0.5 into 0 or 1, and flushing denormals would lose denorm_min.
  const Row rows[] = {
      {3, 1.7f},
      {0, -0.3f},
      {4, 0.5f},  // "Fill/Stroke" is boolean but not rounded
      {15, 0.25f},
      {1, 1.05f},
      {9, -0.0f},
      {12, 1e30f},
      {13, -1e30f},
      {14, std::numeric_limits<float>::denorm_min()},
      {6, std::numeric_limits<float>::infinity()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    ASSERT_EQ(instance->setParameter(row.index, row.value), FF_SUCCESS);
    EXPECT_EQ(ffglBitsFromFloat(instance->parameter(row.index)), ffglBitsFromFloat(row.value));
  }
  // A NaN travels as bits too.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ASSERT_EQ(instance->setParameter(7, nan), FF_SUCCESS);
  // A NaN is unequal even to itself, so only the bits can be compared.
  EXPECT_EQ(ffglBitsFromFloat(instance->parameter(7)), ffglBitsFromFloat(nan));
}

TEST_F(Parameters, OutOfRangeIndicesChangeNothing) {
  // 16 is the first index past the last parameter, 15; 0xFFFFFFFF would be -1 if it were taken as
  // signed.
  for (uint32_t index : {16u, 17u, 1000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(instance->setParameter(index, 0.75f), FF_FAIL);
    EXPECT_EQ(instance->parameter(index), 0.0f);
  }
  // Had a refused index wrapped or been masked onto a real parameter, 0.75 would show up here.
  for (uint32_t index = 0; index < 16; ++index)
    EXPECT_EQ(instance->parameter(index), *plugin->parameterDefault(index)) << index;

  // The handle is valid, so the missing record is the only reason to fail.
  EXPECT_EQ(plugin->callWithPointer(FF_SET_PARAMETER, nullptr, instance->handle()).UIntValue, FF_FAIL);
}

TEST_F(Parameters, DisplayTextIsPrintedWithSixDecimalsAndNeverOverruns) {
  struct Row {
    float value;
    const char* text;
  };
  // The buffer holds 15 characters and the terminator. 12345678.000000 is 8 + 1 + 6 = 15 and fits;
  // 123456789.000000 would be 16 and doesn't. A minus sign takes one place, so negative numbers
  // lose a digit.
  const Row rows[] = {
      {0.25f, "0.250000"},
      {0.0f, "0.000000"},
      {1.7f, "1.700000"},
      {-0.3f, "-0.300000"},
      // The longest "%f" texts that still fit the 16-byte buffer stay as they are.
      {12345678.0f, "12345678.000000"},
      {-1234567.0f, "-1234567.000000"},
      // Longer ones would be cut into a misleading number: they show six
      // significant digits instead.
      {1e30f, "1e+30"},
      {-1e30f, "-1e+30"},
      {123456789.0f, "1.23457e+08"},
      {-12345678.0f, "-1.23457e+07"},
      {3.4028235e38f, "3.40282e+38"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    ASSERT_EQ(instance->setParameter(2, row.value), FF_SUCCESS);
    const FFMixed answer = plugin->call(FF_GET_PARAMETER_DISPLAY, 2u, instance->handle());
    ASSERT_NE(answer.PointerValue, nullptr);
    const char* text = static_cast<const char*>(answer.PointerValue);
    // strnlen stops at 16, so a text without its terminator gives 16 and fails.
    EXPECT_LE(strnlen(text, 16), 15u);
    EXPECT_STREQ(text, row.text);
  }
  EXPECT_EQ(instance->parameterDisplay(16), "");
}

TEST_F(Parameters, InstancesShareNothing) {
  auto other = host::PluginInstance::create(*plugin, viewport);
  ASSERT_TRUE(other);
  ASSERT_EQ(instance->setParameter(0, 0.9f), FF_SUCCESS);
  EXPECT_EQ(other->parameter(0), 0.5f);
  ASSERT_EQ(other->setParameter(11, 0.7f), FF_SUCCESS);
  EXPECT_EQ(instance->parameter(11), 0.0f);

  // One made afterwards starts at the defaults again.
  other.reset();
  auto later = host::PluginInstance::create(*plugin, viewport);
  ASSERT_TRUE(later);
  // The first instance still holds 0.9 here and the destroyed one held 0.7 at index 11; neither
  // may show in the new one.
  EXPECT_EQ(later->parameter(0), 0.5f);
  EXPECT_EQ(later->parameter(11), 0.0f);
}

TEST_F(Parameters, InstanceCallsWithNullRecordsFail) {
  void* handle = instance->handle();
  for (uint32_t code : {FF_PROCESS_OPENGL, FF_SET_TIME, FF_RESIZE, FF_SET_BEAT_INFO, FF_SET_HOST_INFO}) {
    EXPECT_EQ(plugin->callWithPointer(code, nullptr, handle).UIntValue, FF_FAIL) << "code " << code;
  }
}

TEST_F(Parameters, HostInformationCallsAreStoredAndChangeNothingElse) {
  void* handle = instance->handle();
  const double seconds = 12.5;
  const FFBeatInfoRecord beat{128.0f, 0.5f};
  const FFHostInfoRecord hostInfo{"test host", "1.0"};
  // A size unlike the fixture's 64x36, so the resize is a real change.
  const FFViewportRecord resized{0, 0, 32, 32};
  EXPECT_EQ(plugin->callWithPointer(FF_SET_TIME, &seconds, handle).UIntValue, FF_SUCCESS);
  EXPECT_EQ(plugin->callWithPointer(FF_SET_BEAT_INFO, &beat, handle).UIntValue, FF_SUCCESS);
  EXPECT_EQ(plugin->callWithPointer(FF_SET_HOST_INFO, &hostInfo, handle).UIntValue, FF_SUCCESS);
  EXPECT_EQ(plugin->callWithPointer(FF_RESIZE, &resized, handle).UIntValue, FF_SUCCESS);
  EXPECT_EQ(plugin->call(FF_SET_SAMPLE_RATE, 48000u, handle).UIntValue, FF_SUCCESS);
  // Input 0 is known but unused; input 1 is refused as out of range.
  EXPECT_EQ(plugin->call(FF_GET_INPUT_STATUS, 0u, handle).UIntValue, FF_INPUT_NOT_IN_USE);
  EXPECT_EQ(plugin->call(FF_GET_INPUT_STATUS, 1u, handle).UIntValue, FF_FAIL);
  for (uint32_t index = 0; index < 16; ++index)
    EXPECT_EQ(instance->parameter(index), *plugin->parameterDefault(index));
}

}  // namespace
