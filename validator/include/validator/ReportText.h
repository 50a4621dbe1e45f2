// The run as a person reads it on a terminal.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "validator/Validation.h"
#include "validator/ValidatorSettings.h"

namespace validator {

// The plug-in, its file, the GL driver (from `facts`, see RunEnvironment),
// the run's settings and the GL changes allowed, with where each came from.
std::string formatHeader(const ValidatorSettings& settings, size_t testCount,
                         const std::map<std::string, std::string>& facts);
// The heading above the first hostile-host test's result.
std::string formatHostileHostHeading(const ValidatorSettings& settings);
// One line for a pass or a skip (with its reason); for a failure its problems,
// its seed, the command that reproduces it and the end of what the test
// process wrote.
std::string formatResult(const TestResult& result, const ValidatorSettings& settings);
// A failed test's problems as a reader wants them: how its process ended,
// then its failures folded (the first examples of each kind with their
// counts, "... and N more like this") and a long end shared with the line
// above written once.
std::vector<std::string> readableProblems(const TestOutcome& outcome);
// The command line that runs the one test again with every option that
// changes its outcome.
std::string reproduceCommand(const TestResult& result, const ValidatorSettings& settings);
// The allowed GL changes grouped by where they came from: "FILE: a, b".
std::vector<std::string> allowanceLines(const ValidatorSettings& settings);
std::string formatFigureTable(const ValidationReport& report);
// The verdict, the run's last line: PASSED (PASSED WITHOUT THE HEAVY CHECKS
// when every heavy test was skipped as too slow), FAILED or INCOMPLETE (exit
// status 0, 1, 3), "N passed, M failed, K skipped", then, when there are any,
// the tests a shared cause kept from running, the hostile-host findings, the
// heavy tests skipped as too slow and the tests the environment or a stop
// kept from running.
std::string formatSummary(const ValidationReport& report);

}  // namespace validator
