/*
 * Writes one test's name, seed and settings as lines of text and reads them back. Both directions
 * depend on the same order: the tag, nine fixed lines, then one allowance per line to the end.
 * Settings without a line here, such as repeat and strict, are not carried over. Bad input comes
 * back as a failed Result.
 */
#include "validator/ChildRequest.h"

#include <cstdio>
#include <sstream>
#include <utility>

namespace validator {

namespace {
// Compared whole before any field is read, so change it whenever the line order changes, or a
// mismatched reader would take one field for another.
constexpr const char* requestTag = "tessaloquin-validator-request 2";

// A line break inside the reason would push its remainder onto the next line, where decoding
// expects an allowance.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

std::string encodeChildRequest(const std::string& testName, uint64_t seed, const ValidatorSettings& settings) {
  // The budget as written by %.17g comes back as the same double; 0 for none.
  char budget[40];
  std::snprintf(budget, sizeof budget, "%.17g", settings.heavyTestBudgetSeconds.value_or(0.0));
  std::ostringstream text;
  text << requestTag << '\n'
       << testName << '\n'
       << seed << '\n'
       << settings.pluginPath << '\n'
       << settings.level << '\n'
       << (settings.quick ? 1 : 0) << '\n'
       << static_cast<int>(settings.backend) << '\n'
       << budget << '\n'
       << (settings.instanceGate.sayWhenReached ? 1 : 0) << '\n'
       << oneLine(settings.instanceGate.notRunReason) << '\n';
  // These come last because their number is not written: decoding simply reads on until the text
  // ends.
  for (const std::string& entry : settings.allowedGlChanges.entries()) text << entry << '\n';
  return text.str();
}

platform::Result<ChildRequest> decodeChildRequest(const std::string& text) {
  std::istringstream lines(text);
  std::string tag, seed, level, quick, backend, budget, sayWhenReached;
  if (!std::getline(lines, tag) || tag != requestTag)
    return platform::fail("the test request does not start with \"" + std::string(requestTag) + "\"");
  ChildRequest request;
  if (!std::getline(lines, request.testName) || !std::getline(lines, seed) ||
      !std::getline(lines, request.settings.pluginPath) || !std::getline(lines, level) ||
      !std::getline(lines, quick) || !std::getline(lines, backend) || !std::getline(lines, budget) ||
      !std::getline(lines, sayWhenReached) || !std::getline(lines, request.settings.instanceGate.notRunReason))
    return platform::fail("the test request is cut short");
  try {
    size_t used = 0;
    request.seed = std::stoull(seed, &used);
    // stoull stops at the first character it cannot use, so "12x" would otherwise pass as 12.
    if (used != seed.size()) throw std::invalid_argument(seed);
    request.settings.level = std::stoi(level);
    request.settings.quick = quick == "1";
    request.settings.instanceGate.sayWhenReached = sayWhenReached == "1";
    const int backendNumber = std::stoi(backend);
    // The range relies on Automatic being the lowest enumerator and Wgl the highest; a backend
    // numbered above Wgl is refused until this bound moves.
    if (backendNumber < static_cast<int>(host::GlBackend::Automatic) ||
        backendNumber > static_cast<int>(host::GlBackend::Wgl))
      throw std::out_of_range(backend);
    request.settings.backend = static_cast<host::GlBackend>(backendNumber);
    const double budgetSeconds = std::stod(budget, &used);
    // Written as a negated comparison so that NaN, which stod accepts, is refused along with
    // negative budgets.
    if (used != budget.size() || !(budgetSeconds >= 0)) throw std::out_of_range(budget);
    // Left unset at 0, so budgetSeconds() falls back to the quick or full workload's own budget.
    if (budgetSeconds > 0) request.settings.heavyTestBudgetSeconds = budgetSeconds;
  } catch (const std::exception&) {
    return platform::fail("the test request holds a malformed number");
  }
  request.settings.seed = request.seed;
  for (std::string entry; std::getline(lines, entry);) {
    if (entry.empty()) continue;
    if (platform::Result<> added = request.settings.allowedGlChanges.add(entry); !added)
      return std::move(added).failure();
  }
  return request;
}

}  // namespace validator
