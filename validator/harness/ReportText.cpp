#include "ReportText.h"

#include <cstdio>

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

}  // namespace

std::string formatHeader(const ValidatorSettings& settings, size_t testCount) {
  std::string text = "tessaloquin validate " + settings.pluginPath + "\n";
  text += "  level " + std::to_string(settings.level) + ", " + std::to_string(testCount) + " tests, seed " +
          std::to_string(settings.seed) + ", " + std::to_string(settings.repeat) + " repetition(s), " +
          (settings.quick ? "quick workload (fewer cycles and frames)" : "full workload") + "\n";
  const auto& allowed = settings.allowedGlChanges.entries();
  text += "  allowed GL state changes:";
  if (allowed.empty()) text += " none";
  for (const std::string& entry : allowed) text += " " + entry;
  return text + "\n";
}

std::string formatResult(const TestResult& result, const ValidatorSettings& settings) {
  char line[256];
  const bool passed = result.outcome.passed();
  std::snprintf(line, sizeof line, "  %s  %-40s %8.2f s\n", passed ? "PASS" : "FAIL", result.test->name,
                result.outcome.seconds);
  std::string text = line;
  if (passed) return text;
  for (const std::string& problem : result.outcome.problems()) text += "        " + problem + "\n";
  text += "        seed " + std::to_string(result.seed) + "; reproduce: tessaloquin validate " + settings.pluginPath +
          " --only " + result.test->name + " --seed " + std::to_string(result.seed) +
          (settings.quick ? " --quick" : "") + "\n";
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
  std::string text = std::to_string(report.passed()) + " passed, " + std::to_string(report.failed()) + " failed";
  if (!report.stoppedBecause.empty())
    text += ", " + std::to_string(report.testsNotRun) + " not run: " + report.stoppedBecause;
  return text + "\n";
}

}  // namespace validator
