// The validator against plug-ins that misbehave towards the process they are
// loaded into (tests/validator/hostile/): each run ends within its limits,
// leaves no process behind, names what the plug-in did, and its reports stay
// readable whatever the plug-in wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/LeftProcesses.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"
#include "validator/EnvironmentProbe.h"
#include "validator/ReportJson.h"
#include "validator/ReportJunit.h"
#include "validator/ReportText.h"
#include "validator/TestRegistry.h"
#include "validator/TextEscaping.h"
#include "validator/Validation.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct ToolRun {
  validator::RunEnvironment environment;
  validator::ValidationReport report;
  double seconds = 0.0;
};

// A run as the tool makes one: the probe first, then the tests.
ToolRun runLikeTheTool(const validator::ValidatorSettings& given) {
  validator::ValidatorSettings settings = given;
  const std::vector<const validator::TestCase*> tests = testsupport::valueOf(validator::selectTests(settings));
  const auto start = Clock::now();
  auto launcher = validator::makeTestLauncher(settings);
  ToolRun run;
  run.environment = validator::probeEnvironment(settings, *launcher);
  settings.instanceFailure = run.environment.instanceFailure;
  run.report = validator::runValidation(settings, tests, *launcher, nullptr, nullptr,
                                        run.environment.loadFailure ? &*run.environment.loadFailure : nullptr);
  run.report.facts = run.environment.facts;
  run.seconds = secondsSince(start);
  return run;
}

validator::ValidatorSettings settingsFor(const std::string& plugin, std::vector<std::string> only) {
  validator::ValidatorSettings settings;
  settings.pluginPath = testgl::pluginVariantPath(plugin);
  settings.seed = 7;
  settings.quick = true;
  settings.onlyTests = std::move(only);
  return settings;
}

std::string allText(const validator::TestResult& result, const validator::ValidatorSettings& settings) {
  std::string notes;
  for (const std::string& note : result.outcome.notes) notes += note + "\n";
  return validator::formatResult(result, settings) + notes;
}

struct HostileCase {
  const char* plugin;
  std::vector<std::string> tests;
  double timeoutSeconds;  // 0: each test's own
  // The first test's status and what its text (with its notes) holds.
  validator::TestStatus status;
  std::vector<const char*> parts;
  const char* absent;     // a text it must not hold ("" for none)
  bool stopsRun;          // the plug-in does not load: one result, the run ends
  double longestSeconds;  // the whole run, probe included, ends before this
};

void PrintTo(const HostileCase& hostile, std::ostream* out) { *out << hostile.plugin << " / " << hostile.tests[0]; }

class HostilePlugin : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostilePlugin, EndsInTimeLeavesNoProcessAndSaysWhatItDid) {
  const HostileCase& hostile = GetParam();
  validator::ValidatorSettings settings = settingsFor(hostile.plugin, hostile.tests);
  if (hostile.timeoutSeconds > 0) settings.timeLimitSeconds = hostile.timeoutSeconds;
  const ToolRun run = runLikeTheTool(settings);
  const validator::ValidationReport& report = run.report;

  EXPECT_LT(run.seconds, hostile.longestSeconds);
  ASSERT_EQ(report.results.size(), hostile.stopsRun ? 1u : hostile.tests.size());
  EXPECT_EQ(!report.stoppedBecause.empty(), hostile.stopsRun) << report.stoppedBecause;
  EXPECT_EQ(report.testsNotRun, hostile.stopsRun ? static_cast<int>(hostile.tests.size()) - 1 : 0);
  // Findings run last: the first test named is found by its name.
  const validator::TestResult* named = &report.results[0];
  for (const validator::TestResult& result : report.results)
    if (result.test->name == hostile.tests[0]) named = &result;
  const validator::TestResult& first = *named;
  const std::string text = allText(first, settings);
  EXPECT_EQ(first.outcome.status(), hostile.status) << text;
  for (const std::string part : hostile.parts)
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  if (*hostile.absent != '\0') {
    EXPECT_EQ(text.find(hostile.absent), std::string::npos) << text;
  }
  // The other tests are not turned into failures by what the first one met.
  for (const validator::TestResult& result : report.results) {
    if (&result == &first) continue;
    EXPECT_TRUE(result.outcome.passed()) << allText(result, settings);
  }
  // Every process the plug-in started is gone: the launcher adopted and ended them.
  EXPECT_EQ(platform::runningChildProcesses(), std::vector<std::string>());
}

using validator::TestStatus;

INSTANTIATE_TEST_SUITE_P(
    Faults, HostilePlugin,
    ::testing::Values(
        // The probe's own limit is the --timeout given: the run ends there, not
        // after every test's limit as well.
        HostileCase{"HostileHangsWhileLoading",
                    {"identity.info-record", "identity.capabilities", "lifecycle.host-order"},
                    2,
                    TestStatus::Failed,
                    {"made no progress for ", "killed at its time limit of 2 s (a hang) during: loading ",
                     "could not load the plug-in library"},
                    "",
                    true,
                    10},
        HostileCase{"HostileStopsWhileLoading",
                    {"identity.info-record", "lifecycle.host-order"},
                    0,
                    TestStatus::Failed,
                    {"crashed with SIGSTOP", "the process stopped itself, and was ended during: loading "},
                    "",
                    true,
                    10},
        // A truncated library: the loader's SIGBUS ends the run as a library that does not load.
        HostileCase{"HostileTruncated",
                    {"identity.info-record", "lifecycle.host-order"},
                    0,
                    TestStatus::Failed,
                    {"crashed with SIGBUS", "during: loading "},
                    "",
                    true,
                    10},
        HostileCase{"HostileCrashesInGetInfo",
                    {"identity.entry-points"},
                    0,
                    TestStatus::Failed,
                    {"crashed with SIGSEGV", "during: plugMain(0, get info) after SetLogCallback"},
                    "during: SetLogCallback",
                    false,
                    20},
        // Helpers that hold the test process's pipes do not turn its tests into hangs.
        HostileCase{"HostileHelperAtLoad",
                    {"identity.info-record", "lifecycle.host-order"},
                    0,
                    TestStatus::Passed,
                    {"which the validator ended: ", " (licence-helper)"},
                    "",
                    false,
                    10},
        HostileCase{"HostileHelperAtLoadDaemon",
                    {"lifecycle.process-left-as-found", "identity.info-record", "lifecycle.host-order"},
                    0,
                    TestStatus::Failed,
                    {"FIND  lifecycle.process-left-as-found", "(licence-helper) it started still runs",
                     "first seen after loading the library (its constructors)", "which the validator ended: "},
                    "",
                    false,
                    10},
        HostileCase{"HostileHelperAtInstantiateSetsid",
                    {"lifecycle.process-left-as-found", "lifecycle.host-order"},
                    0,
                    TestStatus::Failed,
                    {"(licence-helper) it started still runs", "first seen after plugMain(18, instantiate with GL)"},
                    "",
                    false,
                    10},
        HostileCase{"HostileHelperAtInstantiate",
                    {"lifecycle.host-order", "identity.info-record"},
                    0,
                    TestStatus::Passed,
                    {"which the validator ended: ", " (licence-helper)"},
                    "",
                    false,
                    10},
        // A thread left running: named before the unload, which it does not survive (its code is gone).
        HostileCase{"HostileLeavesWritingThread",
                    {"lifecycle.threads-after-unload", "identity.info-record"},
                    0,
                    TestStatus::Failed,
                    {"thread(s) it started still running: ", " (stray-writer)"},
                    "",
                    false,
                    20},
        HostileCase{"HostileClosesStandardStreams",
                    {"lifecycle.process-left-as-found", "lifecycle.host-order"},
                    0,
                    TestStatus::Failed,
                    {"after 19 and 2 standard output (1) was closed", "after 19 and 2 standard error (2) ",
                     "(first seen after plugMain(18, instantiate with GL))"},
                    "",
                    false,
                    10},
        HostileCase{"HostileChangesProcess",
                    {"lifecycle.process-left-as-found", "lifecycle.host-order"},
                    0,
                    TestStatus::Failed,
                    {"the working folder is /, not ", "the environment variable PATH was removed",
                     "the file-creation mask (umask) is 0777, not "},
                    "",
                    false,
                    10},
        HostileCase{"HostileClosesDescriptors",
                    {"lifecycle.host-order", "identity.info-record"},
                    0,
                    TestStatus::Failed,
                    {"the plug-in closed the validator's result channel, a file descriptor it did not open",
                     "could not report what it found during: plugMain(18, instantiate with GL)"},
                    "did the plug-in call exit?",
                    false,
                    20}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.plugin); });

// What the plug-in writes, whatever the bytes, leaves every report readable:
// the text escaped (a NUL does not cut it, an ESC does not reach the
// terminal), the JSON valid, the JUnit report within the schema.
struct OutputCase {
  const char* plugin;
  std::vector<std::string> tests;
  std::vector<const char*> textParts;
};

void PrintTo(const OutputCase& output, std::ostream* out) { *out << output.plugin; }

class HostileOutput : public ::testing::TestWithParam<OutputCase> {};

const std::string junitSchema = std::string(TESSALOQUIN_SOURCE_DIR) + "/tests/validator/schema/junit.xsd";

TEST_P(HostileOutput, KeepsEveryReportReadable) {
  const OutputCase& output = GetParam();
  const validator::ValidatorSettings settings = settingsFor(output.plugin, output.tests);
  const ToolRun run = runLikeTheTool(settings);
  ASSERT_EQ(run.report.results.size(), output.tests.size());
  // The header has the plug-in's identity and the GL driver.
  const std::string header = validator::formatHeader(settings, output.tests.size(), run.environment.facts);
  EXPECT_NE(header.find(", ID HSTL, FFGL 2.1, version 1.0; file of "), std::string::npos) << header;
  EXPECT_EQ(header.find("(renderer unknown)"), std::string::npos) << header;
  EXPECT_EQ(run.environment.problem, "");

  std::string text = header;
  for (const validator::TestResult& result : run.report.results) {
    text += validator::formatResult(result, settings);
    // What the process wrote is kept bounded: the end of it.
    EXPECT_LE(result.outcome.output.size(), 64u * 1024u);
  }
  const std::string printable = validator::printableText(text);
  // (the end of it shown: the output's last lines are long)
  for (const std::string part : output.textParts)
    EXPECT_NE(printable.find(part), std::string::npos)
        << part << " in\n"
        << printable.substr(printable.size() - std::min<size_t>(printable.size(), 3000));
  for (const char control : {'\0', '\x1b', '\r', '\x07', '\x7f'})
    EXPECT_EQ(printable.find(control), std::string::npos) << static_cast<int>(control);

  const std::string json = validator::formatJsonReport(run.report, settings);
  EXPECT_TRUE(nlohmann::json::accept(json));

  const std::string path = ::testing::TempDir() + output.plugin + "-report.xml";
  std::ofstream(path, std::ios::binary) << validator::formatJunitReport(run.report, settings);
  EXPECT_EQ(std::system(("xmllint --noout --schema '" + junitSchema + "' '" + path + "' 2>&1").c_str()), 0)
      << readFile(path).substr(0, 4000);
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, HostileOutput,
    ::testing::Values(
        // Draws nothing, so gl.picture-coverage finds it and shows the output.
        OutputCase{
            "HostilePrintsGarbage",
            {"gl.picture-coverage", "lifecycle.host-order"},
            {"before NUL\\x00after NUL \\x1B[2J\\x1B[H\\x07\\x08\\x0D\\x7F\\x01\\x1F \\xFF\\xFE\\xC3(", "\\xC2\\x9B"}},
        OutputCase{"HostileLeavesWritingThread",
                   {"gl.picture-coverage", "lifecycle.threads-after-unload"},
                   {"still writing \\x1B[31m\\x00\\xFF"}},
        // The name's Latin-1 bytes are replaced; the header keeps the rest.
        OutputCase{
            "HostileNamedInLatin1", {"identity.info-record"}, {"plug-in Caf\xEF\xBF\xBD Cr\xEF\xBF\xBDme, ID HSTL"}}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.plugin); });

// A plug-in in a folder whose name is not UTF-8 (Latin-1 "café") is loaded and validated.
TEST(HostilePath, APathThatIsNotUtf8Works) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "caf\xe9-validate";
  std::filesystem::create_directories(folder);
  const std::filesystem::path plugin = folder / "HealthySource.so";
  std::filesystem::copy_file(testgl::pluginVariantPath("HealthySource"), plugin,
                             std::filesystem::copy_options::overwrite_existing);
  validator::ValidatorSettings settings =
      settingsFor("HealthySource", {"identity.info-record", "lifecycle.host-order"});
  settings.pluginPath = plugin.string();
  const ToolRun run = runLikeTheTool(settings);
  EXPECT_TRUE(run.report.allPassed());
  for (const validator::TestResult& result : run.report.results)
    EXPECT_TRUE(result.outcome.passed()) << allText(result, settings);
  EXPECT_EQ(run.environment.fact("pluginName"), "Healthy Source");
  EXPECT_TRUE(nlohmann::json::accept(validator::formatJsonReport(run.report, settings)));
  std::filesystem::remove_all(folder);
}

// The tool itself, started as a shell starts it (the signals' default
// actions), its standard output and error in files or closed.
struct Started {
  pid_t pid = -1;
  std::string out, err;
};

Started startTool(const std::vector<std::string>& arguments, bool closeStreams) {
  Started started;
  const std::string base = ::testing::TempDir() + "hostile-tool-" + std::to_string(::getpid()) + "-" +
                           std::to_string(Clock::now().time_since_epoch().count());
  started.out = base + ".out";
  started.err = base + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (closeStreams) {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, started.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, started.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::vector<std::string> words = {TESSALOQUIN_TOOL};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  EXPECT_EQ(posix_spawn(&started.pid, TESSALOQUIN_TOOL, &actions, &attributes, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return started;
}

// Its exit status, or -1 when it did not end within the time.
int awaitTool(pid_t pid, double seconds) {
  const auto start = Clock::now();
  for (int status = 0; secondsSince(start) < seconds; std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

// The children of a process and their CPU time in clock ticks, from /proc.
std::vector<std::pair<pid_t, long>> childrenOf(pid_t parent) {
  std::vector<std::pair<pid_t, long>> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = readFile("/proc/" + name + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 2));
    std::string state;
    long ppid = 0, skip = 0, utime = 0, stime = 0;
    fields >> state >> ppid;
    for (int i = 0; i < 9; ++i) fields >> skip;
    fields >> utime >> stime;
    if (ppid == parent && state != "Z") children.push_back({static_cast<pid_t>(std::stol(name)), utime + stime});
  }
  return children;
}

bool processExists(pid_t pid) { return std::filesystem::exists("/proc/" + std::to_string(pid)); }

TEST(HostileTool, AFifoOrADeviceAsThePluginIsRefusedAtOnce) {
  const std::string fifo = ::testing::TempDir() + "hostile-fifo-" + std::to_string(::getpid()) + ".so";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& plugin : {fifo, std::string("/dev/zero")}) {
    const Started tool = startTool({"validate", plugin, "--only", "identity.info-record"}, false);
    EXPECT_EQ(awaitTool(tool.pid, 10), 2) << plugin;
    EXPECT_EQ(readFile(tool.err), "tessaloquin: cannot load " + plugin +
                                      ": it is not a regular file (a FIFO or a device), not a plug-in library\n");
    std::remove(tool.out.c_str());
    std::remove(tool.err.c_str());
  }
  std::remove(fifo.c_str());
}

// With its standard output and error closed, the tool still runs a good
// plug-in's tests in processes of their own, and they pass.
TEST(HostileTool, WithItsStandardStreamsClosedAGoodPluginPasses) {
  const std::string json = ::testing::TempDir() + "hostile-closed-" + std::to_string(::getpid()) + ".json";
  const Started tool = startTool({"validate", testgl::pluginVariantPath("HealthySource"), "--only",
                                  "identity.info-record", "--only", "lifecycle.host-order", "--quick", "--json", json},
                                 true);
  EXPECT_EQ(awaitTool(tool.pid, 60), 0);
  const nlohmann::json report = nlohmann::json::parse(readFile(json), nullptr, false);
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ(report["summary"]["passed"], 2);
  EXPECT_EQ(report["plugin"]["name"], "Healthy Source");
  std::remove(json.c_str());
}

// An interruption while a test spins in code 17: the test process is ended,
// one line says so, and the exit status is the signal's.
class HostileInterruption : public ::testing::TestWithParam<int> {};

TEST_P(HostileInterruption, EndsTheSpinningTestWithOneLine) {
  const int signalNumber = GetParam();
  const Started tool = startTool(
      {"validate", testgl::pluginVariantPath("HostileSpinsInFrame"), "--only", "lifecycle.host-order", "--seed", "7"},
      false);
  // The test process spins once the header is out (the probe is over) and it
  // has used half a second of CPU time.
  pid_t spinning = -1;
  for (const auto start = Clock::now(); spinning < 0 && secondsSince(start) < 30;
       std::this_thread::sleep_for(std::chrono::milliseconds(50)))
    for (const auto& [pid, ticks] : childrenOf(tool.pid))
      if (ticks >= ::sysconf(_SC_CLK_TCK) / 2 && readFile(tool.out).find("\n  level ") != std::string::npos)
        spinning = pid;
  ASSERT_GT(spinning, 0) << readFile(tool.out);
  ::kill(tool.pid, signalNumber);
  EXPECT_EQ(awaitTool(tool.pid, 10), 128 + signalNumber);
  EXPECT_EQ(readFile(tool.err),
            "tessaloquin: interrupted during the test lifecycle.host-order; its test process was ended and no report "
            "was written\n");
  EXPECT_FALSE(processExists(spinning));
  std::remove(tool.out.c_str());
  std::remove(tool.err.c_str());
}

INSTANTIATE_TEST_SUITE_P(Signals, HostileInterruption, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGINT    ? "SIGINT"
                                              : info.param == SIGTERM ? "SIGTERM"
                                                                      : "SIGHUP");
                         });

// Interrupted while a helper that detached itself (daemon) runs: the helper,
// adopted by the tool, is ended with the test process.
TEST(HostileInterruption, EndsAHelperThatDetachedItself) {
  const Started tool = startTool({"validate", testgl::pluginVariantPath("HostileHelperAtLoadDaemonSpins"), "--only",
                                  "lifecycle.host-order", "--seed", "7"},
                                 false);
  // The test's own helper: once the header is out (the probe and its helper
  // are over), while the test spins in its first frame.
  pid_t helper = -1;
  for (const auto start = Clock::now(); helper < 0 && secondsSince(start) < 30;
       std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
    const std::string out = readFile(tool.out);
    if (out.find("\n  level ") == std::string::npos) continue;
    for (const auto& [pid, ticks] : childrenOf(tool.pid))
      if (readFile("/proc/" + std::to_string(pid) + "/comm") == "licence-helper\n") helper = pid;
  }
  ASSERT_GT(helper, 0) << readFile(tool.out);
  ::kill(tool.pid, SIGTERM);
  EXPECT_EQ(awaitTool(tool.pid, 10), 128 + SIGTERM);
  EXPECT_FALSE(processExists(helper));
  std::remove(tool.out.c_str());
  std::remove(tool.err.c_str());
}

}  // namespace
