// Each deliberately broken plug-in is caught by the validator test that
// watches for its fault, with a message that names it; the healthy control
// passes every level.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "ValidationRun.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "platform/ResidentMemory.h"
#include "testgl/TestGl.h"
#include "validator/ReportText.h"
#include "validator/SanitizerBuild.h"
#include "validator/TestRegistry.h"
#include "validator/Validation.h"

namespace {

validator::ValidatorSettings quickSettings(const std::string& plugin) {
  validator::ValidatorSettings settings;
  settings.pluginPath = testgl::pluginVariantPath(plugin);
  settings.seed = 20240611;
  settings.quick = true;
  return settings;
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
  const validator::ValidationReport report = testvalidation::runValidation(settings);

  ASSERT_EQ(report.results.size(), 1u);
  // A finding or a hostile-host check fails without failing the run: its own status says.
  EXPECT_EQ(report.results[0].outcome.status(), validator::TestStatus::Failed);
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
                   {"plugMain(17, process OpenGL) frame 1 and 4 later calls left GL state changed in scenario "
                    "'default'",
                    "GL_BLEND is GL_TRUE, expected GL_FALSE; ", "GL_BLEND_SRC_RGB is GL_SRC_ALPHA, expected GL_ONE",
                    "Restore GL_BLEND to GL_FALSE, ",
                    " before returning from code 17. Only for a change the plug-in "
                    "documents as its design: --allow-gl-change default:GL_BLEND "}},
        BrokenCase{"BrokenCrashesOnNullRecord",
                   "lifecycle.null-records",
                   0,
                   {"crashed with SIGSEGV|runtime error: member access within null pointer",
                    "during: plugMain(17, process OpenGL) with a process record whose 1 "
                    "input texture record pointer(s) are null"}},
        // The value changes across the plug-in's own frame: not blamed on other instances.
        BrokenCase{"BrokenAllocatesInFrame",
                   "parameters.instance-independence",
                   0,
                   {"parameter 0 of the first instance: set and read back ",
                    " after its own frame, plugMain(17, process OpenGL): the plug-in's own frame rewrote the value"}},
        BrokenCase{"BrokenAllocatesInFrame",
                   "stress.frame-allocations",
                   0,
                   {"the plug-in's own code allocated on the heap 40 times in 40 frames",
                    "the first came from BrokenAllocatesInFrame.so+0x"}},
        BrokenCase{"BrokenIgnoresInput",
                   "gl.picture",
                   0,
                   {"the output does not depend on the input: an effect drew the same picture at its defaults "
                    "from two different input pictures"}},
        BrokenCase{"BrokenShaderDoesNotBuild",
                   "lifecycle.host-order",
                   0,
                   {"plugMain(18, instantiate with GL) answers FF_FAIL: no instance",
                    "ShaderDoesNotBuild: the fragment shader does not build:", "error: syntax error"}},
        // Frames that leak while an event is held: named by the code that made them.
        BrokenCase{"BrokenLeaksTextureInFrames",
                   "gl.object-leaks",
                   0,
                   {"GL objects made in plugMain(17, process OpenGL) and never freed: texture 40 over 40 frames with "
                    "random values and events fired, and texture 40 still live after plugMain(19, deinstantiate)"}},
        BrokenCase{"BrokenIgnoresValues",
                   "parameters.values",
                   0,
                   {"parameter 0 (standard) reads back 0.5 (0x3F000000) for each of the ",
                    " values set, from 0 (0x00000000) to 1 (0x3F800000): it ignores every value set"}},
        BrokenCase{"BrokenOptionOffElements",
                   "parameters.events",
                   0,
                   {"after the plug-in changed it itself (a value event after frame ",
                    "parameter 2 (an option) is 13 (0x41500000), none of its elements' values"}},
        BrokenCase{"BrokenElementValueNotKept",
                   "parameters.options",
                   0,
                   {"parameter 2 (an option)'s element 5 reads back 16 (0x41800000) through plugMain(36) after "
                    "plugMain(37, set element value) set it to 16.25 (0x41820000)"}},
        BrokenCase{"BrokenDisplayNameOverrun",
                   "identity.display-names",
                   0,
                   {"the display name of parameter 0 is written past the 3 characters maxToWrite allows (the host's "
                    "buffer of 4 bytes holds its terminator)"}},
        BrokenCase{"BrokenTextDefaultChanges",
                   "lifecycle.queries-before-initialise",
                   0,
                   {"plugMain(6, get parameter default) for parameter 0 answers the text \"Hello\" before "
                    "plugMain(34, initialise), then the text \"Hello again\" after it"}},
        BrokenCase{"BrokenLongNumberDisplay",
                   "parameters.values",
                   0,
                   {"the display text of parameter 3 (red) after setting range minimum 0 (0x00000000) is 36 "
                    "characters, more than the 15 a host reads"}},
        // A finding: FFGL gives separators no meaning on a parameter without elements.
        BrokenCase{"BrokenSeparatorsOnSlider",
                   "parameters.separators",
                   0,
                   {"parameter 3 (red) has 2 element separators (plugMain(47)) but no elements to separate"}},
        BrokenCase{"BrokenHangsOnLargeValues",
                   "hostile.parameter-values",
                   3,
                   {"made no progress for ", " s and was killed at its time limit of 3 s (a hang)",
                    "during: plugMain(17, process OpenGL), with every parameter at 1e30"}}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
      std::string name = std::string(info.param.plugin) + "_" + info.param.test;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// Resident memory is judged only where it says something about the plug-in
// (not under a sanitizer or valgrind, whose own memory grows, nor under wine).
TEST(BrokenPlugin, MemoryThatGrowsEveryFrameFailsTheLongRun) {
  if (validator::builtWithAddressSanitizer || validator::runningUnderValgrind() || platform::runningUnderWine())
    GTEST_SKIP() << "resident memory is not judged in this build";
  validator::ValidatorSettings settings = quickSettings("BrokenGrowsEveryFrame");
  settings.onlyTests = {"stress.long-run"};
  const validator::ValidationReport report = testvalidation::runValidation(settings);
  ASSERT_EQ(report.results.size(), 1u);
  EXPECT_EQ(report.results[0].outcome.status(), validator::TestStatus::Failed);
  const std::string text = allText(report.results[0], settings);
  EXPECT_NE(text.find("resident memory grew steadily: steady growth of "), std::string::npos) << text;
  EXPECT_NE(text.find(" bytes a frame ("), std::string::npos) << text;
  EXPECT_NE(text.find("rising in 7 of 7 segments); more than 1024 KiB over the run is a leak"), std::string::npos)
      << text;
}

// Memory that takes one step and stays, or swings between samples, is no
// per-frame leak: the run passes and its note says which it saw.
TEST(BrokenPlugin, MemoryThatStepsOnceOrSwingsPassesTheLongRunAndSaysWhich) {
  if (validator::builtWithAddressSanitizer || validator::runningUnderValgrind() || platform::runningUnderWine())
    GTEST_SKIP() << "resident memory is not judged in this build";
  for (const auto& [plugin, said] : {std::pair{"StepsMemoryOnce", "37 samples: one step of 1,0"},
                                     std::pair{"SwingsMemory", "37 samples: no steady trend: swings of up to 4"}}) {
    SCOPED_TRACE(plugin);
    validator::ValidatorSettings settings = quickSettings(plugin);
    settings.onlyTests = {"stress.long-run"};
    const validator::ValidationReport report = testvalidation::runValidation(settings);
    ASSERT_EQ(report.results.size(), 1u);
    EXPECT_TRUE(report.results[0].outcome.passed()) << allText(report.results[0], settings);
    std::string notes;
    for (const std::string& note : report.results[0].outcome.notes) notes += note + "\n";
    EXPECT_NE(notes.find(said), std::string::npos) << notes;
  }
}

// Frames whose cost follows the values set: the picture check measures a
// frame of each set of values it will send and runs the sets that fit, not
// as many as a frame at the defaults (which costs nothing) would allow.
TEST(BrokenPlugin, PictureWorkloadIsSizedFromTheValuesItSends) {
  validator::ValidatorSettings settings = quickSettings("SlowAtHighValues");
  settings.quick = false;
  settings.heavyTestBudgetSeconds = 3;
  settings.onlyTests = {"gl.picture"};
  const validator::ValidationReport report = testvalidation::runValidation(settings);
  ASSERT_EQ(report.results.size(), 1u);
  EXPECT_TRUE(report.results[0].outcome.passed()) << allText(report.results[0], settings);
  std::string notes;
  for (const std::string& note : report.results[0].outcome.notes) notes += note + "\n";
  EXPECT_NE(notes.find(" of 12 sets of values in the 3 s budget, sized from a frame of each set measured (the "
                       "heaviest takes 0."),
            std::string::npos)
      << notes;
}

TEST(BrokenPlugin, OneStateLeftChangedIsOneFaultAdviceBeforeAllowance) {
  validator::ValidatorSettings settings = quickSettings("BrokenLeavesBlending");
  settings.onlyTests = {"gl.state.default"};
  const validator::ValidationReport report = testvalidation::runValidation(settings);
  ASSERT_EQ(report.results.size(), 1u);
  const std::vector<std::string> failures = report.results[0].outcome.failures.texts();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_LT(failures[0].find("Restore GL_BLEND to GL_FALSE"), failures[0].find("--allow-gl-change")) << failures[0];
  EXPECT_EQ(failures[0].find("other instances"), std::string::npos);
}

// When the run's probe found no instance, the first test that asks for one
// shows it and the later ones are not run; the tests that need none run.
TEST(BrokenPlugin, NoInstanceIsShownByOneTestAndTheOthersAreNotRun) {
  validator::ValidatorSettings settings = quickSettings("BrokenShaderDoesNotBuild");
  settings.instanceFailure = "plugMain(18, instantiate with GL) answers FF_FAIL for a 640x360 viewport";
  settings.onlyTests = {"identity.info-record", "lifecycle.host-order", "lifecycle.odd-viewports", "gl.state.default",
                        "identity.parameters"};
  const validator::ValidationReport report = testvalidation::runValidation(settings);
  ASSERT_EQ(report.results.size(), 5u);
  std::vector<validator::TestStatus> statuses;
  for (const validator::TestResult& result : report.results) statuses.push_back(result.outcome.status());
  using validator::TestStatus;
  EXPECT_EQ(statuses, (std::vector<TestStatus>{TestStatus::Passed, TestStatus::Failed, TestStatus::Skipped,
                                               TestStatus::Skipped, TestStatus::Passed}));
  EXPECT_EQ(report.results[1].outcome.problems().front(),
            "the plug-in does not instantiate (the run's first instance: " + settings.instanceFailure +
                "): the later tests that need an instance are not run");
  EXPECT_EQ(report.results[2].outcome.skippedBecause(),
            "not run: it needs an instance, and the plug-in does not instantiate (lifecycle.host-order shows it)");
  EXPECT_EQ(report.notRunForSharedCause(), 2);
  EXPECT_EQ(report.sharedCauseShownBy, "lifecycle.host-order");
  EXPECT_EQ(validator::exitStatusOf(report), 1);

  // A plug-in that gives an instance after all: the first test passes, and nothing is held back.
  settings.pluginPath = testgl::pluginVariantPath("HealthySource");
  const validator::ValidationReport healthy = testvalidation::runValidation(settings);
  EXPECT_TRUE(healthy.allPassed());
  EXPECT_EQ(healthy.notRunForSharedCause(), 0);
  EXPECT_TRUE(healthy.sharedCause.empty());
}

TEST(BrokenPlugin, InstanceIndependenceFailsNothingOnAHealthyPlugin) {
  validator::ValidatorSettings settings = quickSettings("HealthySource");
  settings.onlyTests = {"parameters.instance-independence"};
  EXPECT_TRUE(testvalidation::runValidation(settings).allPassed());
}

TEST(BrokenPlugin, OnlyItsOwnFaultFails) {
  // The buffer leak is not a state change, and leaving blending on leaks nothing.
  validator::ValidatorSettings leaks = quickSettings("BrokenLeaksBuffer");
  leaks.onlyTests = {"gl.state.default", "gl.picture"};
  EXPECT_TRUE(testvalidation::runValidation(leaks).allPassed());
  validator::ValidatorSettings blending = quickSettings("BrokenLeavesBlending");
  blending.onlyTests = {"gl.object-leaks", "lifecycle.null-records"};
  EXPECT_TRUE(testvalidation::runValidation(blending).allPassed());
}

// Plug-ins that answer as those built on the public SDK do pass every level;
// what they do on hostile calls and state is a finding of its own class,
// which fails the run only in strict mode.
struct SdkStyleCase {
  const char* plugin;
  std::vector<const char*> hostileFindings;  // the hostile-host tests that find something
};

void PrintTo(const SdkStyleCase& sdk, std::ostream* out) { *out << sdk.plugin; }

class SdkStylePlugin : public ::testing::TestWithParam<SdkStyleCase> {};

// One run judged in both modes: strict mode changes only which failed tests
// fail the run, not what runs (that a run takes the mode from its settings
// is Validation.SkipsAndHostileHostFindingsAreCountedApartAndFailOnlyWhenStrict).
TEST_P(SdkStylePlugin, PassesEveryLevelWithItsFindingsApart) {
  const SdkStyleCase& sdk = GetParam();
  const validator::ValidatorSettings settings = quickSettings(sdk.plugin);
  const validator::ValidationReport report = testvalidation::runValidation(settings);
  EXPECT_EQ(report.results.size(), validator::allTests().size());
  std::vector<std::string> findings;
  for (const validator::TestResult& result : report.results) {
    if (result.outcome.status() != validator::TestStatus::Failed) continue;
    EXPECT_TRUE(result.isHostileHost()) << allText(result, settings);
    findings.push_back(result.test->name);
  }
  EXPECT_EQ(findings, std::vector<std::string>(sdk.hostileFindings.begin(), sdk.hostileFindings.end()));
  for (const bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "not strict");
    validator::ValidationReport judged = report;
    judged.strict = strict;
    EXPECT_EQ(judged.failed(), strict ? static_cast<int>(sdk.hostileFindings.size()) : 0);
    EXPECT_EQ(validator::exitStatusOf(judged), strict ? 1 : 0);
  }
  // The hostile-host results come after every contract result.
  bool hostileSeen = false;
  for (const validator::TestResult& result : report.results) {
    EXPECT_FALSE(hostileSeen && !result.isHostileHost()) << result.test->name;
    hostileSeen = hostileSeen || result.isHostileHost();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SdkStylePlugin,
    ::testing::Values(SdkStyleCase{"SdkStyleSource", {"hostile.null-records", "gl.state.blend-and-depth-on"}},
                      SdkStyleCase{"SdkStyleEffect", {"hostile.null-records"}},
                      // Draws nothing until its event fires, as a transition does: coverage, not gl.picture.
                      SdkStyleCase{"SdkStyleTransition", {"hostile.null-records", "gl.picture-coverage"}},
                      SdkStyleCase{"SdkStyleMixer", {"hostile.null-records"}},
                      // Draws nothing by design.
                      SdkStyleCase{"SdkStyleEvents",
                                   {"hostile.null-records", "hostile.parameter-values", "hostile.bad-indices",
                                    "gl.picture-coverage"}},
                      // Maps a slider one ULP off, allocates in every frame.
                      SdkStyleCase{"SdkStyleParticles",
                                   {"hostile.null-records", "parameters.read-back-mapping", "hostile.parameter-values",
                                    "hostile.bad-indices", "stress.frame-allocations"}}),
    [](const ::testing::TestParamInfo<SdkStyleCase>& info) { return std::string(info.param.plugin); });

TEST(HealthySource, PassesEveryLevel) {
  validator::ValidatorSettings settings = quickSettings("HealthySource");
  const validator::ValidationReport report = testvalidation::runValidation(settings);
  EXPECT_EQ(report.results.size(), validator::allTests().size());
  for (const validator::TestResult& result : report.results)
    EXPECT_TRUE(result.outcome.passed()) << allText(result, settings);
  EXPECT_EQ(report.figures.get(validator::Figure::ObjectsLeaked), 0);
  EXPECT_EQ(report.figures.get(validator::Figure::GlStateChanges), 0);
  EXPECT_EQ(report.figures.get(validator::Figure::PluginFrameAllocations), 0);
}

}  // namespace
