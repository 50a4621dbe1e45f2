/*
 * Times a heavy test's unit of work and turns the time budget into a number of items. sizeToBudget
 * either returns that number after noting it, or leaves the test body through the context's skip,
 * which throws. The two text helpers word its messages.
 */
#include "WorkloadSizing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace validator {

namespace {

constexpr int measuredUnits = 2;

}  // namespace

std::string singularOf(const std::string& units) {
  // The plural is the first word's: "sets of values", "cycles".
  const size_t wordEnd = std::min(units.find(' '), units.size());
  // In "sets of values" wordEnd is 4 and the s at 3 is dropped; a first word that is empty or
  // lacks a final s leaves the text unchanged.
  if (wordEnd == 0 || units[wordEnd - 1] != 's') return units;
  return units.substr(0, wordEnd - 1) + units.substr(wordEnd);
}

std::string withThousands(long long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // Works from the right, so a comma put in never shifts the places still to come: 1234567 gets
  // one at 4, then at 1.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return (value < 0 ? "-" : "") + digits;
}

int sizeToBudget(TestContext& context, const WorkloadCount& count, const std::function<void()>& unit,
                 double unitsPerItem) {
  const double budget = context.settings().budgetSeconds();
  context.step(std::string("measuring the cost of one of the ") + count.units);
  unit();  // first use: shaders built, caches filled
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < measuredUnits; ++i) unit();
  // With 32 units per item and 0.5 s for both timed runs, an item costs 32 * 0.5 / 2 = 8 s, and 7
  // fit in 60 s.
  const double each =
      unitsPerItem * std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / measuredUnits;
  // A clock too coarse to see the unit gives 0, which must not be divided by; the full count then
  // runs.
  const double fitting = each > 0 ? std::floor(budget / each) : static_cast<double>(count.full);
  // Clamped while still a double, because a very cheap unit can give a quotient beyond int's
  // range.
  const int total = static_cast<int>(std::clamp(fitting, 0.0, static_cast<double>(count.full)));
  char cost[96];
  std::snprintf(cost, sizeof cost, "%.3g s", each);
  const std::string unitName(count.units);
  const std::string singular = singularOf(unitName);
  char budgetText[32];
  std::snprintf(budgetText, sizeof budgetText, "%g s", budget);
  if (total < count.floor)
    context.skipAsTooSlow("too slow for its budget: one of the " + unitName + " takes " + cost + ", so " +
                          std::to_string(total) + " fit in the " + budgetText + " budget, fewer than the " +
                          std::to_string(count.floor) + " the test needs");
  if (total >= count.full)
    context.note("workload: " + withThousands(count.full) + " " + unitName);
  else
    context.note("workload: " + withThousands(total) + " " + unitName + " in the " + budgetText + " budget (a " +
                 singular + " takes " + cost + "; " + withThousands(count.full) + " without it)");
  return total;
}

}  // namespace validator
