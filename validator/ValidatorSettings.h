// What one validation run is asked to do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AllowedGlChanges.h"
#include "GlContext.h"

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

struct ValidatorSettings {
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

  Workload workload() const { return quick ? Workload::quick() : Workload::full(); }
  double budgetSeconds() const { return heavyTestBudgetSeconds.value_or(workload().heavyTestBudgetSeconds); }
};

}  // namespace validator
