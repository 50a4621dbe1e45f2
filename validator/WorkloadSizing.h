// The heavy tests' counts (cycles, frames, rounds) sized to what the plug-in
// costs: one unit of work is measured first, and as many as fit the level's
// time budget run, at most the full count; below a floor the test is skipped
// as too slow for its budget rather than failed.
#pragma once

#include <functional>
#include <string>

#include "validator/TestContext.h"

namespace validator {

struct WorkloadCount {
  const char* units;  // "cycles", "frames", "rounds"
  int full;           // what the workload asks for when the plug-in is fast enough
  int floor;          // fewer than this says nothing: the test is skipped
};

// Runs `unit` once to warm up and twice timed, then returns how many of the
// counted items fit the budget, one item costing `unitsPerItem` units (a
// round of 16 instances: 32 frames). Notes how the count was sized ("1,000
// cycles" or "118 cycles in the 60 s budget (a cycle takes 0.51 s ...)");
// skips the test when fewer than the floor fit.
int sizeToBudget(TestContext& context, const WorkloadCount& count, const std::function<void()>& unit,
                 double unitsPerItem = 1.0);

// "set of values" for "sets of values", "cycle" for "cycles".
std::string singularOf(const std::string& units);

// "1,000".
std::string withThousands(long long value);

}  // namespace validator
