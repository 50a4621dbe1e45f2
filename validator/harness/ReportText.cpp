/*
 * Lays out a validation run as text for people: a header, an entry for each result, a table of
 * figures and a closing verdict. The functions return strings and leave the printing to their
 * caller. Much of the code shortens what a failed test has to say: repeated blocks of output are
 * folded, only the last lines are kept, and a long ending shared by neighbouring problems is
 * written once. Other reports use parts of this too, above all reproduceCommand, so a change to it
 * shows in them as well.
 */
#include "validator/ReportText.h"

#include <algorithm>
#include <cstdio>

#include "validator/CommandWords.h"
#include "validator/TestCase.h"

namespace validator {

namespace {

// Lines of a failed test's output shown with it, and examples of each kind
// of failure (the JSON report keeps them all).
constexpr size_t outputLinesShown = 25;
constexpr size_t examplesShown = 3;

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line break still counts, and a final line break adds no empty line:
    // "a\nb" and "a\nb\n" both give two lines.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The output with each run of a repeated block of lines (a driver's message
// written once an instance) written once and counted.
std::string foldedOutput(const std::string& text) {
  constexpr size_t longestBlock = 8;
  // With the lines A B A B A B C, a block of two fits three times and covers six lines. A and B
  // are written once, then "(the 2 lines above 2 more time(s))", and the loop goes on at C.
  const std::vector<std::string> lines = splitLines(text);
  std::string folded;
  for (size_t at = 0; at < lines.size();) {
    size_t bestLength = 1, bestCount = 1;
    // Each block length is tried from this line on, as long as there is room for the block and one
    // repeat of it.
    for (size_t length = 1; length <= longestBlock && at + 2 * length <= lines.size(); ++length) {
      size_t count = 1;
      // The bound is checked before the comparison, so std::equal never reads past the last line.
      while (at + (count + 1) * length <= lines.size() &&
             std::equal(lines.begin() + at, lines.begin() + at + length, lines.begin() + at + count * length))
        ++count;
      // The block that covers the most lines wins. On a tie the shorter one stays: four equal
      // lines are one line four times, not a pair twice.
      if (count > 1 && count * length > bestCount * bestLength) {
        bestLength = length;
        bestCount = count;
      }
    }
    for (size_t i = 0; i < bestLength; ++i) folded += lines[at + i] + "\n";
    if (bestCount > 1)
      folded +=
          "(" +
          std::string(bestLength == 1 ? "the line above" : "the " + std::to_string(bestLength) + " lines above") +
          " " + std::to_string(bestCount - 1) + " more time(s))\n";
    // Skips the block and its repeats together; at least one line is passed each time, so the loop
    // ends.
    at += bestLength * bestCount;
  }
  return folded;
}

std::string lastLines(const std::string& text, size_t count) {
  size_t at = text.size();
  // The final line break closes the last line and must not count as the start of another.
  if (at > 0 && text[at - 1] == '\n') --at;
  // Walks back to the line break before the wanted lines and stops just behind it. For "a\nb\nc\n"
  // and a count of 2 the result is "b\nc\n"; a text with fewer lines is returned whole.
  for (size_t lines = 0; at > 0; --at)
    if (text[at - 1] == '\n' && ++lines == count) break;
  return text.substr(at);
}

std::string indented(const std::string& text, const char* prefix) {
  std::string result;
  for (const std::string& line : splitLines(text)) result += prefix + line + "\n";
  return result;
}

// Problems one after another that end alike (one long state difference,
// met in several cases): the end is written once.
std::vector<std::string> withSharedEndsOnce(const std::vector<std::string>& lines) {
  constexpr size_t longEnd = 80;
  std::vector<std::string> shortened = lines;
  // The first line has nothing above it to point to and is always kept whole.
  for (size_t i = 1; i < lines.size(); ++i) {
    // Compared with the full text of the line above, not its shortened form, so in a run of three
    // lines that end alike both later ones are cut.
    const std::string& previous = lines[i - 1];
    const std::string& line = lines[i];
    size_t same = 0;
    while (same < previous.size() && same < line.size() &&
           previous[previous.size() - 1 - same] == line[line.size() - 1 - same])
      ++same;
    if (same < longEnd) continue;
    // Cut where a word of the shared end begins.
    const size_t cut = line.find(' ', line.size() - same);
    // Moving the cut to a space may leave too little to be worth it: of 100 shared characters with
    // the first space 30 in, 70 remain, fewer than 80, and the line stays whole.
    if (cut == std::string::npos || line.size() - cut < longEnd) continue;
    shortened[i] = line.substr(0, cut) + " ... (the rest as on the line above)";
  }
  return shortened;
}

}  // namespace

std::vector<std::string> readableProblems(const TestOutcome& outcome) {
  // Ends are cut last, on the list as it will be shown, because a shortened line refers to the one
  // directly above it.
  return withSharedEndsOnce(outcome.foldedProblems(examplesShown));
}

namespace {

// An empty fact is treated like a missing one, so the header has no gaps in its sentences.
std::string factOr(const std::map<std::string, std::string>& facts, const char* key, const char* otherwise) {
  const auto found = facts.find(key);
  return found == facts.end() || found->second.empty() ? otherwise : found->second;
}

// A failure reads FIND instead of FAIL when it belongs to the hostile-host checks and the run is
// not strict.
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
    // Searches for the last colon, since a Windows path has one of its own: "C:\gl.txt:12" becomes
    // "C:\gl.txt", where the first colon would leave only "C".
    const size_t colon = source.rfind(':');
    if (source != "--allow-gl-change" && colon != std::string::npos) source = source.substr(0, colon);
    // A plain search through a vector keeps the sources in the order they were met; a map would
    // sort them.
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

// Builds a command that runs this one test again with the seed recorded in its result and the
// settings that differ from the defaults. Paths and allowances pass through commandWord because
// they may hold spaces or quotes. The test's name is added as it is, so names must be plain words
// without characters special to a shell.
std::string reproduceCommand(const TestResult& result, const ValidatorSettings& settings) {
  std::string command = commandWord(settings.toolPath) + " validate " + commandWord(settings.pluginPath) + " --only " +
                        result.test->name + " --seed " + std::to_string(result.seed);
  if (settings.quick) command += " --quick";
  if (settings.strict) command += " --strict";
  if (settings.backend != host::GlBackend::Automatic)
    command += std::string(" --gl ") + host::glBackendName(settings.backend);
  if (settings.timeLimitSeconds) {
    char seconds[32];
    // %g drops needless zeros: 30 seconds is written as 30, and two and a half as 2.5.
    std::snprintf(seconds, sizeof seconds, "%g", *settings.timeLimitSeconds);
    command += std::string(" --timeout ") + seconds;
  }
  if (settings.heavyTestBudgetSeconds) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", *settings.heavyTestBudgetSeconds);
    command += std::string(" --budget ") + seconds;
  }
  // Files are passed on by name and single entries by their text, each with its own option, so the
  // new run gets the same allowances.
  for (const std::string& file : settings.allowanceFilesGiven) command += " --allowed-gl-changes " + commandWord(file);
  for (const std::string& entry : settings.allowanceEntriesGiven)
    command += " --allow-gl-change " + commandWord(entry);
  return command;
}

// Builds the entry step by step and returns as soon as nothing more applies: a test not run for
// the shared cause gets one line, a skipped one its reason, a passed one at most its workload
// notes.
std::string formatResult(const TestResult& result, const ValidatorSettings& settings) {
  char line[256];
  const TestStatus status = result.outcome.status();
  std::snprintf(line, sizeof line, "  %s  %-40s %8.2f s\n", statusWord(result, settings), result.test->name,
                result.outcome.seconds);
  std::string text = line;
  // Not run for the run's shared cause: one line each, the cause is said once.
  if (result.notRunForSharedCause) return text.substr(0, text.size() - 1) + "  not run: it needs an instance\n";
  // How a heavy test was sized to its budget (WorkloadSizing.h).
  for (const std::string& note : result.outcome.notes)
    if (note.rfind("workload: ", 0) == 0) text += "        " + note + "\n";
  if (status == TestStatus::Skipped) return text + "        skipped: " + result.outcome.skippedBecause() + "\n";
  if (status == TestStatus::Passed) return text;
  // Only failures get this far.
  for (const std::string& problem : readableProblems(result.outcome)) text += "        " + problem + "\n";
  if (const std::string rule = ruleSourceOf(*result.test); !rule.empty()) text += "        rule: " + rule + "\n";
  text += "        seed " + std::to_string(result.seed) + "; reproduce: " + reproduceCommand(result, settings) + "\n";
  if (!result.outcome.output.empty()) {
    text += "        output of the test process (last lines):\n";
    // Folding comes before the cut, so the limit counts folded lines: a message repeated 500 times
    // takes up two of the 25 and does not push out what came before it.
    text += indented(lastLines(foldedOutput(result.outcome.output), outputLinesShown), "          | ");
  }
  return text;
}

std::string formatFigureTable(const ValidationReport& report) {
  std::string text = "Figures\n";
  char line[128];
  std::snprintf(line, sizeof line, "  %-32s %s\n", "tests run", std::to_string(report.results.size()).c_str());
  text += line;
  // The rows and their order. A figure that is not listed here is not printed as a row, so a new
  // one has to be added; LibraryStayedLoaded only affects the note beside the warm load.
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
    // A figure without a value still gets its row, so a gap in the measurements is visible and not
    // mistaken for 0.
    std::string value = report.figures.has(figure) ? formatFigure(figure, report.figures.get(figure)) : "not measured";
    // A warm load of a library that never left is no reload: said beside the time.
    if (figure == Figure::WarmLoadSeconds && report.figures.has(figure) &&
        report.figures.get(Figure::LibraryStayedLoaded) > 0)
      value += " (no reload: the library stayed loaded after it was closed)";
    // snprintf cuts a row at 127 characters, line break included, so a longer note has to fit
    // within that along with the 32 columns of the label.
    std::snprintf(line, sizeof line, "  %-32s %s\n", figureLabel(figure), value.c_str());
    text += line;
  }
  std::snprintf(line, sizeof line, "  %-32s %.1f s\n", "time for the run", report.seconds);
  return text + line;
}

std::string formatSummary(const ValidationReport& report) {
  const int status = exitStatusOf(report);
  const std::vector<std::string> tooSlow = report.skippedAsTooSlow();
  // True when every heavy test was skipped: three of three, but not two of three. Without the
  // check for an empty list, a run that has no heavy tests would compare 0 with 0 and count as
  // one.
  const bool noHeavyCheckRan = !tooSlow.empty() && static_cast<int>(tooSlow.size()) == report.heavyTests();
  // A pass without any of the heavy checks is no plain pass: the verdict says so.
  const char* verdict = status == 0 ? (noHeavyCheckRan ? "PASSED WITHOUT THE HEAVY CHECKS" : "PASSED")
                        : status == environmentStatus ? "INCOMPLETE"
                                                      : "FAILED";
  std::string text = std::string(verdict) + ": " + std::to_string(report.passed()) + " passed, " +
                     std::to_string(report.failed()) + " failed, " + std::to_string(report.skipped()) + " skipped";
  if (report.results.empty()) text += "; no test ran";
  // "of them" refers to the skipped count just written, so this part has to come before the other
  // additions.
  if (report.notRunForSharedCause() > 0)
    text += " (" + std::to_string(report.notRunForSharedCause()) + " of them not run: " + report.sharedCause + ")";
  if (report.hostileHostFindings() > 0)
    text += "; " + std::to_string(report.hostileHostFindings()) +
            " hostile-host finding(s), which fail the run only with --strict";
  if (!tooSlow.empty()) {
    std::string names;
    for (const std::string& name : tooSlow) names += (names.empty() ? "" : ", ") + name;
    // Selects singular or plural wording. With two of five heavy tests skipped, the text starts "2
    // heavy check(s) skipped as too slow for the budget" and ends "a larger --budget runs them".
    const bool one = tooSlow.size() == 1;
    text += "; " +
            std::string(noHeavyCheckRan
                            ? (one ? "the one heavy check" : "all " + std::to_string(tooSlow.size()) + " heavy checks")
                            : std::to_string(tooSlow.size()) + " heavy check(s)") +
            " skipped as too slow for the budget (" + names +
            "): " + (one ? "what it looks for was" : "what they look for was") +
            " not looked for; a larger --budget runs " + (one ? "it" : "them");
  }
  if (report.environmentProblems() > 0)
    text += "; " + std::to_string(report.environmentProblems()) +
            " test(s) could not run because of the environment (no display or GL context), not the plug-in";
  if (!report.stoppedBecause.empty())
    text += "; " + std::to_string(report.testsNotRun) + " not run: " + report.stoppedBecause;
  return text + "\n";
}

}  // namespace validator
