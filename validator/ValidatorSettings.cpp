/*
 * Supplies the two sets of counts a run chooses between by its quick flag; quick lowers every
 * number but interleavedInstances.
 */
#include "validator/ValidatorSettings.h"

namespace validator {

Workload Workload::full() {
  Workload workload{};
  workload.leakCycles = 1000;
  workload.longRunFrames = 100000;
  workload.longRunSampleEvery = 1000;
  workload.interleavedInstances = 16;
  workload.interleavedRounds = 48;
  workload.allocationFrames = 300;
  workload.randomValuesPerParameter = 32;
  workload.pictureParameterSets = 12;
  workload.heavyTestBudgetSeconds = 60;
  return workload;
}

Workload Workload::quick() {
  Workload workload{};
  workload.leakCycles = 40;
  workload.longRunFrames = 2000;
  // Lowered along with the frames: 2000 / 100 leaves 20 intervals, where the full workload's 1000
  // would leave only 2.
  workload.longRunSampleEvery = 100;
  workload.interleavedInstances = 16;
  workload.interleavedRounds = 6;
  workload.allocationFrames = 40;
  workload.randomValuesPerParameter = 4;
  workload.pictureParameterSets = 3;
  workload.heavyTestBudgetSeconds = 20;
  return workload;
}

}  // namespace validator
