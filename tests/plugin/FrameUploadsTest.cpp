// The per-frame work of the plug-in object: its clock, the uniform uploads and
// the viewport fallback, seen on the object and in its program's uniforms.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>

#include "ParameterTable.h"
#include "TessaloquinV4.h"
#include "TestGl.h"

namespace {

class FrameUploads : public ::testing::Test {
 protected:
  void SetUp() override {
    testgl::context();
    std::string error;
    target = host::RenderTarget::create(64, 36, host::PixelFormat::Rgba8, error);
    ASSERT_TRUE(target) << error;
    plugin = makeReadyInstance();
    ASSERT_TRUE(plugin);
  }

  std::unique_ptr<TessaloquinV4> makeReadyInstance() {
    auto instance = std::make_unique<TessaloquinV4>();
    const FFViewportRecord viewport{0, 0, 64, 36};
    if (instance->SetupGl(&viewport) != FF_SUCCESS) return nullptr;
    return instance;
  }

  void drawFrames(TessaloquinV4& instance, int frames) {
    const FFProcessRecord frame{0, nullptr, target->framebuffer()};
    for (int i = 0; i < frames; ++i) {
      target->bind();
      ASSERT_EQ(instance.RenderFrame(&frame), FF_SUCCESS);
    }
  }

  float uniform(const TessaloquinV4& instance, const char* name) {
    float value[2] = {0.0f, 0.0f};
    glGetUniformfv(instance.programName(), glGetUniformLocation(instance.programName(), name), value);
    return value[0];
  }

  std::pair<float, float> resolution(const TessaloquinV4& instance) {
    float value[2] = {0.0f, 0.0f};
    glGetUniformfv(instance.programName(), glGetUniformLocation(instance.programName(), "resolution"),
                   value);
    return {value[0], value[1]};
  }

  void TearDown() override {
    if (plugin) plugin->ReleaseGl();
  }

  std::unique_ptr<host::RenderTarget> target;
  std::unique_ptr<TessaloquinV4> plugin;
};

// The 32-bit float sum of n additions of 0.016 to 0.
float clockAfter(int frames) {
  float time = 0.0f;
  for (int i = 0; i < frames; ++i) time += 0.016f;
  return time;
}

TEST_F(FrameUploads, ClockStartsAtZeroAndAddsSixteenThousandthsPerFrame) {
  EXPECT_EQ(plugin->currentFrameTime(), 0.0f);
  struct Row {
    int framesSoFar;
    float expected;
  };
  const Row rows[] = {{1, 0.016f}, {60, 0.95999926f}, {3600, 57.598743f}};
  int drawn = 0;
  for (const Row& row : rows) {
    drawFrames(*plugin, row.framesSoFar - drawn);
    drawn = row.framesSoFar;
    EXPECT_EQ(plugin->currentFrameTime(), row.expected) << row.framesSoFar << " frames";
    EXPECT_EQ(uniform(*plugin, "time"), row.expected) << "uploaded after " << row.framesSoFar;
  }
  EXPECT_EQ(plugin->currentFrameTime(), clockAfter(3600));
}

TEST_F(FrameUploads, EachInstanceAdvancesOnlyItsOwnClock) {
  auto other = makeReadyInstance();
  ASSERT_TRUE(other);
  for (int i = 0; i < 10; ++i) {
    drawFrames(*plugin, 1);
    if (i < 3) drawFrames(*other, 1);
  }
  EXPECT_EQ(plugin->currentFrameTime(), clockAfter(10));
  EXPECT_EQ(other->currentFrameTime(), clockAfter(3));
  EXPECT_NE(plugin->programName(), other->programName());
  other->ReleaseGl();
}

TEST_F(FrameUploads, EveryParameterReachesItsUniformUnchanged) {
  const float values[16] = {1.7f, -0.3f, 0.21f, 1.7f, 0.5f, 0.33f, 0.3f, 0.9f,
                            0.45f, 1.0f / 6.0f, 0.25f, 0.81f, 0.12f, 0.34f, 0.0101f, 1.05f};
  for (uint32_t index = 0; index < 16; ++index) ASSERT_EQ(plugin->SetParameterValue(index, values[index]), FF_SUCCESS);
  drawFrames(*plugin, 1);
  for (uint32_t index = 0; index < 16; ++index)
    EXPECT_EQ(uniform(*plugin, parameterTable[index].uniformName), values[index]) << parameterTable[index].uniformName;

  // Unchanged values are uploaded again every frame: another program user cannot stale them.
  glUseProgram(plugin->programName());
  glUniform1f(glGetUniformLocation(plugin->programName(), "baseSize"), 0.0f);
  glUseProgram(0);
  drawFrames(*plugin, 1);
  EXPECT_EQ(uniform(*plugin, "baseSize"), 1.7f);
}

TEST_F(FrameUploads, HostTimeAndFrameRecordDoNotReachTheClock) {
  plugin->SetHostTime(1234.5);
  drawFrames(*plugin, 2);
  EXPECT_EQ(plugin->currentFrameTime(), clockAfter(2));
  EXPECT_EQ(plugin->GetInputStatus(0), FF_INPUT_NOT_IN_USE);
}

struct ViewportRow {
  GLint x, y, width, height;
  GLint expectedViewport[4];
  float resolutionX, resolutionY;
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
  EXPECT_EQ(resolution(*plugin), std::make_pair(row.resolutionX, row.resolutionY));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Viewports, ViewportFallback,
    ::testing::Values(ViewportRow{0, 0, 0, 0, {0, 0, 1920, 1080}, 1920.0f, 1080.0f},
                      ViewportRow{10, 20, 0, 500, {0, 0, 1920, 1080}, 1920.0f, 1080.0f},
                      ViewportRow{0, 0, 1, 0, {0, 0, 1, 0}, 1.0f, 0.0f},
                      ViewportRow{100, 50, 640, 360, {100, 50, 640, 360}, 640.0f, 360.0f},
                      ViewportRow{0, 0, 64, 36, {0, 0, 64, 36}, 64.0f, 36.0f}),
    [](const auto& info) {
      const ViewportRow& row = info.param;
      return "at_" + std::to_string(row.x) + "_" + std::to_string(row.y) + "_size_" +
             std::to_string(row.width) + "x" + std::to_string(row.height);
    });

}  // namespace
