// `tessaloquin validate`: a strict validator for FFGL 2 plug-ins. Every test
// runs in a child process with a time limit; exit status 0 only when all pass.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <random>

#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "output/OutputPaths.h"
#include "platform/AtomicFile.h"
#include "platform/PathText.h"
#include "reporting/ProgressLine.h"
#include "validator/EnvironmentProbe.h"
#include "validator/GlHostState.h"
#include "validator/GlStateCapture.h"
#include "validator/ReportJson.h"
#include "validator/ReportJunit.h"
#include "validator/ReportText.h"
#include "validator/TestRegistry.h"
#include "validator/TextEscaping.h"
#include "validator/Validation.h"

namespace cli {

namespace {

// Prints the level first, since that number is what --level compares against, then the name that
// --only takes.
void listTests() {
  for (const validator::TestCase& test : validator::allTests())
    std::printf("%d  %-40s %-13s %s\n", test.level, test.name, validator::testClassName(test.testClass), test.summary);
}

// Prints the two halves of a SCENARIO:STATE entry as --allow-gl-change takes it: the scenario
// names, then the state names.
void listGlState() {
  std::printf("Scenarios (the host's state before each call):\n");
  for (const validator::HostStateScenario& scenario : validator::hostStateScenarios())
    std::printf("  %-24s %s\n", scenario.name, scenario.description);
  std::printf("GL state captured before and after each call:\n");
  for (const std::string& name : validator::glStateNames()) std::printf("  %s\n", name.c_str());
}

// Turns the parsed options into settings. A failure comes only from an allowance that cannot be
// added, and by then `settings` is partly filled, so the caller must not go on with it.
platform::Result<> buildSettings(const ValidateOptions& options, validator::ValidatorSettings& settings) {
  // Absolute: every test process loads the same file, whatever its working folder.
  settings.pluginPath =
      platform::textOf(std::filesystem::absolute(platform::pathOf(pluginFileOf(options.common.pluginPath))));
  if (!options.toolPath.empty()) settings.toolPath = options.toolPath;
  settings.level = options.level;
  // A seed given as 0 counts as given, because the option is tested for presence and not for its
  // value.
  settings.seed = options.seed ? *options.seed : std::random_device{}();
  settings.repeat = options.repeat;
  settings.quick = options.quick;
  settings.strict = options.strict;
  // positiveSeconds refuses 0 on the command line, so 0 or less here means the option was not
  // given and the setting keeps its default. The budget below works the same way.
  if (options.timeoutSeconds > 0) settings.timeLimitSeconds = options.timeoutSeconds;
  if (options.budgetSeconds > 0) settings.heavyTestBudgetSeconds = options.budgetSeconds;
  settings.backend = options.common.backend;
  settings.onlyTests = options.onlyTests;
  // Absolute: the reproduce line runs from any folder.
  for (const std::string& file : options.allowedChangeFiles)
    settings.allowanceFilesGiven.push_back(platform::textOf(std::filesystem::absolute(platform::pathOf(file))));
  // Allowances are kept twice: as given here, for the reproduce line, and parsed into
  // allowedGlChanges below, for judging the tests.
  settings.allowanceEntriesGiven = options.allowedChanges;

  // The changes a plug-in documents, in the file beside it, however the plug-in was named.
  std::vector<std::string> files = options.allowedChangeFiles;
  // Needs settings.pluginPath, so it must come after that is set above.
  const std::string beside = validator::allowedGlChangesBeside(settings.pluginPath);
  std::error_code missing;
  // The file beside the plug-in counts only when no file was named: one --allowed-gl-changes
  // replaces it, while --allow-gl-change entries add to it. The error_code form makes an
  // unreadable path count as no file instead of throwing.
  if (files.empty() && std::filesystem::is_regular_file(platform::pathOf(beside), missing)) files.push_back(beside);
  for (const std::string& file : files)
    if (platform::Result<> added = settings.allowedGlChanges.addFile(file); !added) return added;
  // Single entries go through the same set as the files, and the first one refused ends the whole
  // setup with its reason.
  for (const std::string& entry : options.allowedChanges)
    if (platform::Result<> added = settings.allowedGlChanges.add(entry); !added) return added;
  return {};
}

// Option checks whose error is one line saying what is accepted.
CLI::Validator wholeNumberFrom(long lowest, long highest, const std::string& what) {
  const std::string accepted = "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
  // The lambda copies the bounds and texts, since it runs after this function has returned.
  // `accepted` is used twice, in the error and as the option's description in the help.
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        // std::stol throws for text without a number and for one too large for a long; both fall
        // through to the same message as a number out of range.
        try {
          size_t used = 0;
          const long value = std::stol(text, &used);
          // `used` catches trailing text: for "3.5" stol reads 3 and uses 1 of 3 characters, so
          // the value is refused instead of being cut to 3.
          if (used == text.size() && value >= lowest && value <= highest) return std::string();
        } catch (const std::exception&) {
        }
        return "'" + text + "' is not " + accepted + " (" + what + ")";
      },
      accepted);
}

// Like wholeNumberFrom, but for fractions, with one day (86400 seconds) as the upper end.
CLI::Validator positiveSeconds() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        try {
          size_t used = 0;
          const double value = std::stod(text, &used);
          // std::stod also reads "nan" and "inf". The first fails `value > 0` and the second the
          // upper end, so neither gets through.
          if (used == text.size() && value > 0 && value <= 86400) return std::string();
        } catch (const std::exception&) {
        }
        return "'" + text + "' is not a time limit: give seconds above 0, up to 86400 (for example 30 or 2.5)";
      },
      "SECONDS");
}

// Shows on standard error, when it is a terminal, which test runs and for
// how long, rewritten in place once a second.
class RunningTestLine {
 public:
  // Called repeatedly while a test runs, but redraws only when the test or the whole second
  // changes: calls at 2.1 and 2.9 seconds draw once, and 3.0 draws again.
  void show(const validator::TestCase& test, double seconds) {
    const long whole = static_cast<long>(seconds);
    if (test.name == shownTest && whole == shownSecond) return;
    shownTest = test.name;
    shownSecond = whole;
    line.showStep(std::string("running ") + test.name, reporting::formatDuration(static_cast<double>(whole)));
  }
  void clear() {
    // Takes the line away before other output. Forgetting the name makes the next show draw again,
    // even for the same test in the same second.
    line.finish();
    shownTest.clear();
  }

 private:
  // What is on the line now, so that show can tell whether anything changed.
  reporting::ProgressLine line{"test", 0};
  std::string shownTest;
  long shownSecond = -1;
};

// What the run prints holds what the plug-in wrote and named: escaped, so
// that a NUL does not cut it nor an ESC drive the terminal.
void print(const std::string& text) {
  const std::string printable = validator::printableText(text);
  std::fwrite(printable.data(), 1, printable.size(), stdout);
}

// Throws when the folder or the file cannot be made. The text goes in through an atomic write, so
// a failed one does not leave half a report at `path`.
void writeReport(const std::string& path, const std::string& text) {
  std::unique_ptr<output::MadeFolder> made;
  orThrow(output::makeFolderFor(path, made));
  orThrow(platform::writeFileAtomically(path, text));
  // A folder made for the report is kept only once the file is in it; a throw above skips this.
  // `made` is null when there was no folder to make.
  if (made) made->keep();
}

// Whether a report may be written at `path` (none asked when it is empty).
platform::Result<> canWriteReport(const std::string& path) {
  // An empty path passes, so runValidate can check both report options without asking which were
  // given.
  if (path.empty()) return {};
  return output::canWriteFileAt(path, output::MissingFolder::MakeOneLevel);
}

// A report written over the plug-in it judges would destroy what is validated.
platform::Result<> isNotThePlugin(const std::string& option, const std::string& path, const std::string& pluginPath) {
  // The comparison is of files and not of spellings. `option` is only there to name the culprit in
  // the message.
  if (path.empty() || !output::isSameFile(path, pluginPath)) return {};
  return platform::fail(option + " " + path +
                        " names the plug-in file being validated; the report needs a name of its own");
}

}  // namespace

// CLI11 writes into `options` while it parses, so the object must outlive `app`'s parsing. The
// checks here see one value at a time; whatever needs the plug-in or several options together
// waits for runValidate.
CLI::App& addValidateCommand(CLI::App& app, ValidateOptions& options) {
  CLI::App* command = app.add_subcommand("validate", "Validate an FFGL 2 plug-in: each test in its own process");
  addCommonOptions(*command, options.common, glOption);
  command
      ->add_option("--level", options.level,
                   "Highest level to run: 1 identity, 2 lifecycle, 3 parameters, "
                   "4 GL hygiene, 5 stress")
      ->check(wholeNumberFrom(validator::lowestLevel, validator::highestLevel,
                              "1 identity, 2 lifecycle, 3 parameters, 4 GL hygiene, 5 stress"));
  // Digits only, so "-1", "+5" and "0x10" are refused before any conversion. Twenty digits is the
  // length of the largest seed named in the message.
  command->add_option("--seed", options.seed, "Seed of every random choice (default: a fresh one, printed)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return !text.empty() && text.size() <= 20 && text.find_first_not_of("0123456789") == std::string::npos
                       ? std::string()
                       : "'" + text + "' is not a seed: give a whole number from 0 to 18446744073709551615";
          },
          "SEED"));
  command->add_option("--repeat", options.repeat, "Run every test this many times, with seeds seed, seed+1, ...")
      ->check(wholeNumberFrom(1, 1000, "how many times each test runs"));
  command->add_option("--json", options.jsonPath, "Also write the report as JSON to this file");
  command->add_option("--junit", options.junitPath, "Also write the report as JUnit XML to this file, for CI");
  // Has no check of its own: the names travel through the settings, and runValidate reports a
  // selection that selectTests refuses.
  command->add_option("--only", options.onlyTests, "Run only these tests (names from --list), whatever the level");
  command->add_flag(
      "--quick", options.quick,
      "Far fewer cycles and frames in the heavy tests (every check still runs); for slow runs such as valgrind");
  command->add_flag(
      "--strict", options.strict,
      "Hostile-host checks (calls no host makes, host state FFGL does not hand over) and findings (allocations "
      "in a frame, empty frames, mapped read-backs) fail the run");
  command
      ->add_option("--timeout", options.timeoutSeconds,
                   "Time limit of every test in seconds (default: each test's own)")
      ->check(positiveSeconds());
  command
      ->add_option("--budget", options.budgetSeconds,
                   "Seconds each heavy test may spend on its cycles and frames; fewer run when the plug-in is slow "
                   "(default: 60, 20 with --quick)")
      ->check(positiveSeconds());
  command->add_option(
      "--allow-gl-change", options.allowedChanges,
      "SCENARIO:STATE change the plug-in documents (scenario * for all), e.g. zero-width-viewport:GL_VIEWPORT");
  // An explicitly named file must exist, unlike the default one beside the plug-in, which may be
  // absent.
  command
      ->add_option("--allowed-gl-changes", options.allowedChangeFiles,
                   "File of SCENARIO:STATE lines, # comments (default: NAME.allowed-gl-changes beside the "
                   "plug-in library NAME.so or NAME.dll, when there is one)")
      ->check(CLI::Validator(
          [](std::string& path) -> std::string {
            std::error_code error;
            return std::filesystem::is_regular_file(platform::pathOf(path), error)
                       ? std::string()
                       : "there is no file '" + path + "' of allowed GL changes";
          },
          "FILE"));
  command->add_flag("--list", options.listTests, "List the tests and their levels, and run none");
  command->add_flag("--list-gl-state", options.listGlState, "List the scenarios and GL state names, and run none");
  return *command;
}

// Goes from cheap to costly: lists, settings, selection and report paths first, then the
// environment probe, the tests and the reports. A mistake in the options throws with usageStatus
// before a test launcher exists, which keeps it apart from a plug-in that fails its tests.
int runValidate(const ValidateOptions& options) {
  // Listing comes before buildSettings, so it needs no plug-in. With both flags given, both lists
  // are printed.
  if (options.listTests || options.listGlState) {
    if (options.listTests) listTests();
    if (options.listGlState) listGlState();
    return 0;
  }
  validator::ValidatorSettings settings;
  const auto usageCheck = [](const platform::Result<>& checked) {
    if (!checked) throw CommandFailure(checked.message(), usageStatus);
  };
  usageCheck(buildSettings(options, settings));
  platform::Result<std::vector<const validator::TestCase*>> selected = validator::selectTests(settings);
  if (!selected) throw CommandFailure(selected.message(), usageStatus);
  const std::vector<const validator::TestCase*> tests = std::move(selected).value();
  // Checked before the run, so that an unusable report path does not show up only after all tests
  // have run.
  usageCheck(canWriteReport(options.jsonPath));
  usageCheck(canWriteReport(options.junitPath));
  // Compares with the path buildSettings resolved, so it must follow that call.
  usageCheck(isNotThePlugin("--json", options.jsonPath, settings.pluginPath));
  usageCheck(isNotThePlugin("--junit", options.junitPath, settings.pluginPath));

  const auto launcher = validator::makeTestLauncher(settings);
  const validator::RunEnvironment environment = validator::probeEnvironment(settings, *launcher);
  print(validator::formatHeader(settings, tests.size(), environment.facts));
  if (!environment.problem.empty()) print("  (not all of it could be learnt: " + environment.problem + ")\n");
  // Must be set before runValidation, which gets what the probe learnt about instances through the
  // settings.
  settings.instanceFailure = environment.instanceFailure;
  // Flushed so that the header is out before the first test, also when standard output is a pipe
  // and would be buffered.
  std::fflush(stdout);

  RunningTestLine running;
  bool hostileHeadingShown = false;
  // The first callback gets each result, the second the running test and its seconds. The last
  // argument points into `environment`, which therefore has to live until the run ends; it is null
  // when the probe met no load failure.
  validator::ValidationReport report = validator::runValidation(
      settings, tests, *launcher,
      [&](const validator::TestResult& result) {
        // The progress line goes first, or the result would be printed onto it.
        running.clear();
        // The heading stands once, before the first hostile-host result, and is left out when
        // there is none.
        if (result.isHostileHost() && !hostileHeadingShown) {
          print(validator::formatHostileHostHeading(settings));
          hostileHeadingShown = true;
        }
        print(validator::formatResult(result, settings));
        std::fflush(stdout);
      },
      [&](const validator::TestCase& test, double seconds) { running.show(test, seconds); },
      environment.loadFailure ? &*environment.loadFailure : nullptr);
  running.clear();
  // The run does not know these three; they must be filled in before the formatting below, which
  // reads the report.
  report.toolVersion = TESSALOQUIN_VERSION;
  report.facts = environment.facts;
  report.environmentProblem = environment.problem;
  print(validator::formatFigureTable(report));
  // Reports are written before the summary, so one that cannot be written throws and ends the
  // command without a summary or a test status.
  if (!options.jsonPath.empty()) writeReport(options.jsonPath, validator::formatJsonReport(report, settings) + "\n");
  if (!options.junitPath.empty()) writeReport(options.junitPath, validator::formatJunitReport(report, settings));
  print(validator::formatSummary(report));
  return validator::exitStatusOf(report);
}

}  // namespace cli
