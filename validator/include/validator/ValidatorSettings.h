// What one validation run is asked to do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/GlContext.h"
#include "validator/AllowedGlChanges.h"

namespace validator {

constexpr int lowestLevel = 1;
constexpr int highestLevel = 5;

// How much work the heavy tests do. The quick workload keeps every test and
// every check but draws and churns far less, for slow runs such as valgrind's.
struct Workload {
  int leakCycles;
  int longRunFrames;
  int longRunSampleEvery;
  int interleavedInstances;
  int interleavedRounds;
  int allocationFrames;
  int randomValuesPerParameter;
  int pictureParameterSets;
  // Time each heavy test may spend on its cycles or frames (see WorkloadSizing.h).
  double heavyTestBudgetSeconds;

  static Workload full();
  static Workload quick();
};

// What a test does at its first instantiation (code 18) when the run found
// that the plug-in does not instantiate: ends there as not run, skipped with
// `notRunReason`; or, in the one test that shows the failure, goes on and
// says what became of it (the fact instanceGateReached: "reached", then
// "gave one" or "gave none").
struct InstanceGate {
  std::string notRunReason;
  bool sayWhenReached = false;
};

struct ValidatorSettings {
  // The tool as it was started (an absolute path), the first word of the
  // command that reproduces a failed test.
  std::string toolPath = "tessaloquin";
  std::string pluginPath;
  int level = highestLevel;
  uint64_t seed = 0;
  int repeat = 1;
  bool quick = false;
  // Replaces every test's own time limit when set.
  std::optional<double> timeLimitSeconds;
  // Replaces the workload's time budget of each heavy test when set.
  std::optional<double> heavyTestBudgetSeconds;
  host::GlBackend backend = host::GlBackend::Automatic;
  AllowedGlChanges allowedGlChanges;
  // The allowances as the command line gave them, for the command that reproduces a run.
  std::vector<std::string> allowanceFilesGiven;
  std::vector<std::string> allowanceEntriesGiven;
  // Hostile-host findings fail the run too.
  bool strict = false;
  // Runs only the tests named here when not empty.
  std::vector<std::string> onlyTests;
  // What the run's probe found when the plug-in gives no instance (how it
  // failed): the tests that need one are then not run, after the first.
  std::string instanceFailure;
  // Set by the launcher for each test process from its TestRequest.
  InstanceGate instanceGate;

  Workload workload() const { return quick ? Workload::quick() : Workload::full(); }
  double budgetSeconds() const { return heavyTestBudgetSeconds.value_or(workload().heavyTestBudgetSeconds); }
};

}  // namespace validator
