// The per-frame work of the plug-in object: its clock, the uniform uploads and
// the viewport fallback, seen on the object and in its program's uniforms.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "plugin/FrameClock.h"
#include "plugin/ParameterTable.h"
#include "plugin/TessaloquinV4.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

class FrameUploads : public ::testing::Test {
 protected:
  void SetUp() override {
    testgl::context();
    target = testsupport::valueOf(host::RenderTarget::create(64, 36, host::PixelFormat::Rgba8));
    ASSERT_TRUE(target);
    plugin = makeReadyInstance();
    ASSERT_TRUE(plugin);
  }

  std::unique_ptr<plugin::TessaloquinV4> makeReadyInstance() {
    auto instance = std::make_unique<plugin::TessaloquinV4>();
    const FFViewportRecord viewport{0, 0, 64, 36};
    if (instance->SetupGl(&viewport) != FF_SUCCESS) return nullptr;
    return instance;
  }

  void drawFrames(plugin::TessaloquinV4& instance, int frames) {
    const FFProcessRecord frame{0, nullptr, target->framebuffer()};
    for (int i = 0; i < frames; ++i) {
      target->bind();
      ASSERT_EQ(instance.RenderFrame(&frame), FF_SUCCESS);
    }
  }

  // The program the last frame drew with (once the settings have stayed a
  // while, the one specialised to them), the general one before any frame.
  static GLuint drawnWith(const plugin::TessaloquinV4& instance) {
    return instance.lastProgramName() != 0 ? instance.lastProgramName() : instance.programName();
  }

  float uniform(const plugin::TessaloquinV4& instance, const char* name) {
    float value[2] = {0.0f, 0.0f};
    glGetUniformfv(drawnWith(instance), glGetUniformLocation(drawnWith(instance), name), value);
    return value[0];
  }

  std::pair<float, float> vec2Uniform(const plugin::TessaloquinV4& instance, const char* name) {
    float value[2] = {0.0f, 0.0f};
    glGetUniformfv(drawnWith(instance), glGetUniformLocation(drawnWith(instance), name), value);
    return {value[0], value[1]};
  }

  void TearDown() override {
    if (plugin) plugin->ReleaseGl();
  }

  std::unique_ptr<host::RenderTarget> target;
  std::unique_ptr<plugin::TessaloquinV4> plugin;
};

TEST_F(FrameUploads, ClockStartsAtZeroAndAddsSixteenThousandthsPerFrame) {
  EXPECT_EQ(plugin->framesDrawn(), 0u);
  EXPECT_EQ(plugin->frameTime(), 0.0);
  struct Row {
    int framesSoFar;
    double clock;
    float uploaded;  // the clock rounded to float, once: no sum of float steps
  };
  const Row rows[] = {{1, 0.016, 0.016f}, {60, 0.96, 0.96f}, {3600, 57.6, 57.6f}};
  int drawn = 0;
  for (const Row& row : rows) {
    drawFrames(*plugin, row.framesSoFar - drawn);
    drawn = row.framesSoFar;
    EXPECT_EQ(plugin->framesDrawn(), static_cast<uint64_t>(row.framesSoFar));
    EXPECT_NEAR(plugin->frameTime(), row.clock, 1e-12) << row.framesSoFar << " frames";
    EXPECT_EQ(uniform(*plugin, "time"), row.uploaded) << "uploaded after " << row.framesSoFar;
    EXPECT_EQ(uniform(*plugin, "time"), plugin::timeUniformAfter(plugin->framesDrawn()));
  }
}

// What `time` receives in long runs, days of drawing at 60 frames a second,
// where a float sum of the steps ran slow, then fast, then froze (from frame
// 25,150,896 on). Over one minute of frames the clock must advance by 57.6
// to within the float's own resolution there, and never step backwards.
TEST(LongRunClock, KeepsItsRateAndNeverStops) {
  const uint64_t window = 3600;
  for (uint64_t start : {509361ull, 4000000ull, 16800000ull, 25150896ull, 100000000ull, 1000000000ull}) {
    SCOPED_TRACE("from frame " + std::to_string(start));
    const float first = plugin::timeUniformAfter(start);
    const float last = plugin::timeUniformAfter(start + window);
    const double resolution = static_cast<double>(std::nextafter(last, 2.0f * last) - last);
    EXPECT_NEAR(static_cast<double>(last) - static_cast<double>(first), 57.6, resolution);
    float previous = first;
    for (uint64_t frame = start + 1; frame <= start + window; ++frame) {
      const float now = plugin::timeUniformAfter(frame);
      ASSERT_GE(now, previous) << "frame " << frame;
      // No step is longer than the nominal step rounded up to the float's resolution.
      ASSERT_LE(static_cast<double>(now) - static_cast<double>(previous), 0.016 + resolution) << "frame " << frame;
      previous = now;
    }
  }
}

TEST_F(FrameUploads, EachInstanceAdvancesOnlyItsOwnClock) {
  auto other = makeReadyInstance();
  ASSERT_TRUE(other);
  for (int i = 0; i < 10; ++i) {
    drawFrames(*plugin, 1);
    if (i < 3) drawFrames(*other, 1);
  }
  EXPECT_EQ(plugin->framesDrawn(), 10u);
  EXPECT_EQ(other->framesDrawn(), 3u);
  EXPECT_EQ(uniform(*plugin, "time"), 0.16f);
  EXPECT_EQ(uniform(*other, "time"), 0.048f);
  EXPECT_NE(plugin->programName(), other->programName());
  other->ReleaseGl();
}

TEST_F(FrameUploads, EveryParameterReachesItsUniformUnchanged) {
  const float values[16] = {1.7f,  -0.3f,       0.21f, 1.7f,  0.5f,  0.33f, 0.3f,    0.9f,
                            0.45f, 1.0f / 6.0f, 0.25f, 0.81f, 0.12f, 0.34f, 0.0101f, 1.05f};
  for (uint32_t index = 0; index < 16; ++index) ASSERT_EQ(plugin->SetParameterValue(index, values[index]), FF_SUCCESS);
  drawFrames(*plugin, 1);
  for (uint32_t index = 0; index < 16; ++index)
    EXPECT_EQ(uniform(*plugin, plugin::parameterTable[index].uniformName), values[index])
        << plugin::parameterTable[index].uniformName;

  // Unchanged values are uploaded again every frame: another program user cannot stale them.
  glUseProgram(plugin->programName());
  glUniform1f(glGetUniformLocation(plugin->programName(), "baseSize"), 0.0f);
  glUseProgram(0);
  drawFrames(*plugin, 1);
  EXPECT_EQ(uniform(*plugin, "baseSize"), 1.7f);
}

// The program's interface as the host side relies on it: every uniform it
// uploads is active in the linked program, under its name and type.
TEST_F(FrameUploads, ProgramHasEveryUniformTheFrameUploads) {
  std::map<std::string, GLenum> active;
  GLint count = 0;
  glGetProgramiv(plugin->programName(), GL_ACTIVE_UNIFORMS, &count);
  for (GLint index = 0; index < count; ++index) {
    char name[64] = {0};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(plugin->programName(), static_cast<GLuint>(index), sizeof name, nullptr, &size, &type, name);
    active[name] = type;
  }
  std::map<std::string, GLenum> expected = {
      {"time", GL_FLOAT}, {"resolution", GL_FLOAT_VEC2}, {"viewportOrigin", GL_FLOAT_VEC2}};
  for (const plugin::ParameterDescription& param : plugin::parameterTable) expected[param.uniformName] = GL_FLOAT;
  ASSERT_EQ(expected.size(), 19u);
  for (const auto& [name, type] : expected) {
    ASSERT_EQ(active.count(name), 1u) << name << " is not an active uniform";
    EXPECT_EQ(active[name], type) << name;
  }
}

TEST_F(FrameUploads, HostTimeAndFrameRecordDoNotReachTheClock) {
  plugin->SetHostTime(1234.5);
  drawFrames(*plugin, 2);
  EXPECT_EQ(plugin->framesDrawn(), 2u);
  EXPECT_EQ(uniform(*plugin, "time"), 0.032f);
  EXPECT_EQ(plugin->GetInputStatus(0), FF_INPUT_NOT_IN_USE);
}

struct ViewportRow {
  GLint x, y, width, height;
  GLint expectedViewport[4];
  float resolutionX, resolutionY;
  float originX, originY;  // the viewport origin uploaded to the program
};

class ViewportFallback : public FrameUploads, public ::testing::WithParamInterface<ViewportRow> {};

TEST_P(ViewportFallback, ResolutionFollowsTheHostViewport) {
  const ViewportRow& row = GetParam();
  const FFProcessRecord frame{0, nullptr, target->framebuffer()};
  glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
  glViewport(row.x, row.y, row.width, row.height);
  ASSERT_EQ(plugin->RenderFrame(&frame), FF_SUCCESS);
  GLint after[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, after);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], row.expectedViewport[i]) << "viewport component " << i;
  EXPECT_EQ(vec2Uniform(*plugin, "resolution"), std::make_pair(row.resolutionX, row.resolutionY));
  EXPECT_EQ(vec2Uniform(*plugin, "viewportOrigin"), std::make_pair(row.originX, row.originY));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Viewports, ViewportFallback,
    ::testing::Values(ViewportRow{0, 0, 0, 0, {0, 0, 1920, 1080}, 1920.0f, 1080.0f, 0.0f, 0.0f},
                      // The fallback viewport starts at the window origin, whatever the host's did.
                      ViewportRow{10, 20, 0, 500, {0, 0, 1920, 1080}, 1920.0f, 1080.0f, 0.0f, 0.0f},
                      ViewportRow{0, 0, 1, 0, {0, 0, 1, 0}, 1.0f, 0.0f, 0.0f, 0.0f},
                      ViewportRow{100, 50, 640, 360, {100, 50, 640, 360}, 640.0f, 360.0f, 100.0f, 50.0f},
                      ViewportRow{64, 36, 1, 0, {64, 36, 1, 0}, 1.0f, 0.0f, 64.0f, 36.0f},
                      ViewportRow{0, 0, 64, 36, {0, 0, 64, 36}, 64.0f, 36.0f, 0.0f, 0.0f}),
    [](const auto& info) {
      const ViewportRow& row = info.param;
      return "at_" + std::to_string(row.x) + "_" + std::to_string(row.y) + "_size_" + std::to_string(row.width) + "x" +
             std::to_string(row.height);
    });

}  // namespace
