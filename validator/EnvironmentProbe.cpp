// The run's first child: what the report's header says about the machine and
// the plug-in, read where the tests run (the tool itself never makes a GL
// context nor loads the plug-in, so that every test process starts cold).
#include <GL/glew.h>

#include <cstring>
#include <string>

#include "FunctionCodes.h"
#include "HostCalls.h"
#include "validator/EnvironmentProbe.h"
#include "validator/FileDigest.h"
#include "validator/TestContext.h"
#include "validator/TestRegistry.h"

namespace validator {

namespace {

// glGetString() answers null on an error, for instance without a current context, and a
// std::string must not be built from null.
std::string glText(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
}

// A name that fills its field has no terminating zero, so the length is bounded by the field's
// size.
std::string fixedText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Shared by probe(), which announces this step, and probeEnvironment(), which compares the last
// step with it. Were the two texts to differ, a crash in the first instantiation would no longer
// be recognised.
std::string instantiationStep() { return describeCall(FF_INSTANTIATE_GL) + ", the run's first instance"; }

// Each step is announced before its call, so that a child that dies has named what it was doing.
void probe(TestContext& context) {
  // The plug-in first: its identity needs no GL context.
  const host::PluginLibrary& library = context.plugin().library();
  context.step(describeCall(FF_GET_INFO));
  // A plug-in without an info record just leaves these facts out; the probe goes on.
  if (const FFPluginInfoRecord* info = library.info()) {
    context.fact("pluginName", fixedText(info->name, sizeof info->name));
    context.fact("pluginId", fixedText(info->uniqueId, sizeof info->uniqueId));
    context.fact("pluginApiVersion",
                 std::to_string(info->apiMajorVersion) + "." + std::to_string(info->apiMinorVersion));
    context.fact("pluginType", std::to_string(info->pluginType));
  }
  context.step(describeCall(FF_GET_EXTENDED_INFO));
  if (const FFExtendedInfoRecord* extended = library.extendedInfo())
    context.fact("pluginVersion",
                 std::to_string(extended->pluginMajorVersion) + "." + std::to_string(extended->pluginMinorVersion));
  // The three GL strings below can be read only once a context is current.
  context.ensureGl();
  context.fact("glVendor", glText(GL_VENDOR));
  context.fact("glRenderer", glText(GL_RENDERER));
  context.fact("glVersion", glText(GL_VERSION));
  // One instance, as a host makes its first: when there is none, every test
  // that needs one would fail for that same reason.
  PluginSession& plugin = context.plugin();
  context.step(describeCall(FF_INITIALISE_V2));
  // The library is initialised before its first instance is asked for; the answer is not looked at
  // here.
  plugin.library().call(FF_INITIALISE_V2, 0);
  const auto frame = context.makeFrame(640, 360);
  context.step(instantiationStep());
  void* instance = plugin.instantiate(viewportOf(*frame));
  // Recorded as a fact instead of a test failure, so the probe still finishes normally. There is
  // no instance to release on this path.
  if (instance == nullptr) {
    context.fact("instanceFailure", describeCall(FF_INSTANTIATE_GL) + " answers FF_FAIL for a 640x360 viewport");
    return;
  }
  context.step(describeCall(FF_DEINSTANTIATE_GL));
  plugin.deinstantiate(instance);
}

}  // namespace

// The test is built on the first call and lives until the process ends, so the pointer that
// probeEnvironment() hands to the launcher stays valid.
const TestCase& environmentProbe() {
  static const TestCase test{.name = "environment.probe",
                             .level = 0,
                             .summary = "the GL driver and the plug-in's identity, for the report",
                             .rule = nullptr,
                             .timeLimitSeconds = 60,
                             .body = probe};
  return test;
}

}  // namespace validator

namespace validator {

// An unknown key gives an empty string, so a missing fact and an empty one look the same to the
// caller.
std::string RunEnvironment::fact(const std::string& key) const {
  const auto found = facts.find(key);
  return found == facts.end() ? std::string() : found->second;
}

// Runs the probe in a child through the launcher and sorts its outcome into facts, a load failure,
// an instance failure and a general problem text. Only the file's size and digest are worked out
// in this process.
RunEnvironment probeEnvironment(const ValidatorSettings& settings, TestLauncher& launcher) {
  RunEnvironment environment;
  const TestCase& test = environmentProbe();
  // A time limit in the settings takes the place of the probe's own 60 seconds.
  const TestOutcome outcome =
      launcher.launch(TestRequest{.test = &test,
                                  .seed = settings.seed,
                                  .timeLimitSeconds = settings.timeLimitSeconds.value_or(test.timeLimitSeconds),
                                  .whileRunning = nullptr});
  if (!outcome.stopsRun.empty()) environment.loadFailure = outcome;
  environment.facts = outcome.facts;
  environment.instanceFailure = environment.fact("instanceFailure");
  // The failure now has a field of its own, so it is taken out of the facts.
  environment.facts.erase("instanceFailure");
  // The child did not finish and its last announced step was the instantiation: the plug-in ended
  // it there, before any "instanceFailure" fact could be written.
  const bool endedInInstantiation = outcome.lastStep == instantiationStep() && outcome.ending != TestEnding::Finished;
  if (endedInInstantiation) environment.instanceFailure = outcome.problems().front();
  // A problem with the environment itself takes precedence. An end during instantiation is already
  // in `instanceFailure` and is not reported a second time.
  if (!outcome.environmentProblem.empty()) {
    environment.problem = outcome.environmentProblem;
  } else if (!outcome.passed() && !endedInInstantiation) {
    // Several problems are joined with "; ", so two of them read as "first; second".
    for (const std::string& problem : outcome.problems())
      environment.problem += (environment.problem.empty() ? "" : "; ") + problem;
  }
  if (const platform::Result<FileDigest> digest = digestFile(settings.pluginPath)) {
    environment.facts["pluginFileSize"] = std::to_string(digest->size);
    environment.facts["pluginSha256"] = digest->sha256;
  } else {
    // Added after whatever is already there, so an unreadable file does not hide what the child
    // reported.
    environment.problem += (environment.problem.empty() ? "" : "; ") + digest.message();
  }
  return environment;
}

}  // namespace validator
