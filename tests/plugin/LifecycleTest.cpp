// Instantiation and its failure paths, as a host sees them.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "ffgl/FFGLTypes.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/PluginMessages.h"
#include "host/RenderTarget.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

// Loads the plug-in, or variants of it whose shaders do not build, and checks what code 18 leaves
// behind. The failure tests capture the diagnostics around a single code 18 and look at its ERR
// lines; one of them also compares the live GL names before and after. The remaining tests use the
// whole plug-in, making, drawing and releasing instances in turn, and sending code 2 while one is
// alive. A GL context has to be current before any of this, so each test asks for it first.
const FFViewportRecord viewport{0, 0, 64, 36};
// The same viewport as host::PluginInstance takes it.
const host::Viewport instanceViewport{viewport.x, viewport.y, viewport.width, viewport.height};

// How many names of each kind are live among the first `range` names.
struct LiveNames {
  int shaders = 0;
  int programs = 0;
  int buffers = 0;
  int vertexArrays = 0;
  bool operator==(const LiveNames& other) const {
    return shaders == other.shaders && programs == other.programs && buffers == other.buffers &&
           vertexArrays == other.vertexArrays;
  }
};

// GL cannot list its objects, so each name is asked about in turn, from 1 because 0 never names an
// object. A name above the range goes unseen, and a buffer or vertex array counts only once it has
// been bound, as its name alone is not yet an object.
LiveNames countLiveNames(GLuint range = 512) {
  LiveNames live;
  for (GLuint name = 1; name <= range; ++name) {
    live.shaders += glIsShader(name) ? 1 : 0;
    live.programs += glIsProgram(name) ? 1 : 0;
    live.buffers += glIsBuffer(name) ? 1 : 0;
    live.vertexArrays += glIsVertexArray(name) ? 1 : 0;
  }
  return live;
}

struct FailureRow {
  const char* variant;
  // One line for each step that failed, so 2 when both shader stages are broken.
  size_t errLineCount;
  const char* firstLineMentions;  // a word the driver's log must hold
};

// Holds no state: the parameter names the library to load, and each test loads its own.
class InstantiationFailure : public ::testing::TestWithParam<FailureRow> {};

TEST_P(InstantiationFailure, WritesOneErrLinePerFailedStepAndLeavesNothing) {
  testgl::context();
  const FailureRow& row = GetParam();
  auto plugin = testgl::loadPlugin(testgl::pluginVariantPath(row.variant));
  ASSERT_TRUE(plugin);
  // Counted after the load and before code 18, so a difference later can only come from the
  // instantiation.
  const LiveNames before = countLiveNames();

  // The capture has to begin before the call and finish right after it, so that the log holds what
  // code 18 wrote.
  host::PluginMessages captured(host::PluginMessages::PassOn::no);
  const FFMixed answer = plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport);
  const std::string log = captured.finish();

  EXPECT_EQ(answer.UIntValue, FF_FAIL);
  const auto lines = testgl::errLines(log);
  // Stops the test on a wrong count, since front() on an empty list is undefined. Every row
  // expects at least one line, so passing this makes the next check valid.
  ASSERT_EQ(lines.size(), row.errLineCount) << log;
  EXPECT_NE(lines.front().find(row.firstLineMentions), std::string::npos) << lines.front();
  EXPECT_EQ(countLiveNames(), before) << "the failed instantiation left GL objects behind";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Two lines for the variant with both stages broken mean that a failed vertex stage does not keep
// the fragment stage from being compiled, and that no third line comes from linking. The variant's
// name becomes part of the test's name, where gtest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Variants, InstantiationFailure,
                         ::testing::Values(FailureRow{"TessaloquinBadFragment", 1, "undeclaredColour"},
                                           // The vertex stage's line comes first.
                                           FailureRow{"TessaloquinBadBoth", 2, "undeclaredPosition"},
                                           FailureRow{"TessaloquinBadLink", 1, "shadeOf"}),
                         [](const auto& info) { return std::string(info.param.variant); });

TEST(InstantiationFailureLog, BothStagesAreReportedInOrder) {
  testgl::context();
  auto plugin = testgl::loadPlugin(testgl::pluginVariantPath("TessaloquinBadBoth"));
  ASSERT_TRUE(plugin);
  host::PluginMessages captured(host::PluginMessages::PassOn::no);
  plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport);
  const auto lines = testgl::errLines(captured.finish());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("undeclaredPosition"), std::string::npos);
  // The table above checks only the first line's content; this pins the second.
  EXPECT_NE(lines[1].find("undeclaredColour"), std::string::npos);
}

TEST(InstantiationFailureLog, LongLogIsCutAt1023Characters) {
  testgl::context();
  auto plugin = testgl::loadPlugin(testgl::pluginVariantPath("TessaloquinLongLog"));
  ASSERT_TRUE(plugin);
  host::PluginMessages captured(host::PluginMessages::PassOn::no);
  // A long log changes only the report: the call still fails, with a single line.
  EXPECT_EQ(plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport).UIntValue, FF_FAIL);
  const auto lines = testgl::errLines(captured.finish());
  ASSERT_EQ(lines.size(), 1u);
  // "ERR: " and the first 1018 characters of a log of more than a kilobyte.
  EXPECT_EQ(lines[0].size(), 1023u);
}

TEST(Instantiation, RepeatedInstancesReleaseEveryObject) {
  testgl::context();
  auto plugin = testgl::loadPlugin();
  ASSERT_TRUE(plugin);
  auto target = testsupport::valueOf(host::RenderTarget::create(64, 36, host::PixelFormat::Rgba8));
  ASSERT_TRUE(target);
  // The target already exists here, so whatever it holds is in both counts.
  const LiveNames before = countLiveNames();
  // The instance goes out of scope at the end of each cycle, before the next is made. One object
  // lost per cycle would leave the final count 20 too high.
  for (int cycle = 0; cycle < 20; ++cycle) {
    auto instance = host::PluginInstance::create(*plugin, instanceViewport);
    ASSERT_TRUE(instance) << "cycle " << cycle;
    // Drawing a frame brings anything made only at the first draw into the count.
    testgl::drawFrames(*instance, *target, 1);
  }
  EXPECT_EQ(countLiveNames(), before);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Instantiation, DeinitialiseWhileInstancesLiveKeepsThemWorking) {
  testgl::context();
  auto plugin = testgl::loadPlugin();
  ASSERT_TRUE(plugin);
  ASSERT_EQ(plugin->initialise(), FF_SUCCESS);
  // Declared after the library, so it is destroyed first, while the library is still loaded.
  auto instance = host::PluginInstance::create(*plugin, instanceViewport);
  ASSERT_TRUE(instance);
  EXPECT_EQ(plugin->deinitialise(), FF_SUCCESS);
  // 0.9 differs from this parameter's default of 0.5, so reading it back shows that the instance
  // kept the new value after code 2.
  EXPECT_EQ(instance->setParameter(3, 0.9f), FF_SUCCESS);
  EXPECT_EQ(instance->parameter(3), 0.9f);
  auto target = testsupport::valueOf(host::RenderTarget::create(64, 36, host::PixelFormat::Rgba8));
  ASSERT_TRUE(target);
  testgl::drawFrames(*instance, *target, 1);
  EXPECT_EQ(plugin->parameterCount(), 16u) << "queries after code 2 make the information instance again";
}

}  // namespace
