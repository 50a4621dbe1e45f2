// The FFGL layer's dispatch, watched through a plug-in that records its hooks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ffgl/FFGLFloatBits.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "platform/DynamicLibrary.h"
#include "platform/EnvironmentVariable.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

// Loads the recording plug-in as a host would, sends it function codes, and compares the hooks it
// logged with the expected sequence. The library is opened a second time only to reach
// recordedCalls, which hands over the log and empties it. A log() call therefore covers just what
// happened since the one before, and the order of calls within a test matters.
// RECORDING_PLUGIN_FAIL picks the hook that fails, so it is cleared before and after a test.
class FfglDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    testgl::context();
    platform::unsetEnvironmentVariable("RECORDING_PLUGIN_FAIL");
    plugin = testsupport::valueOf(host::PluginLibrary::load(RECORDING_PLUGIN));
    ASSERT_TRUE(plugin);
    symbols = testsupport::valueOf(platform::DynamicLibrary::open(RECORDING_PLUGIN));
    ASSERT_TRUE(symbols);
    takeLog = reinterpret_cast<const char* (*)()>(symbols->symbol("recordedCalls"));
    ASSERT_NE(takeLog, nullptr);
    // Frees an information instance that loading may have made and drops its log entries, so that
    // a test starts with neither.
    plugin->deinitialise();
    takeLog();
  }
  void TearDown() override { platform::unsetEnvironmentVariable("RECORDING_PLUGIN_FAIL"); }

  // Copies the text at once, because the plug-in's next recordedCalls() overwrites the string
  // behind the pointer.
  std::string log() { return takeLog(); }

  FFMixed instantiate() {
    const FFViewportRecord viewport{0, 0, 320, 240};
    return plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport);
  }

  // Members are destroyed in reverse order, and takeLog points into the library, so it may be
  // called only while that is loaded.
  std::unique_ptr<host::PluginLibrary> plugin;
  std::unique_ptr<platform::DynamicLibrary> symbols;
  const char* (*takeLog)() = nullptr;
};

TEST_F(FfglDispatch, InformationInstanceIsMadeOnceAndDeletedByDeinitialise) {
  EXPECT_EQ(plugin->parameterCount(), 3u);
  EXPECT_EQ(plugin->parameterName(1).value_or(""), "Second");
  EXPECT_EQ(plugin->capability(FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION), 1u);
  // Three queries, yet one construction: they share a single information instance.
  EXPECT_EQ(log(), "CreateInstance;construct;");
  EXPECT_EQ(plugin->initialise(), FF_SUCCESS);
  EXPECT_EQ(log(), "") << "code 34 reuses the instance the queries made";
  EXPECT_EQ(plugin->deinitialise(), FF_SUCCESS);
  EXPECT_EQ(log(), "destroy;");
  EXPECT_EQ(plugin->deinitialise(), FF_SUCCESS) << "a second code 2 has nothing to free";
  EXPECT_EQ(log(), "");
}

TEST_F(FfglDispatch, DeclaredSettingsAnswerTheGlobalQueries) {
  EXPECT_EQ(plugin->capability(FF_CAP_MINIMUM_INPUT_FRAMES), 1u);
  EXPECT_EQ(plugin->capability(FF_CAP_MAXIMUM_INPUT_FRAMES), 2u);
  EXPECT_EQ(plugin->capability(FF_CAP_SET_TIME), 0u);
  // The plug-in declares 1.5 for this slider, so 1.0 can only come from the clamp.
  EXPECT_EQ(plugin->parameterDefault(2).value_or(-1.0f), 1.0f) << "a slider's default is clamped to 0..1";
  EXPECT_EQ(plugin->parameterType(1), FF_TYPE_BOOLEAN);
  EXPECT_EQ(plugin->extendedInfo()->pluginMinorVersion, 4u);
  EXPECT_EQ(plugin->info()->pluginType, FF_EFFECT);
}

TEST_F(FfglDispatch, InstantiationAppliesDefaultsInOrderThenSetsUp) {
  const FFMixed handle = instantiate();
  ASSERT_FALSE(host::isFailedPointer(handle));
  EXPECT_EQ(log(),
            "CreateInstance;construct;"             // the information instance, for the defaults
            "CreateInstance;construct;"             // the host's instance
            "Set(0,0.25);Set(1,1.00);Set(2,1.00);"  // every declared default, in index order
            "SetupGl(320x240);");

  const FFProcessRecord frame{0, nullptr, 0};
  EXPECT_EQ(plugin->callWithPointer(FF_PROCESS_OPENGL, &frame, handle.PointerValue).UIntValue, FF_SUCCESS);
  // The answer carries the float's bit pattern in its integer field. The plug-in answers index +
  // 0.5, so index 2 gives 2.5, and the display text for index 1 reads 1.500000.
  EXPECT_EQ(plugin->call(FF_GET_PARAMETER, 2u, handle.PointerValue).UIntValue, ffglBitsFromFloat(2.5f));
  EXPECT_EQ(std::string(static_cast<const char*>(
                plugin->call(FF_GET_PARAMETER_DISPLAY, 1u, handle.PointerValue).PointerValue)),
            "1.500000");
  EXPECT_EQ(plugin->call(FF_DEINSTANTIATE_GL, 0u, handle.PointerValue).UIntValue, FF_SUCCESS);
  // Reading a parameter or its display text logs nothing, so only drawing and teardown show up
  // here.
  EXPECT_EQ(log(), "RenderFrame;ReleaseGl;destroy;");
}

TEST_F(FfglDispatch, FailedStepsUndoTheInstantiation) {
  // Makes the information instance up front and discards its entries; otherwise the first row's
  // log would begin with that instance's creation as well.
  plugin->initialise();
  log();
  struct Row {
    const char* failingStep;
    const char* expectedLog;
  };
  // The parameter rows fail at index 1, so Set(2) is absent, and so is ReleaseGl, since SetupGl
  // was never reached. Once SetupGl has run, even in vain, ReleaseGl must come before destroy. The
  // factory fails before constructing, which leaves nothing to destroy.
  const Row rows[] = {
      {"factory", "CreateInstance;"},
      {"parameter", "CreateInstance;construct;Set(0,0.25);Set(1,1.00);destroy;"},
      {"setup", "CreateInstance;construct;Set(0,0.25);Set(1,1.00);Set(2,1.00);SetupGl(320x240);ReleaseGl;destroy;"},
      // A hook that throws: the object goes all the same, and SetupGl's leftovers with it.
      {"parameter-throws", "CreateInstance;construct;Set(0,0.25);Set(1,1.00);destroy;"},
      {"setup-throws",
       "CreateInstance;construct;Set(0,0.25);Set(1,1.00);Set(2,1.00);SetupGl(320x240);ReleaseGl;destroy;"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.failingStep);
    // The plug-in reads the variable anew at each step, so one loaded library serves all the rows.
    platform::setEnvironmentVariable("RECORDING_PLUGIN_FAIL", row.failingStep);
    EXPECT_EQ(instantiate().UIntValue, FF_FAIL);
    EXPECT_EQ(log(), row.expectedLog);
  }
}

}  // namespace
