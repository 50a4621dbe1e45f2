// `tessaloquin validate`: a strict validator for FFGL 2 plug-ins. Every test
// runs in a child process with a time limit; exit status 0 only when all pass.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <random>

#include "AtomicFile.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "GlHostState.h"
#include "GlStateCapture.h"
#include "OutputPaths.h"
#include "ReportJson.h"
#include "ReportText.h"
#include "TestRegistry.h"
#include "Validation.h"

#ifndef TESSALOQUIN_ALLOWED_GL_CHANGES_FILE
#define TESSALOQUIN_ALLOWED_GL_CHANGES_FILE "Tessaloquin.allowed-gl-changes"
#endif

namespace {

void listTests() {
  for (const validator::TestCase& test : validator::allTests())
    std::printf("%d  %-40s %s\n", test.level, test.name, test.summary);
}

void listGlState() {
  std::printf("Scenarios (the host's state before each call):\n");
  for (const validator::HostStateScenario& scenario : validator::hostStateScenarios())
    std::printf("  %-24s %s\n", scenario.name, scenario.description);
  std::printf("GL state captured before and after each call:\n");
  for (const std::string& name : validator::glStateNames()) std::printf("  %s\n", name.c_str());
}

// The allowed-changes file that documents the default plug-in, beside this tool.
std::string defaultAllowedChangesPath() {
  return (std::filesystem::path(defaultPluginPath()).parent_path() / TESSALOQUIN_ALLOWED_GL_CHANGES_FILE).string();
}

bool buildSettings(const ValidateOptions& options, validator::ValidatorSettings& settings, std::string& error) {
  // Absolute: every test process loads the same file, whatever its working folder.
  settings.pluginPath = std::filesystem::absolute(pluginFileOf(options.common.pluginPath)).string();
  settings.level = options.level;
  settings.seed = options.seed ? *options.seed : std::random_device{}();
  settings.repeat = options.repeat;
  settings.quick = options.quick;
  if (options.timeoutSeconds > 0) settings.timeLimitSeconds = options.timeoutSeconds;
  settings.backend = options.common.backend;
  settings.onlyTests = options.onlyTests;

  std::vector<std::string> files = options.allowedChangeFiles;
  if (options.common.pluginPath.empty() && files.empty() && std::filesystem::exists(defaultAllowedChangesPath()))
    files.push_back(defaultAllowedChangesPath());
  for (const std::string& file : files)
    if (!settings.allowedGlChanges.addFile(file, error)) return false;
  for (const std::string& entry : options.allowedChanges)
    if (!settings.allowedGlChanges.add(entry, error)) return false;
  return true;
}

}  // namespace

CLI::App& addValidateCommand(CLI::App& app, ValidateOptions& options) {
  CLI::App* command = app.add_subcommand("validate", "Validate an FFGL 2 plug-in: each test in its own process");
  addCommonOptions(*command, options.common, glOption);
  command
      ->add_option("--level", options.level,
                   "Highest level to run: 1 identity, 2 lifecycle, 3 parameters, "
                   "4 GL hygiene, 5 stress")
      ->check(CLI::Range(validator::lowestLevel, validator::highestLevel));
  command->add_option("--seed", options.seed, "Seed of every random choice (default: a fresh one, printed)");
  command->add_option("--repeat", options.repeat, "Run every test this many times, with seeds seed, seed+1, ...")
      ->check(CLI::Range(1, 1000));
  command->add_option("--json", options.jsonPath, "Also write the report as JSON to this file");
  command->add_option("--only", options.onlyTests, "Run only these tests (names from --list), whatever the level");
  command->add_flag(
      "--quick", options.quick,
      "Far fewer cycles and frames in the heavy tests (every check still runs); for slow runs such as valgrind");
  command
      ->add_option("--timeout", options.timeoutSeconds,
                   "Time limit of every test in seconds (default: each test's own)")
      ->check(CLI::PositiveNumber);
  command->add_option(
      "--allow-gl-change", options.allowedChanges,
      "SCENARIO:STATE change the plug-in documents (scenario * for all), e.g. zero-width-viewport:GL_VIEWPORT");
  command
      ->add_option("--allowed-gl-changes", options.allowedChangeFiles,
                   "File of SCENARIO:STATE lines, # comments (default for the plug-in built beside this tool: "
                   "the file of the changes it documents)")
      ->check(CLI::ExistingFile);
  command->add_flag("--list", options.listTests, "List the tests and their levels, and run none");
  command->add_flag("--list-gl-state", options.listGlState, "List the scenarios and GL state names, and run none");
  return *command;
}

int runValidate(const ValidateOptions& options) {
  if (options.listTests || options.listGlState) {
    if (options.listTests) listTests();
    if (options.listGlState) listGlState();
    return 0;
  }
  validator::ValidatorSettings settings;
  std::string error;
  std::vector<const validator::TestCase*> tests;
  if (!buildSettings(options, settings, error) || !validator::selectTests(settings, tests, error) ||
      (!options.jsonPath.empty() && !canWriteFileAt(options.jsonPath, error, MissingFolder::MakeOneLevel)))
    throw CommandFailure(error, usageStatus);

  std::fputs(validator::formatHeader(settings, tests.size()).c_str(), stdout);
  std::fflush(stdout);
  const auto launcher = validator::makeTestLauncher(settings);
  const validator::ValidationReport report =
      validator::runValidation(settings, tests, *launcher, [&settings](const validator::TestResult& result) {
        std::fputs(validator::formatResult(result, settings).c_str(), stdout);
        std::fflush(stdout);
      });
  std::fputs(validator::formatFigureTable(report).c_str(), stdout);
  if (!options.jsonPath.empty()) {
    std::unique_ptr<MadeFolder> made;
    if (!makeFolderFor(options.jsonPath, made, error) ||
        !writeFileAtomically(options.jsonPath, validator::formatJsonReport(report, settings) + "\n", error))
      throw CommandFailure(error);
    if (made) made->keep();
  }
  std::fputs(validator::formatSummary(report).c_str(), stdout);
  return report.allPassed() ? 0 : 1;
}
