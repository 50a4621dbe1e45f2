// A host that runs with floating-point exceptions unmasked (invalid operation,
// division by zero, overflow), as hosts written in some languages do: no value
// in any parameter makes any call trap, the pictures are those drawn in the
// default environment, and after every call the
// host's environment is what it was, bit for bit: modes, masks and sticky
// flags (the call's own inexact results do not reach the host's flags, and
// the flags the host had raised stay raised).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "HostFloatEnvironment.h"
#include "ffgl/FFGLFloatBits.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "plugin/ParameterTable.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

const FFViewportRecord viewport{0, 0, 32, 18};

// The x86-64 defaults: every exception masked, round to nearest.
constexpr HostFloatEnvironment defaults{0x1F80u, 0x037Fu, 0u};

struct HostMode {
  const char* name;
  HostFloatEnvironment environment;
};

// Invalid (bit 0), division by zero (2) and overflow (3) unmasked; in the
// second, also rounding toward zero, flush to zero and denormals as zero, with
// the underflow and inexact flags already raised (masked, so they do not trap).
const HostMode hostModes[] = {
    {"traps", {0x1F80u & ~0x0680u, 0x037Fu & ~0x000Du, 0u}},
    {"traps, round toward zero, flush to zero, flags raised",
     {(0x1F80u & ~0x0680u) | 0x6000u | 0x8000u | 0x0040u | 0x0030u, (0x037Fu & ~0x000Du) | 0x0C00u, 0x0030u}},
};

const float specialValues[] = {
    std::numeric_limits<float>::quiet_NaN(),
    -std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    FLT_MAX,
    -FLT_MAX,
    1e30f,
    -1e30f,
    1e-40f,  // denormal
    -1e-40f,
    -0.0f,
};

class FloatTraps : public ::testing::TestWithParam<HostMode> {
 protected:
  void SetUp() override {
    testgl::context();
    plugin = testgl::loadPlugin();
    reference = testgl::loadPlugin(testgl::pluginVariantPath("TessaloquinReference"));
    ASSERT_TRUE(plugin && reference);
    target = testsupport::valueOf(host::RenderTarget::create(32, 18, host::PixelFormat::Rgba8));
    ASSERT_TRUE(target);
  }
  void TearDown() override { defaults.apply(); }

  // One plugMain call in the host's mode; checks that the mode is as it was after it.
  FFMixed call(const host::PluginLibrary& library, uint32_t code, FFMixed input, void* handle, const char* what) {
    const HostFloatEnvironment host = GetParam().environment;
    host.apply();
    const FFMixed answer = library.call(code, input, handle);
    const HostFloatEnvironment after = HostFloatEnvironment::current();
    defaults.apply();
    EXPECT_EQ(after, host) << "code " << code << ", " << what;
    return answer;
  }

  void* instantiate(const host::PluginLibrary& library) {
    const FFMixed made = call(library, FF_INSTANTIATE_GL, ffglMixedFromPointer(&viewport), nullptr, "instantiate");
    return host::isFailedPointer(made) ? nullptr : made.PointerValue;
  }

  FFResult setParameter(const host::PluginLibrary& library, void* handle, uint32_t index, float value,
                        const std::string& what) {
    const FFSetParameterRecord record{index, ffglMixedFromFloat(value)};
    return call(library, FF_SET_PARAMETER, ffglMixedFromPointer(&record), handle, what.c_str()).UIntValue;
  }

  // A frame drawn into the target in the host's mode (or the defaults), and its pixels.
  std::vector<uint8_t> draw(const host::PluginLibrary& library, void* handle, bool inHostMode,
                            const std::string& what) {
    target->bind();
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const FFProcessRecord frame{0, nullptr, target->framebuffer()};
    FFResult result = FF_FAIL;
    if (inHostMode) {
      result = call(library, FF_PROCESS_OPENGL, ffglMixedFromPointer(&frame), handle, what.c_str()).UIntValue;
    } else {
      result = library.call(FF_PROCESS_OPENGL, ffglMixedFromPointer(&frame), handle).UIntValue;
    }
    EXPECT_EQ(result, FF_SUCCESS) << what;
    glFinish();
    return target->readRgba8();
  }

  std::unique_ptr<host::PluginLibrary> plugin;
  std::unique_ptr<host::PluginLibrary> reference;
  std::unique_ptr<host::RenderTarget> target;
};

TEST_P(FloatTraps, NoValueInAnyParameterTrapsAndTheHostsEnvironmentComesBack) {
  for (const uint32_t code : {FF_GET_INFO, FF_GET_EXTENDED_INFO, FF_INITIALISE_V2, FF_GET_NUM_PARAMETERS})
    call(*plugin, code, ffglMixedFromUInt(0), nullptr, "a global query");
  for (uint32_t index = 0; index < plugin::parameter::count; ++index) {
    call(*plugin, FF_GET_PARAMETER_NAME, ffglMixedFromUInt(index), nullptr, "parameter name");
    call(*plugin, FF_GET_PARAMETER_DEFAULT, ffglMixedFromUInt(index), nullptr, "parameter default");
    call(*plugin, FF_GET_PARAMETER_TYPE, ffglMixedFromUInt(index), nullptr, "parameter type");
    FFGetRangeRecord range{index, {0.0f, 0.0f}};
    call(*plugin, FF_GET_RANGE, ffglMixedFromPointer(&range), nullptr, "parameter range");
  }
  call(*plugin, FF_GET_PLUGIN_CAPS, ffglMixedFromUInt(FF_CAP_SET_TIME), nullptr, "capability");

  // The same settings in four instances drawn in step, so that their clocks
  // agree: the plug-in and the reference build, each in the host's mode and in
  // the defaults. (Whether the plug-in's cull matches the reference at such
  // values is the picture tests' question; here it is the mode that must not matter.)
  struct Pair {
    const host::PluginLibrary& library;
    void* underTraps;
    void* inDefaults;
  };
  const Pair pairs[] = {
      {*plugin, instantiate(*plugin), plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport).PointerValue},
      {*reference, instantiate(*reference), reference->callWithPointer(FF_INSTANTIATE_GL, &viewport).PointerValue},
  };
  for (const Pair& pair : pairs) {
    ASSERT_TRUE(pair.underTraps && pair.inDefaults);
    ASSERT_FALSE(host::isFailedPointer(ffglMixedFromPointer(pair.inDefaults)));
  }
  const double seconds = std::numeric_limits<double>::quiet_NaN();
  call(*plugin, FF_SET_TIME, ffglMixedFromPointer(&seconds), pairs[0].underTraps, "a NaN host time");

  auto setEverywhere = [&](uint32_t index, float value, const std::string& what) {
    for (const Pair& pair : pairs) {
      EXPECT_EQ(setParameter(pair.library, pair.underTraps, index, value, what), FF_SUCCESS) << what;
      const FFSetParameterRecord record{index, ffglMixedFromFloat(value)};
      EXPECT_EQ(pair.library.callWithPointer(FF_SET_PARAMETER, &record, pair.inDefaults).UIntValue, FF_SUCCESS);
    }
  };
  int settings = 0;
  auto checkSetting = [&](const std::string& what) {
    for (const Pair& pair : pairs) {
      const std::vector<uint8_t> trapped = draw(pair.library, pair.underTraps, true, what);
      EXPECT_EQ(trapped, draw(pair.library, pair.inDefaults, false, what))
          << what << ": " << pair.library.path() << " draws another picture in the host's mode";
      // Odd frames: now and then one more, so that the clocks reach other
      // values at the next setting.
      if (settings % 3 == 0) {
        draw(pair.library, pair.underTraps, true, what);
        draw(pair.library, pair.inDefaults, false, what);
      }
    }
    ++settings;
  };
  for (const float value : specialValues) {
    char bits[16];
    std::snprintf(bits, sizeof bits, "%08x", ffglBitsFromFloat(value));
    const std::string valueText = "value " + std::to_string(value) + " (bits 0x" + bits + ")";
    for (uint32_t index = 0; index < plugin::parameter::count; ++index) {
      const std::string what = valueText + " in parameter " + std::to_string(index);
      setEverywhere(index, value, what);
      const FFMixed stored =
          call(*plugin, FF_GET_PARAMETER, ffglMixedFromUInt(index), pairs[0].underTraps, what.c_str());
      EXPECT_EQ(stored.UIntValue, ffglBitsFromFloat(value)) << what;
      call(*plugin, FF_GET_PARAMETER_DISPLAY, ffglMixedFromUInt(index), pairs[0].underTraps, what.c_str());
      checkSetting(what);
      setEverywhere(index, plugin::parameterTable[index].defaultValue, what);
    }
    // And in every parameter at once.
    for (uint32_t index = 0; index < plugin::parameter::count; ++index) setEverywhere(index, value, valueText);
    checkSetting(valueText + " in every parameter");
    for (uint32_t index = 0; index < plugin::parameter::count; ++index)
      setEverywhere(index, plugin::parameterTable[index].defaultValue, valueText);
  }

  for (const Pair& pair : pairs) {
    EXPECT_EQ(
        call(pair.library, FF_DEINSTANTIATE_GL, ffglMixedFromUInt(0), pair.underTraps, "deinstantiate").UIntValue,
        FF_SUCCESS);
    EXPECT_EQ(pair.library.call(FF_DEINSTANTIATE_GL, 0u, pair.inDefaults).UIntValue, FF_SUCCESS);
  }
  call(*plugin, FF_DEINITIALISE, ffglMixedFromUInt(0), nullptr, "deinitialise");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::string modeName(const ::testing::TestParamInfo<HostMode>& info) {
  return info.index == 0 ? "Traps" : "TrapsRoundTowardZeroFlushToZeroFlagsRaised";
}

INSTANTIATE_TEST_SUITE_P(HostModes, FloatTraps, ::testing::ValuesIn(hostModes), modeName);

}  // namespace
