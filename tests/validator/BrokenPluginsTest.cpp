// Each deliberately broken plug-in is caught by the validator test that
// watches for its fault, with a message that names it; the healthy control
// passes every level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportText.h"
#include "TestGl.h"
#include "TestRegistry.h"
#include "Validation.h"

namespace {

validator::ValidatorSettings quickSettings(const std::string& plugin) {
  validator::ValidatorSettings settings;
  settings.pluginPath = testgl::pluginVariantPath(plugin);
  settings.seed = 20240611;
  settings.quick = true;
  return settings;
}

validator::ValidationReport run(const validator::ValidatorSettings& settings) {
  std::vector<const validator::TestCase*> tests;
  std::string error;
  EXPECT_TRUE(validator::selectTests(settings, tests, error)) << error;
  auto launcher = validator::makeTestLauncher(settings);
  return validator::runValidation(settings, tests, *launcher, nullptr);
}

// What a person sees, and all the test process wrote (a sanitizer's report may be long).
std::string allText(const validator::TestResult& result, const validator::ValidatorSettings& settings) {
  return validator::formatResult(result, settings) + result.outcome.output;
}

struct BrokenCase {
  const char* plugin;
  const char* test;
  double timeLimitSeconds;  // 0: the test's own
  std::vector<const char*> messageParts;
};

void PrintTo(const BrokenCase& broken, std::ostream* out) { *out << broken.plugin << " / " << broken.test; }

class BrokenPlugin : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPlugin, IsCaughtByItsTestWithAClearMessage) {
  const BrokenCase& broken = GetParam();
  validator::ValidatorSettings settings = quickSettings(broken.plugin);
  settings.onlyTests = {broken.test};
  if (broken.timeLimitSeconds > 0) settings.timeLimitSeconds = broken.timeLimitSeconds;
  const validator::ValidationReport report = run(settings);

  ASSERT_EQ(report.results.size(), 1u);
  EXPECT_FALSE(report.allPassed());
  const std::string text = allText(report.results[0], settings);
  // A part "A|B" is met by either: a sanitizer build reports some faults itself before they crash.
  for (const std::string part : broken.messageParts) {
    const size_t bar = part.find('|');
    const bool found = bar == std::string::npos ? text.find(part) != std::string::npos
                                                : text.find(part.substr(0, bar)) != std::string::npos ||
                                                      text.find(part.substr(bar + 1)) != std::string::npos;
    EXPECT_TRUE(found) << "no \"" << part << "\" in:\n" << text;
  }
  // Every failure carries its seed and the command that reproduces it.
  EXPECT_NE(text.find("seed 20240611; reproduce: tessaloquin validate " + settings.pluginPath + " --only " +
                      broken.test + " --seed 20240611 --quick"),
            std::string::npos)
      << text;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenPlugin,
    ::testing::Values(
        BrokenCase{"BrokenLeaksBuffer",
                   "gl.object-leaks",
                   0,
                   {"GL objects leaked over 40 instantiate/de-instantiate cycles: buffer 40"}},
        BrokenCase{"BrokenLeavesBlending",
                   "gl.state.default",
                   0,
                   {"plugMain(17, process OpenGL) frame 1 and 4 later calls changed GL_BLEND (GL_FALSE -> GL_TRUE)",
                    "changed GL_BLEND_SRC_RGB (GL_ONE -> GL_SRC_ALPHA)", "--allow-gl-change default:GL_BLEND"}},
        BrokenCase{"BrokenCrashesOnNullRecord",
                   "lifecycle.null-records",
                   0,
                   {"crashed with SIGSEGV|runtime error: member access within null pointer",
                    "during: plugMain(17, process OpenGL) with a process record whose 1 "
                    "input texture record pointer(s) are null"}},
        BrokenCase{"BrokenAllocatesInFrame",
                   "stress.frame-allocations",
                   0,
                   {"the plug-in's own code allocated on the heap 40 times in 40 frames",
                    "the first came from BrokenAllocatesInFrame.so+0x"}},
        BrokenCase{"BrokenHangsOnLargeValues",
                   "parameters.hostile-values",
                   3,
                   {"did not finish within its time limit of 3 s and was killed (a hang)",
                    "during: plugMain(17, process OpenGL), with every parameter at 1e30"}}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.plugin); });

TEST(BrokenPlugin, OnlyItsOwnFaultFails) {
  // The buffer leak is not a state change, and leaving blending on leaks nothing.
  validator::ValidatorSettings leaks = quickSettings("BrokenLeaksBuffer");
  leaks.onlyTests = {"gl.state.default", "gl.picture"};
  EXPECT_TRUE(run(leaks).allPassed());
  validator::ValidatorSettings blending = quickSettings("BrokenLeavesBlending");
  blending.onlyTests = {"gl.object-leaks", "lifecycle.null-records"};
  EXPECT_TRUE(run(blending).allPassed());
}

TEST(HealthySource, PassesEveryLevel) {
  validator::ValidatorSettings settings = quickSettings("HealthySource");
  const validator::ValidationReport report = run(settings);
  EXPECT_EQ(report.results.size(), validator::allTests().size());
  for (const validator::TestResult& result : report.results)
    EXPECT_TRUE(result.outcome.passed()) << allText(result, settings);
  EXPECT_EQ(report.figures.get(validator::Figure::ObjectsLeaked), 0);
  EXPECT_EQ(report.figures.get(validator::Figure::GlStateChanges), 0);
  EXPECT_EQ(report.figures.get(validator::Figure::PluginFrameAllocations), 0);
}

}  // namespace
