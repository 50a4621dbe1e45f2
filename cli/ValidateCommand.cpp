// `tessaloquin validate`: a strict validator for FFGL 2 plug-ins. Every test
// runs in a child process with a time limit; exit status 0 only when all pass.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "Commands.h"
#include "DefaultPlugin.h"
#include "GlHostState.h"
#include "GlStateCapture.h"
#include "ReportJson.h"
#include "ReportText.h"
#include "TestRegistry.h"
#include "Validation.h"

#ifndef TESSALOQUIN_ALLOWED_GL_CHANGES_FILE
#define TESSALOQUIN_ALLOWED_GL_CHANGES_FILE "Tessaloquin.allowed-gl-changes"
#endif

namespace {

constexpr int usageError = 2;

void listTests() {
  for (const validator::TestCase& test : validator::allTests())
    std::printf("%d  %-40s %s\n", test.level, test.name, test.summary);
}

void listGlState() {
  std::printf("Scenarios (the host's state before each call):\n");
  for (const validator::HostStateScenario& scenario : validator::hostStateScenarios())
    std::printf("  %-24s %s\n", scenario.name, scenario.description);
  std::printf("GL state captured before and after each call:\n");
  for (const std::string& name : host::glStateNames()) std::printf("  %s\n", name.c_str());
}

// The allowed-changes file that documents the default plug-in, beside this tool.
std::string defaultAllowedChangesPath() {
  return (std::filesystem::path(defaultPluginPath()).parent_path() / TESSALOQUIN_ALLOWED_GL_CHANGES_FILE).string();
}

bool buildSettings(const ValidateOptions& options, validator::ValidatorSettings& settings, std::string& error) {
  // Absolute, because dlopen looks for a bare file name on the library path, not here.
  std::error_code noFile;
  settings.pluginPath = std::filesystem::absolute(options.pluginPath.empty() ? defaultPluginPath() : options.pluginPath).string();
  if (!std::filesystem::is_regular_file(settings.pluginPath, noFile)) {
    error = "no plug-in library at " + settings.pluginPath;
    return false;
  }
  settings.level = options.level;
  settings.seed = options.seed ? *options.seed : std::random_device{}();
  settings.repeat = options.repeat;
  settings.quick = options.quick;
  if (options.timeoutSeconds > 0) settings.timeLimitSeconds = options.timeoutSeconds;
  settings.backend = options.backend;
  settings.onlyTests = options.onlyTests;

  std::vector<std::string> files = options.allowedChangeFiles;
  if (options.pluginPath.empty() && files.empty() && std::filesystem::exists(defaultAllowedChangesPath()))
    files.push_back(defaultAllowedChangesPath());
  for (const std::string& file : files)
    if (!settings.allowedGlChanges.addFile(file, error)) return false;
  for (const std::string& entry : options.allowedChanges)
    if (!settings.allowedGlChanges.add(entry, error)) return false;
  return true;
}

}  // namespace

void addValidateCommand(CLI::App& app, ValidateOptions& options, int& status) {
  CLI::App* command = app.add_subcommand("validate", "Validate an FFGL 2 plug-in: each test in its own process");
  command->add_option("plugin", options.pluginPath,
                      "Plug-in library (default: the one built beside this tool, with its documented GL changes)");
  command->add_option("--level", options.level, "Highest level to run: 1 identity, 2 lifecycle, 3 parameters, "
                                                "4 GL hygiene, 5 stress")
      ->check(CLI::Range(validator::lowestLevel, validator::highestLevel));
  command->add_option("--seed", options.seed, "Seed of every random choice (default: a fresh one, printed)");
  command->add_option("--repeat", options.repeat, "Run every test this many times, with seeds seed, seed+1, ...")
      ->check(CLI::Range(1, 1000));
  command->add_option("--json", options.jsonPath, "Also write the report as JSON to this file");
  command->add_option("--only", options.onlyTests, "Run only these tests (names from --list), whatever the level");
  command->add_flag("--quick", options.quick,
                    "Far fewer cycles and frames in the heavy tests (every check still runs); for slow runs such as valgrind");
  command->add_option("--timeout", options.timeoutSeconds, "Time limit of every test in seconds (default: each test's own)")
      ->check(CLI::PositiveNumber);
  command->add_option("--allow-gl-change", options.allowedChanges,
                      "SCENARIO:STATE change the plug-in documents (scenario * for all), e.g. zero-width-viewport:GL_VIEWPORT");
  command->add_option("--allowed-gl-changes", options.allowedChangeFiles, "File of SCENARIO:STATE lines, # comments")
      ->check(CLI::ExistingFile);
  static const std::map<std::string, host::GlBackend> backends = {
      {"auto", host::GlBackend::Automatic}, {"egl", host::GlBackend::Egl}, {"glx", host::GlBackend::Glx}};
  command->add_option("--gl", options.backend, "GL context backend: auto, egl or glx")
      ->transform(CLI::CheckedTransformer(backends, CLI::ignore_case));
  command->add_flag("--list", options.listTests, "List the tests and their levels, and run none");
  command->add_flag("--list-gl-state", options.listGlState, "List the scenarios and GL state names, and run none");
  command->callback([&options, &status] { status = runValidate(options); });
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
  if (!buildSettings(options, settings, error) || !validator::selectTests(settings, tests, error)) {
    std::fprintf(stderr, "tessaloquin: %s\n", error.c_str());
    return usageError;
  }

  std::fputs(validator::formatHeader(settings, tests.size()).c_str(), stdout);
  std::fflush(stdout);
  const auto launcher = validator::makeTestLauncher(settings);
  const validator::ValidationReport report =
      validator::runValidation(settings, tests, *launcher, [&settings](const validator::TestResult& result) {
        std::fputs(validator::formatResult(result, settings).c_str(), stdout);
        std::fflush(stdout);
      });
  std::fputs(validator::formatFigureTable(report).c_str(), stdout);
  if (!options.jsonPath.empty() && !validator::writeJsonReport(report, settings, options.jsonPath, error)) {
    std::fprintf(stderr, "tessaloquin: %s\n", error.c_str());
    return 1;
  }
  std::fputs(validator::formatSummary(report).c_str(), stdout);
  return report.allPassed() ? 0 : 1;
}
