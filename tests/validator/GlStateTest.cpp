// The state list and the census on a real context: changes come out by name
// with their values, and objects are counted by kind.
#include <gtest/gtest.h>

#include "host/RenderTarget.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"
#include "validator/GlHostState.h"
#include "validator/GlObjectCensus.h"
#include "validator/GlStateCapture.h"

namespace {

// Gives each test a 32x16 target of its own and the "default" host state, so the values a test
// starts from do not depend on what an earlier test left set.
class ValidatorGlState : public ::testing::Test {
 protected:
  void SetUp() override {
    testgl::context();
    target = testsupport::valueOf(host::RenderTarget::create(32, 16, host::PixelFormat::Rgba8));
    // valueOf gives null after a failure. Stopping here avoids the dereference below, and
    // GoogleTest does not run the test body after a fatal failure in SetUp.
    ASSERT_TRUE(target);
    validator::applyHostState(*validator::findHostStateScenario("default"),
                              validator::HostFramebuffer{target->framebuffer(), 32, 16});
  }
  // Held for the whole test, because the scenarios are given its framebuffer.
  std::unique_ptr<host::RenderTarget> target;
};

TEST_F(ValidatorGlState, ChangesAreReportedByNameWithBothValues) {
  // Made before the first snapshot, so that whatever making it changes is not among the reported
  // changes.
  host::GlTexture texture = host::makeTexture();
  const validator::GlStateSnapshot before = validator::GlStateSnapshot::capture();
  glEnable(GL_BLEND);
  // Sets the factors for colour and alpha together, so this one call accounts for four of the
  // expected changes.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Must come before the bind, which acts on the active unit: that is why the binding is reported
  // for unit 3.
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, texture.get());
  glViewport(0, 0, 1920, 1080);
  glStencilMask(0xFF);
  const validator::GlStateSnapshot after = validator::GlStateSnapshot::capture();
  const std::string name = std::to_string(texture.get());

  std::vector<std::string> changes;
  for (const validator::GlStateChange& change : before.changesTo(after))
    changes.push_back(change.name + ": " + change.before + " -> " + change.after);
  // The order is that of the report and not of the calls above: blending was enabled first but
  // comes after the texture unit and the viewport.
  const std::vector<std::string> expected = {
      "GL_ACTIVE_TEXTURE: GL_TEXTURE0 -> GL_TEXTURE3",
      "GL_TEXTURE_BINDING_2D[unit 3]: 0 -> " + name,
      "GL_VIEWPORT: (0, 0, 32, 16) -> (0, 0, 1920, 1080)",
      "GL_BLEND: GL_FALSE -> GL_TRUE",
      "GL_BLEND_SRC_RGB: GL_ONE -> GL_SRC_ALPHA",
      "GL_BLEND_DST_RGB: GL_ZERO -> GL_ONE_MINUS_SRC_ALPHA",
      "GL_BLEND_SRC_ALPHA: GL_ONE -> GL_SRC_ALPHA",
      "GL_BLEND_DST_ALPHA: GL_ZERO -> GL_ONE_MINUS_SRC_ALPHA",
      // glStencilMask sets both faces; an all-ones mask reads back clamped to GLint.
      "GL_STENCIL_WRITEMASK: 0x7FFFFFFF -> 0xFF",
      "GL_STENCIL_BACK_WRITEMASK: 0x7FFFFFFF -> 0xFF",
  };
  EXPECT_EQ(changes, expected);
}

TEST_F(ValidatorGlState, HostStateScenariosSetWhatTheySay) {
  validator::applyHostState(*validator::findHostStateScenario("blend-and-depth-on"),
                            validator::HostFramebuffer{target->framebuffer(), 32, 16});
  const validator::GlStateSnapshot blendAndDepth = validator::GlStateSnapshot::capture();
  EXPECT_EQ(blendAndDepth.valueText("GL_BLEND"), "GL_TRUE");
  EXPECT_EQ(blendAndDepth.valueText("GL_DEPTH_TEST"), "GL_TRUE");
  // Applied straight over the previous scenario: GL_BLEND must be off again afterwards, so a
  // scenario also resets what another one turned on.
  validator::applyHostState(*validator::findHostStateScenario("zero-width-viewport"),
                            validator::HostFramebuffer{target->framebuffer(), 32, 16});
  const validator::GlStateSnapshot zeroWidth = validator::GlStateSnapshot::capture();
  EXPECT_EQ(zeroWidth.valueText("GL_VIEWPORT"), "(0, 0, 0, 16)");
  EXPECT_EQ(zeroWidth.valueText("GL_DRAW_FRAMEBUFFER_BINDING"), std::to_string(target->framebuffer()));
  EXPECT_EQ(zeroWidth.valueText("GL_BLEND"), "GL_FALSE");
  EXPECT_TRUE(validator::isKnownGlStateName("GL_SAMPLER_BINDING[unit 7]"));
  EXPECT_FALSE(validator::isKnownGlStateName("GL_SAMPLER_BINDING[unit 8]"));
}

TEST_F(ValidatorGlState, CensusCountsLiveObjectsByKind) {
  // The fixture's own objects are already in this count, so only the difference to a later census
  // is judged.
  const validator::GlObjectCensus before = validator::GlObjectCensus::take();
  GLuint buffers[3] = {0, 0, 0};
  glGenBuffers(3, buffers);
  // glGenBuffers only reserves names; the first bind makes each one an object that can be counted.
  for (GLuint buffer : buffers) glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  GLuint vertexArray = 0;
  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  glBindVertexArray(0);
  // Unlike the buffers, a program is an object as soon as it is created, so it needs no bind.
  const GLuint program = glCreateProgram();
  GLuint unbound = 0;
  glGenBuffers(1, &unbound);  // a reserved name, not yet an object
  const validator::GlObjectCensus after = validator::GlObjectCensus::take();

  EXPECT_EQ(before.describeIncreaseTo(after), "program 1, buffer 3, vertex array 1");
  // 1 program, 3 buffers and 1 vertex array make 5; the reserved name adds nothing.
  EXPECT_EQ(before.increaseTo(after), 5);
  glDeleteBuffers(3, buffers);
  glDeleteBuffers(1, &unbound);
  glDeleteVertexArrays(1, &vertexArray);
  // The program was never made current, so it is freed at once; one in use would only be marked
  // for deletion and could still be counted.
  glDeleteProgram(program);
  EXPECT_EQ(before.increaseTo(validator::GlObjectCensus::take()), 0);
}

}  // namespace
