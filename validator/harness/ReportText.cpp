#include "ReportText.h"

#include <algorithm>
#include <cstdio>

#include "TestRegistry.h"

namespace validator {

namespace {

// Lines of a failed test's output shown with it.
constexpr size_t outputLinesShown = 25;

std::string lastLines(const std::string& text, size_t count) {
  size_t at = text.size();
  if (at > 0 && text[at - 1] == '\n') --at;
  for (size_t lines = 0; at > 0; --at)
    if (text[at - 1] == '\n' && ++lines == count) break;
  return text.substr(at);
}

std::string indented(const std::string& text, const char* prefix) {
  std::string result;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    result += prefix + text.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return result;
}

// A word of a command line, quoted for a POSIX shell when it needs it.
std::string shellWord(const std::string& word) {
  if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                              "-_./:=+,@%") == std::string::npos)
    return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string factOr(const std::map<std::string, std::string>& facts, const char* key, const char* otherwise) {
  const auto found = facts.find(key);
  return found == facts.end() || found->second.empty() ? otherwise : found->second;
}

const char* statusWord(const TestResult& result, const ValidatorSettings& settings) {
  switch (result.outcome.status()) {
    case TestStatus::Passed:
      return "PASS";
    case TestStatus::Skipped:
      return "SKIP";
    default:
      return result.isHostileHost() && !settings.strict ? "FIND" : "FAIL";
  }
}

}  // namespace

std::vector<std::string> allowanceLines(const ValidatorSettings& settings) {
  // Sources in the order first met; a file's entries under its name, without line numbers.
  std::vector<std::pair<std::string, std::string>> groups;
  const auto& entries = settings.allowedGlChanges.entries();
  const auto& sources = settings.allowedGlChanges.sources();
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string source = i < sources.size() ? sources[i] : "--allow-gl-change";
    const size_t colon = source.rfind(':');
    if (source != "--allow-gl-change" && colon != std::string::npos) source = source.substr(0, colon);
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& item) { return item.first == source; });
    if (group == groups.end()) {
      groups.emplace_back(source, entries[i]);
    } else {
      group->second += ", " + entries[i];
    }
  }
  std::vector<std::string> lines;
  for (const auto& [source, list] : groups) lines.push_back("from " + source + ": " + list);
  return lines;
}

std::string formatHeader(const ValidatorSettings& settings, size_t testCount,
                         const std::map<std::string, std::string>& facts) {
  std::string text = "tessaloquin validate " + settings.pluginPath + "\n";
  text += "  plug-in " + factOr(facts, "pluginName", "(name unknown)") + ", ID " + factOr(facts, "pluginId", "?") +
          ", FFGL " + factOr(facts, "pluginApiVersion", "?") + ", version " + factOr(facts, "pluginVersion", "?") +
          "; file of " + factOr(facts, "pluginFileSize", "?") + " bytes, SHA-256 " +
          factOr(facts, "pluginSha256", "?") + "\n";
  text += "  GL " + factOr(facts, "glRenderer", "(renderer unknown)") + ", OpenGL " +
          factOr(facts, "glVersion", "(version unknown)") + ", from " + factOr(facts, "glVendor", "?") + "\n";
  text += "  level " + std::to_string(settings.level) + ", " + std::to_string(testCount) + " tests, seed " +
          std::to_string(settings.seed) + ", " + std::to_string(settings.repeat) + " repetition(s), " +
          (settings.quick ? "quick workload (fewer cycles and frames)" : "full workload") +
          (settings.strict ? ", strict (hostile-host findings fail the run)" : "") + "\n";
  const std::vector<std::string> lines = allowanceLines(settings);
  text += "  allowed GL state changes:";
  if (lines.empty()) text += " none";
  text += "\n";
  for (const std::string& line : lines) text += "    " + line + "\n";
  return text;
}

std::string formatHostileHostHeading(const ValidatorSettings& settings) {
  return std::string(
             "Hostile-host checks and findings (calls no host makes, host state FFGL does not hand over, "
             "what FFGL allows but is worth knowing): ") +
         (settings.strict ? "findings fail the run (--strict)\n" : "findings fail the run only with --strict\n");
}

std::string reproduceCommand(const TestResult& result, const ValidatorSettings& settings) {
  std::string command = "tessaloquin validate " + shellWord(settings.pluginPath) + " --only " + result.test->name +
                        " --seed " + std::to_string(result.seed);
  if (settings.quick) command += " --quick";
  if (settings.strict) command += " --strict";
  if (settings.backend != host::GlBackend::Automatic)
    command += std::string(" --gl ") + host::glBackendName(settings.backend);
  if (settings.timeLimitSeconds) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", *settings.timeLimitSeconds);
    command += std::string(" --timeout ") + seconds;
  }
  if (settings.heavyTestBudgetSeconds) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", *settings.heavyTestBudgetSeconds);
    command += std::string(" --budget ") + seconds;
  }
  for (const std::string& file : settings.allowanceFilesGiven) command += " --allowed-gl-changes " + shellWord(file);
  for (const std::string& entry : settings.allowanceEntriesGiven) command += " --allow-gl-change " + shellWord(entry);
  return command;
}

std::string formatResult(const TestResult& result, const ValidatorSettings& settings) {
  char line[256];
  const TestStatus status = result.outcome.status();
  std::snprintf(line, sizeof line, "  %s  %-40s %8.2f s\n", statusWord(result, settings), result.test->name,
                result.outcome.seconds);
  std::string text = line;
  // How a heavy test was sized to its budget (WorkloadSizing.h).
  for (const std::string& note : result.outcome.notes)
    if (note.rfind("workload: ", 0) == 0) text += "        " + note + "\n";
  if (status == TestStatus::Skipped) return text + "        skipped: " + result.outcome.skippedBecause() + "\n";
  if (status == TestStatus::Passed) return text;
  for (const std::string& problem : result.outcome.problems()) text += "        " + problem + "\n";
  if (const char* rule = ruleSourceOf(result.test->name)) text += "        rule: " + std::string(rule) + "\n";
  text += "        seed " + std::to_string(result.seed) + "; reproduce: " + reproduceCommand(result, settings) + "\n";
  if (!result.outcome.output.empty()) {
    text += "        output of the test process (last lines):\n";
    text += indented(lastLines(result.outcome.output, outputLinesShown), "          | ");
  }
  return text;
}

std::string formatFigureTable(const ValidationReport& report) {
  std::string text = "Figures\n";
  char line[128];
  std::snprintf(line, sizeof line, "  %-32s %s\n", "tests run", std::to_string(report.results.size()).c_str());
  text += line;
  const Figure shown[] = {Figure::InstancesChurned,
                          Figure::FramesDrawn,
                          Figure::HostileValuesTried,
                          Figure::GlStateChanges,
                          Figure::AllowedGlStateChanges,
                          Figure::GlErrors,
                          Figure::ObjectsLeaked,
                          Figure::MemoryGrowthBytes,
                          Figure::PluginFrameAllocations,
                          Figure::DriverFrameAllocations,
                          Figure::WorstInstantiationSeconds,
                          Figure::WorstFrameSeconds,
                          Figure::ColdLoadSeconds,
                          Figure::WarmLoadSeconds};
  for (Figure figure : shown) {
    const std::string value = report.figures.has(figure) ? formatFigure(figure, report.figures.get(figure))
                                                         : "not measured";
    std::snprintf(line, sizeof line, "  %-32s %s\n", figureLabel(figure), value.c_str());
    text += line;
  }
  std::snprintf(line, sizeof line, "  %-32s %.1f s\n", "time for the run", report.seconds);
  return text + line;
}

std::string formatSummary(const ValidationReport& report) {
  std::string text = std::to_string(report.passed()) + " passed, " + std::to_string(report.failed()) + " failed, " +
                     std::to_string(report.skipped()) + " skipped\n";
  if (report.hostileHostFindings() > 0)
    text += std::to_string(report.hostileHostFindings()) +
            " hostile-host finding(s), which fail the run only with --strict\n";
  if (report.environmentProblems() > 0)
    text += std::to_string(report.environmentProblems()) +
            " test(s) could not run because of the environment (no display or GL context), not the plug-in\n";
  if (!report.stoppedBecause.empty())
    text += std::to_string(report.testsNotRun) + " not run: " + report.stoppedBecause + "\n";
  return text;
}

}  // namespace validator
