// What the tool says and how it ends when it is interrupted mid-run: the line
// on a fresh line of its own even over a progress line, and the preview
// ending as a render does, with 128 + the signal's number.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "BackgroundTool.h"
#include "ToolRunner.h"

namespace {

struct InterruptionCase {
  const char* name;
  std::vector<std::string> arguments;  // "{}" stands for the test's folder
  bool onTerminal;
  const char* waitForOutput;  // on standard output, or on standard error when it is on a terminal
  int signal;
  const char* said;  // the start of the line that must begin a line of its own
};

void PrintTo(const InterruptionCase& c, std::ostream* out) { *out << c.name; }

class Interruption : public ::testing::TestWithParam<InterruptionCase> {};

TEST_P(Interruption, EndsWithOneLineOfItsOwnAndTheSignalsStatus) {
  const InterruptionCase& c = GetParam();
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the suite under scripts/with-display.sh";
  const ScratchFolder folder;
  std::vector<std::string> arguments;
  for (std::string argument : c.arguments) {
    const size_t at = argument.find("{}");
    if (at != std::string::npos) argument.replace(at, 2, folder.path());
    arguments.push_back(argument);
  }
  ToolStart start;
  start.onTerminal = c.onTerminal;
  BackgroundTool tool(arguments, start);
  ASSERT_TRUE(c.onTerminal ? tool.waitForError(c.waitForOutput) : tool.waitForOutput(c.waitForOutput))
      << tool.out() << tool.err();
  tool.sendSignal(c.signal);
  const ToolResult result = tool.wait();
  EXPECT_EQ(result.exitCode, 128 + c.signal) << "signal " << result.signal << ": " << result.err;
  const size_t at = result.err.rfind(c.said);
  ASSERT_NE(at, std::string::npos) << result.err;
  EXPECT_TRUE(at == 0 || result.err[at - 1] == '\n') << "the line does not start a line: " << result.err;
  EXPECT_EQ(result.err.find('\n', at), result.err.size() - 1) << "more follows the line: " << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Interruption,
    ::testing::Values(
        // Ctrl+C while the progress line shows "... 5h01m left": the line
        // after it, not on it.
        InterruptionCase{"RenderOverItsProgressLine",
                         {"render", "--size", "320x180", "--frames", "100000", "-o", "{}/f-%06d.png"},
                         true,
                         " left",
                         SIGINT,
                         "tessaloquin: interrupted after "},
        InterruptionCase{"PreviewOnSigint",
                         {"preview", "--width", "160", "--height", "120", "--save-at", "2", "--save-dir", "{}"},
                         false,
                         "saved ",
                         SIGINT,
                         "tessaloquin: interrupted; the preview's window was closed"},
        InterruptionCase{"PreviewOnSigterm",
                         {"preview", "--width", "160", "--height", "120", "--save-at", "2", "--save-dir", "{}"},
                         false,
                         "saved ",
                         SIGTERM,
                         "tessaloquin: interrupted; the preview's window was closed"}),
    [](const ::testing::TestParamInfo<InterruptionCase>& info) { return std::string(info.param.name); });

}  // namespace
