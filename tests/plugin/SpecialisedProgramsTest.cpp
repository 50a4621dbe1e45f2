// The programs specialised to the settings in use, seen on the plug-in
// object: built once the settings stay, drawn with when ready, not built while
// a slider sweeps, a few kept (least recently used out), every one in the
// instance's objects while it lives, and all deleted by ReleaseGl.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "plugin/ParameterTable.h"
#include "plugin/ProgramCache.h"
#include "plugin/ShapeKinds.h"
#include "plugin/TessaloquinV4.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

using namespace plugin::parameter;

class SpecialisedPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    testgl::context();
    target = testsupport::valueOf(host::RenderTarget::create(32, 18, host::PixelFormat::Rgba8));
    ASSERT_TRUE(target);
    plugin = std::make_unique<plugin::TessaloquinV4>();
    const FFViewportRecord viewport{0, 0, 32, 18};
    ASSERT_EQ(plugin->SetupGl(&viewport), FF_SUCCESS);
    ASSERT_NE(plugin->specialisedPrograms(), nullptr);
  }
  void TearDown() override {
    if (plugin) plugin->ReleaseGl();
  }

  const plugin::ProgramCache& cache() const { return *plugin->specialisedPrograms(); }
  int stableFrames() const { return cache().policyInUse().stableFrames; }

  // Draws `frames` frames and gathers the programs they drew with.
  void draw(int frames) {
    const FFProcessRecord frame{0, nullptr, target->framebuffer()};
    for (int i = 0; i < frames; ++i) {
      target->bind();
      ASSERT_EQ(plugin->RenderFrame(&frame), FF_SUCCESS);
      drawnWith.insert(plugin->lastProgramName());
      ASSERT_TRUE(plugin->OwnGlObjects().allOwn()) << "frame " << i;
    }
  }

  std::unique_ptr<host::RenderTarget> target;
  std::unique_ptr<plugin::TessaloquinV4> plugin;
  std::set<GLuint> drawnWith;
};

TEST_F(SpecialisedPrograms, SettingsThatStayAreDrawnWithTheirOwnProgramOnceItIsReady) {
  draw(stableFrames());
  EXPECT_EQ(drawnWith, std::set<GLuint>{plugin->programName()}) << "the general program draws while it waits";
  EXPECT_EQ(cache().buildsStarted(), 0);
  // The build starts, and is drawn with as soon as the driver has it (within
  // a few frames on a driver that compiles in parallel; at once without).
  int frames = 0;
  while (plugin->lastProgramName() == plugin->programName() && frames < 600) {
    draw(1);
    ++frames;
  }
  EXPECT_NE(plugin->lastProgramName(), plugin->programName());
  EXPECT_TRUE(glIsProgram(plugin->lastProgramName()));
  EXPECT_EQ(cache().buildsStarted(), 1);
  EXPECT_EQ(cache().programsKept(), 1);
  // A setting that selects code moves: the general program at once, no build.
  const GLuint specialised = plugin->lastProgramName();
  plugin->SetParameterValue(FillMode, 1.0f);
  draw(1);
  EXPECT_EQ(plugin->lastProgramName(), plugin->programName());
  // A value that selects no code (the size) keeps the program.
  plugin->SetParameterValue(FillMode, 0.0f);
  plugin->SetParameterValue(BaseSize, 0.9f);
  draw(1);
  EXPECT_EQ(plugin->lastProgramName(), specialised);
  EXPECT_EQ(cache().buildsStarted(), 1);
}

TEST_F(SpecialisedPrograms, ASweepAcrossShapeTypeBuildsNothingUntilItStops) {
  // A slider moved over Shape Type in two seconds at 60 frames a second: a
  // new kind every 12 frames, each stays less than stableFrames.
  ASSERT_GT(stableFrames(), 12);
  for (int frame = 0; frame < 120; ++frame) {
    plugin->SetParameterValue(ShapeMode, static_cast<float>(frame) / 120.0f);
    draw(1);
  }
  EXPECT_EQ(cache().buildsStarted(), 0);
  EXPECT_EQ(drawnWith, std::set<GLuint>{plugin->programName()});
  // Palette and Fill too.
  for (int frame = 0; frame < 300; ++frame) {
    plugin->SetParameterValue(PaletteMode, static_cast<float>(frame % 30) / 30.0f);
    plugin->SetParameterValue(FillMode, (frame / 7) % 2 == 0 ? 0.0f : 1.0f);
    draw(1);
  }
  EXPECT_EQ(cache().buildsStarted(), 0);
  // Where it stops, one build.
  draw(stableFrames() + 2);
  EXPECT_EQ(cache().buildsStarted(), 1);
}

TEST_F(SpecialisedPrograms, AFewAreKeptTheLeastRecentlyUsedDeletedAndAllDeletedOnRelease) {
  std::vector<GLuint> made;
  // One kind after another, each held until its program draws.
  const int kinds = plugin::ProgramCache::capacity + 2;
  for (int kind = 0; kind < kinds; ++kind) {
    plugin->SetParameterValue(ShapeMode, plugin::shapekind::sliderValue(kind));
    int frames = 0;
    do {
      draw(1);
    } while (plugin->lastProgramName() == plugin->programName() && ++frames < 600);
    ASSERT_NE(plugin->lastProgramName(), plugin->programName()) << "kind " << kind;
    made.push_back(plugin->lastProgramName());
    EXPECT_LE(cache().programsKept(), plugin::ProgramCache::capacity);
  }
  EXPECT_EQ(cache().programsKept(), plugin::ProgramCache::capacity);
  EXPECT_EQ(cache().buildsStarted(), kinds);
  // The first two went (least recently used); the last ones are live.
  for (int kind = 0; kind < kinds; ++kind)
    EXPECT_EQ(glIsProgram(made[kind]) == GL_TRUE, kind >= kinds - plugin::ProgramCache::capacity) << "kind " << kind;
  // A kept one comes back at once, without a build.
  plugin->SetParameterValue(ShapeMode, plugin::shapekind::sliderValue(kinds - 2));
  draw(1);
  EXPECT_EQ(plugin->lastProgramName(), made[kinds - 2]);
  EXPECT_EQ(cache().buildsStarted(), kinds);

  plugin->ReleaseGl();
  for (const GLuint program : made) EXPECT_FALSE(glIsProgram(program));
  plugin.reset();
}

TEST_F(SpecialisedPrograms, TheInstancesObjectsHoldThem) {
  int frames = 0;
  do {
    draw(1);
  } while (plugin->lastProgramName() == plugin->programName() && ++frames < 600);
  const GLuint specialised = plugin->lastProgramName();
  ASSERT_NE(specialised, plugin->programName());
  ASSERT_TRUE(plugin->OwnGlObjects().allOwn());
  // Gone behind the instance's back (as in a context made anew): the check sees it.
  glDeleteProgram(specialised);
  EXPECT_FALSE(plugin->OwnGlObjects().allOwn());
  // Released here, not by TearDown: deleting the name that is gone already
  // raises GL_INVALID_VALUE, which must not stay for the tests after this one.
  plugin->ReleaseGl();
  plugin.reset();
  while (glGetError() != GL_NO_ERROR) {
  }
}

}  // namespace
