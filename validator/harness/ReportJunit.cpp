/*
 * Writes a validation run as JUnit XML, with one suite for each of three test classes under a
 * common root. verdictOf gives each result one CaseVerdict; testCase picks the element by it and
 * CaseCounts adds up by it, so the figures in the opening tags match the elements below them. Text
 * from results, facts and settings enters the XML through xmlEscaped, either directly or by way of
 * attribute(), which keeps stray bytes and markup characters in it from breaking the document.
 */
#include "validator/ReportJunit.h"

#include <cstdio>

#include "validator/ReportText.h"
#include "validator/TextEscaping.h"

namespace validator {

namespace {

// Written once for each byte that the XML cannot hold.
constexpr const char* replacement = "\xEF\xBF\xBD";

// The length of the UTF-8 sequence at `at` that XML 1.0 can hold, or 0.
size_t validSequence(const std::string& text, size_t at) {
  uint32_t code = 0;
  const size_t length = utf8SequenceAt(text, at, code);
  // XML 1.0 forbids the other control characters even as references, so the escape character
  // (0x1B) of a terminal colour code gives 0.
  if (length == 1) return code >= 0x20 || code == '\t' || code == '\n' || code == '\r' ? 1 : 0;
  // These two code points are valid UTF-8 but not allowed in XML. A length of 0 from
  // utf8SequenceAt is passed on as it is.
  return code == 0xFFFE || code == 0xFFFF ? 0 : length;
}

// Three decimals, so 1.23456 becomes 1.235.
std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// The result begins with a space, so calls can be joined straight after the tag's name or after
// each other. The name is written as given and must be a valid XML name.
std::string attribute(const char* name, const std::string& value) {
  // Line breaks and tabs as references: an attribute's own would read as spaces.
  std::string escaped;
  // Escaping comes first and the references after it: the other way round, the & of &#10; would
  // itself be escaped and the reader would see the reference as text.
  for (char c : xmlEscaped(value))
    escaped += c == '\n' || c == '\r' || c == '\t' ? "&#" + std::to_string(static_cast<int>(c)) + ";"
                                                   : std::string(1, c);
  return std::string(" ") + name + "=\"" + escaped + "\"";
}

// How a test process ended that was no verdict of its checks, as the JUnit
// `error` type: a crash, a time limit, an exit; empty when it finished.
std::string unexpectedEnding(const TestOutcome& outcome) {
  switch (outcome.ending) {
    case TestEnding::Crashed:
      return "crash";
    case TestEnding::TimedOut:
      return "timeout";
    case TestEnding::ExitedBadly:
      return "exit";
    case TestEnding::NotStarted:
      return "not-started";
    case TestEnding::Finished:
      break;
  }
  // A process may have ended normally without the outcome being marked finished; that is reported
  // as an exit too.
  return outcome.finished ? std::string() : "exit";
}

// What a test case counts as, the same for its element and its suite's figures.
enum class CaseVerdict { Passed, Skipped, Failure, Error, Finding };

// The order of the questions matters. failsRun is asked before the ending, so a crash that does
// not fail the run is a Finding and not an Error; only failures that count are then split by how
// the process ended.
CaseVerdict verdictOf(const TestResult& result, const ValidationReport& report) {
  const TestStatus status = result.outcome.status();
  if (status == TestStatus::Skipped) return CaseVerdict::Skipped;
  if (status == TestStatus::Passed) return CaseVerdict::Passed;
  if (!report.failsRun(result)) return CaseVerdict::Finding;
  return unexpectedEnding(result.outcome).empty() ? CaseVerdict::Failure : CaseVerdict::Error;
}

std::string testCase(const TestResult& result, const ValidationReport& report, const ValidatorSettings& settings) {
  const TestOutcome& outcome = result.outcome;
  std::string name = result.test->name;
  // Repetitions are counted from 0 but shown from 1, so the first of three reads "(repetition 1)".
  // The suffix also keeps the names of repeated cases apart.
  if (settings.repeat > 1) name += " (repetition " + std::to_string(result.repetition + 1) + ")";
  std::string xml = "    <testcase" + attribute("classname", "validate.level" + std::to_string(result.test->level)) +
                    attribute("name", name) + attribute("time", seconds(outcome.seconds)) + ">\n";
  const std::vector<std::string> problems = readableProblems(outcome);
  std::string details;
  for (const std::string& problem : problems) details += problem + "\n";
  // A finding has the status Failed as well, so its details also end with the seed and the
  // command.
  if (outcome.status() == TestStatus::Failed)
    details += "seed " + std::to_string(result.seed) + "; reproduce: " + reproduceCommand(result, settings) + "\n";
  // The message attribute holds the first problem alone; the full list goes into the element's
  // text. A failure that lists no problems still gets a message.
  const std::string first = problems.empty() ? std::string("failed") : problems.front();
  // The schema's order: the verdict, then system-out, then system-err.
  std::string systemErr;
  switch (verdictOf(result, report)) {
    case CaseVerdict::Skipped:
      xml += "      <skipped" + attribute("message", outcome.skippedBecause()) + "/>\n";
      break;
    case CaseVerdict::Error:
      // The test process crashed, hung or exited: CI shows it as an error, not as a check's verdict.
      xml += "      <error" + attribute("message", first) + attribute("type", unexpectedEnding(outcome)) + ">" +
             xmlEscaped(details) + "</error>\n";
      break;
    case CaseVerdict::Failure:
      xml += "      <failure" + attribute("message", first) + attribute("type", "failure") + ">" +
             xmlEscaped(details) + "</failure>\n";
      break;
    case CaseVerdict::Finding:
      // A hostile-host check's or a finding's result without --strict: reported, not a failure.
      systemErr = std::string(result.test->testClass == TestClass::Finding ? "finding" : "hostile-host finding") +
                  " (fails the run only with --strict):\n" + details;
      // No verdict element is written, so the case looks passed to a reader of the XML. The text
      // waits in systemErr because system-out has to come before it.
      break;
    case CaseVerdict::Passed:
      break;
  }
  if (!outcome.output.empty()) xml += "      <system-out>" + xmlEscaped(outcome.output) + "</system-out>\n";
  if (!systemErr.empty()) xml += "      <system-err>" + xmlEscaped(systemErr) + "</system-err>\n";
  return xml + "    </testcase>\n";
}

// The figures of one suite or of the whole run. A Finding adds to tests and time alone, so tests
// less the other three counts gives the passed cases and the findings together.
struct CaseCounts {
  int tests = 0, failures = 0, errors = 0, skipped = 0;
  double time = 0.0;

  void count(const TestResult& result, const ValidationReport& report) {
    const CaseVerdict verdict = verdictOf(result, report);
    ++tests;
    failures += verdict == CaseVerdict::Failure ? 1 : 0;
    errors += verdict == CaseVerdict::Error ? 1 : 0;
    skipped += verdict == CaseVerdict::Skipped ? 1 : 0;
    time += result.outcome.seconds;
  }
};

// Writes the results of one test class. A class without results still gives a suite, with zeros
// for its figures.
std::string suite(const char* name, TestClass testClass, const ValidationReport& report,
                  const ValidatorSettings& settings) {
  CaseCounts counts;
  // The cases are collected first, because the opening tag states counts that are known only after
  // the loop.
  std::string cases;
  for (const TestResult& result : report.results) {
    if (result.test->testClass != testClass) continue;
    counts.count(result, report);
    cases += testCase(result, report, settings);
  }
  std::string xml =
      "  <testsuite" + attribute("name", name) + attribute("tests", std::to_string(counts.tests)) +
      attribute("failures", std::to_string(counts.failures)) + attribute("errors", std::to_string(counts.errors)) +
      attribute("skipped", std::to_string(counts.skipped)) + attribute("time", seconds(counts.time)) + ">\n";
  xml += "    <properties>\n";
  const auto property = [&](const char* key, const std::string& value) {
    xml += "      <property" + attribute("name", key) + attribute("value", value) + "/>\n";
  };
  property("plugin", settings.pluginPath);
  property("seed", std::to_string(settings.seed));
  property("strict", settings.strict ? "true" : "false");
  // Facts that the run did not learn have no property at all.
  for (const auto& [key, value] : report.facts) property(key.c_str(), value);
  xml += "    </properties>\n";
  return xml + cases + "  </testsuite>\n";
}

}  // namespace

std::string xmlEscaped(const std::string& text) {
  std::string escaped;
  for (size_t at = 0; at < text.size();) {
    const size_t length = validSequence(text, at);
    if (length == 0) {
      escaped += replacement;
      // Moves on by a single byte, so reading picks up again at the next valid sequence and no
      // good text after a bad byte is lost.
      ++at;
      continue;
    }
    const char c = text[at];
    // Double quotes are escaped as well, because attribute() puts this text between them: a<"b"
    // becomes a&lt;&quot;b&quot;.
    if (length == 1 && c == '<')
      escaped += "&lt;";
    else if (length == 1 && c == '>')
      escaped += "&gt;";
    else if (length == 1 && c == '&')
      escaped += "&amp;";
    else if (length == 1 && c == '"')
      escaped += "&quot;";
    else
      escaped.append(text, at, length);
    at += length;
  }
  return escaped;
}

std::string formatJunitReport(const ValidationReport& report, const ValidatorSettings& settings) {
  CaseCounts counts;
  // Counts every result, while each suite below takes only its own class. A new TestClass needs
  // its own suite() call, or its cases would be counted in the root and appear nowhere.
  for (const TestResult& result : report.results) counts.count(result, report);
  // <testsuites> has no `skipped` in the common schema: each suite says its own.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The root's time is that of the whole run, while a suite's is the sum of its tests, so the two
  // need not add up.
  xml += "<testsuites" + attribute("name", "tessaloquin validate") + attribute("tests", std::to_string(counts.tests)) +
         attribute("failures", std::to_string(counts.failures)) + attribute("errors", std::to_string(counts.errors)) +
         attribute("time", seconds(report.seconds)) + ">\n";
  xml += suite("ffgl-contract", TestClass::Contract, report, settings);
  xml += suite("hostile-host", TestClass::HostileHost, report, settings);
  xml += suite("findings", TestClass::Finding, report, settings);
  return xml + "</testsuites>\n";
}

}  // namespace validator
