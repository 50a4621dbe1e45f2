// docs/VALIDATE-REPORT.md shows a complete JSON report: the same run made
// here must give a report with the same keys, the same types and the same
// statuses, so that the page stays true. The JUnit report of that run is
// read by xmllint, as CI reporters read it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "JunitFiles.h"
#include "ValidationRun.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"
#include "validator/EnvironmentProbe.h"
#include "validator/ReportJson.h"
#include "validator/ReportJunit.h"
#include "validator/TestRegistry.h"
#include "validator/Validation.h"

namespace {

using testvalidation::readFile;
using testvalidation::xpath;

// The first fenced block of the given language in a Markdown text.
std::string fencedBlock(const std::string& markdown, const std::string& language) {
  // The newline belongs to the fence, so a longer language name that begins the same way does not
  // match.
  const std::string fence = "```" + language + "\n";
  const size_t start = markdown.find(fence);
  if (start == std::string::npos) return std::string();
  const size_t end = markdown.find("\n```", start + fence.size());
  // Leaves out both fences and the newline before the closing one. With the 8 characters of a json
  // fence at 100 and the closing newline at 150, it takes 150 - 100 - 8 = 42 characters from 108.
  // Without a closing fence it takes the rest of the text.
  return markdown.substr(start + fence.size(), end - start - fence.size());
}

// Values that do not change from one run or machine to another.
bool isStable(const std::string& key) {
  for (const char* stable : {"schemaVersion",
                             "name",
                             "class",
                             "status",
                             "failsRun",
                             "level",
                             "seed",
                             "strict",
                             "quick",
                             "repeat",
                             "ending",
                             "change",
                             "testsRun",
                             "passed",
                             "failed",
                             "skipped",
                             "hostileHostFindings",
                             "exitStatus",
                             "id",
                             "apiVersion",
                             "type",
                             "skipReason",
                             "rule"})
    if (key == stable) return true;
  return false;
}

void expectSameShape(const nlohmann::json& documented, const nlohmann::json& real, const std::string& where) {
  // `lastCall` is null after a step with no plug-in call, such as the
  // sanitizer build's closing leak check.
  const std::string nullable = ".lastCall";
  if (real.is_null() && where.size() >= nullable.size() &&
      where.compare(where.size() - nullable.size(), nullable.size(), nullable) == 0)
    return;
  ASSERT_EQ(documented.type_name(), std::string(real.type_name())) << where;
  if (documented.is_object()) {
    for (const auto& [key, value] : documented.items()) {
      EXPECT_TRUE(real.contains(key)) << where << "." << key << " is documented but not in the report";
      if (!real.contains(key)) continue;
      if (isStable(key) && !value.is_object()) {
        EXPECT_EQ(value, real[key]) << where << "." << key;
      }
      expectSameShape(value, real[key], where + "." + key);
    }
    for (const auto& [key, value] : real.items()) {
      EXPECT_TRUE(documented.contains(key)) << where << "." << key << " is in the report but not documented";
    }
  } else if (documented.is_array() && (documented.empty() || documented[0].is_object())) {
    ASSERT_EQ(documented.size(), real.size()) << where;
    for (size_t i = 0; i < documented.size(); ++i)
      expectSameShape(documented[i], real[i], where + "[" + std::to_string(i) + "]");
  } else if (documented.is_number()) {
    EXPECT_EQ(documented.is_number_integer(), real.is_number_integer()) << where << ": integer or not";
  }
}

using testvalidation::keepsToTheJunitSchema;

// A crash is an <error> (CI shows an unexpected ending apart from a check's
// verdict), a check's finding a <failure>; the counts on each suite agree
// with its test cases, and the file keeps to the common JUnit schema.
TEST(JunitReport, ACrashIsAnErrorAFindingAFailureAndTheFileKeepsToTheSchema) {
  validator::ValidatorSettings settings;
  settings.pluginPath = testgl::pluginVariantPath("BrokenCrashesOnNullRecord");
  settings.seed = 7;
  settings.quick = true;
  settings.onlyTests = {"identity.info-record", "lifecycle.null-records", "gl.inputs"};
  validator::ValidationReport crashing = testvalidation::runValidation(settings);
  settings.pluginPath = testgl::pluginVariantPath("BrokenLeavesBlending");
  settings.onlyTests = {"gl.state.default"};
  const validator::ValidationReport leaving = testvalidation::runValidation(settings);
  // One report of both runs, as a run of both plug-ins' faults would be.
  crashing.results.insert(crashing.results.end(), leaving.results.begin(), leaving.results.end());

  const std::string path = ::testing::TempDir() + "crash-report.xml";
  std::ofstream(path, std::ios::binary) << validator::formatJunitReport(crashing, settings);
  EXPECT_TRUE(keepsToTheJunitSchema(path)) << readFile(path);
  const std::string suite = "//testsuite[@name=\"ffgl-contract\"]";
  EXPECT_EQ(xpath(path, "count(" + suite + "/testcase)"), "4");
  EXPECT_EQ(xpath(path, "string(" + suite + "/@tests)"), "4");
  EXPECT_EQ(xpath(path, "count(//testcase/error)"), "1");
  EXPECT_EQ(xpath(path, "string(" + suite + "/@errors)"), "1");
  EXPECT_EQ(xpath(path, "string(/testsuites/@errors)"), "1");
  EXPECT_EQ(xpath(path, "count(//testcase/failure)"), "1");
  EXPECT_EQ(xpath(path, "string(" + suite + "/@failures)"), "1");
  EXPECT_EQ(xpath(path, "string(//testcase[@name=\"gl.state.default\"]/failure/@type)"), "failure");
  EXPECT_EQ(xpath(path, "string(" + suite + "/@skipped)"), xpath(path, "count(" + suite + "/testcase/skipped)"));
  // The crash's signal in the message (in a sanitizer build the sanitizer ends the process first).
  const std::string message = xpath(path, "string(//testcase[@name=\"lifecycle.null-records\"]/error/@message)");
  EXPECT_TRUE(message.rfind("crashed with SIGSEGV", 0) == 0 || message.rfind("the test process exited", 0) == 0)
      << message;
  EXPECT_EQ(xpath(path, "string(//testcase[@name=\"lifecycle.null-records\"]/error/@type)"),
            message.rfind("crashed", 0) == 0 ? "crash" : "exit");
  std::remove(path.c_str());
}

TEST(ValidateReportDocs, TheDocumentedExampleIsTheReportOfARealRun) {
  validator::ValidatorSettings settings;
  settings.pluginPath = testgl::pluginVariantPath("SdkStyleSource");
  settings.seed = 7;
  settings.quick = true;
  settings.strict = true;
  settings.onlyTests = {"identity.parameters", "gl.state.default", "gl.inputs", "gl.state.blend-and-depth-on"};
  ASSERT_TRUE(testsupport::succeeded(settings.allowedGlChanges.add("zero-width-viewport:GL_VIEWPORT")));
  settings.allowanceEntriesGiven = {"zero-width-viewport:GL_VIEWPORT"};
  const std::vector<const validator::TestCase*> tests = testsupport::valueOf(validator::selectTests(settings));
  ASSERT_FALSE(tests.empty());
  auto launcher = validator::makeTestLauncher(settings);
  const validator::RunEnvironment environment = validator::probeEnvironment(settings, *launcher);
  validator::ValidationReport report = validator::runValidation(settings, tests, *launcher, nullptr);
  report.toolVersion = "1.0";
  report.facts = environment.facts;
  report.environmentProblem = environment.problem;

  const std::string page = readFile(std::string(TESSALOQUIN_SOURCE_DIR) + "/docs/VALIDATE-REPORT.md");
  const nlohmann::json documented = nlohmann::json::parse(fencedBlock(page, "json"), nullptr, false);
  ASSERT_FALSE(documented.is_discarded()) << "the page's JSON example does not parse";
  const nlohmann::json real = nlohmann::json::parse(validator::formatJsonReport(report, settings));
  expectSameShape(documented, real, "report");
  EXPECT_EQ(real["plugin"]["sha256"].get<std::string>().size(), 64u);
  EXPECT_GT(real["plugin"]["fileSize"].get<uint64_t>(), 0u);
  EXPECT_FALSE(real["gl"]["renderer"].get<std::string>().empty());
  EXPECT_EQ(real["tests"][3]["reproduce"],
            "tessaloquin validate " + settings.pluginPath +
                " --only gl.state.blend-and-depth-on --seed 7 --quick --strict --allow-gl-change "
                "zero-width-viewport:GL_VIEWPORT");

  // The JUnit file is XML that xmllint reads, with one test case per check.
  const std::string junitPath = ::testing::TempDir() + "validate-report.xml";
  std::ofstream(junitPath, std::ios::binary) << validator::formatJunitReport(report, settings);
  EXPECT_EQ(std::system(("xmllint --noout '" + junitPath + "'").c_str()), 0);
  EXPECT_TRUE(keepsToTheJunitSchema(junitPath));
  EXPECT_EQ(xpath(junitPath, "count(//testcase)"), "4");
  // The plug-in's assertion ended its process: an error, not a check's failure.
  const std::string crash = "//testcase[@name=\"gl.state.blend-and-depth-on\"]/error";
  EXPECT_EQ(xpath(junitPath, "string(" + crash + "/@message)").rfind("crashed with SIGABRT", 0), 0u)
      << xpath(junitPath, "string(" + crash + "/@message)");
  EXPECT_EQ(xpath(junitPath, "string(" + crash + "/@type)"), "crash");
  std::remove(junitPath.c_str());
}

// Every registered check names where its rule comes from, and the page's
// table of the rules is the registry's rows, in their order, none missing and
// none more: check, summary, rule, class.
TEST(ValidateReportDocs, ThePagesTableOfRulesIsTheRegistrysRows) {
  const std::string page = readFile(std::string(TESSALOQUIN_SOURCE_DIR) + "/docs/VALIDATE-REPORT.md");
  const std::string header = "| check | rule | from | class |\n|---|---|---|---|\n";
  const size_t start = page.find(header);
  ASSERT_NE(start, std::string::npos) << "docs/VALIDATE-REPORT.md has no table\n" << header;
  const size_t end = page.find("\n\n", start);
  const std::string documented = page.substr(start + header.size(), end + 1 - start - header.size());
  std::string registered;
  for (const validator::TestCase& test : validator::allTests()) {
    ASSERT_NE(test.rule, nullptr) << test.name << " is registered without a rule";
    const std::string rule = test.rule;
    EXPECT_FALSE(rule.empty()) << test.name << " is registered with an empty rule";
    const std::string kind = test.testClass == validator::TestClass::HostileHost ? "hostile"
                             : test.testClass == validator::TestClass::Finding   ? "finding"
                                                                                 : "contract";
    // A contract's rule is FFGL's; the reports put the class before the others'.
    if (kind == "contract") {
      EXPECT_EQ(rule.rfind("FFGL: ", 0), 0u) << test.name << ": " << rule;
    }
    EXPECT_EQ(validator::ruleSourceOf(test), kind == "contract" ? rule : kind + ": " + rule) << test.name;
    registered += "| `" + std::string(test.name) + "` | " + test.summary + " | " + rule + " | " + kind + " |\n";
  }
  EXPECT_EQ(documented, registered) << "docs/VALIDATE-REPORT.md's table of the rules, as the registry has it:\n"
                                    << header << registered;
}

}  // namespace
