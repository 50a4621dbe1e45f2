/*
 * Runs the tool to its end through BackgroundTool and gives the tests what they need to judge the
 * result. The run functions differ only in the ToolStart they fill in, and the PNG and failure
 * helpers are built on the plain run. Files written by a run go to paths the test names, usually
 * inside a ScratchFolder that lasts as long as the test's object.
 */
#include "ToolRunner.h"

#include <stdlib.h>  // mkdtemp

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "BackgroundTool.h"

ToolResult runTool(const std::vector<std::string>& arguments, const EnvironmentChanges& changes) {
  return BackgroundTool(arguments, ToolStart{changes}).wait();
}

ToolResult runToolWithFileSizeLimit(const std::vector<std::string>& arguments, long bytes,
                                    const EnvironmentChanges& changes) {
  return BackgroundTool(arguments, ToolStart{changes, bytes}).wait();
}

// The -1 stands in the place where runToolWithFileSizeLimit puts its byte limit, so that the
// terminal flag after it can be set.
ToolResult runToolOnTerminal(const std::vector<std::string>& arguments) {
  return BackgroundTool(arguments, ToolStart{{}, -1, true}).wait();
}

// `ready` is called before the clock is looked at, so it gets one try even when `seconds` is 0.
// The steady clock keeps the wait unaffected by changes to the system time.
bool waitUntil(const std::function<bool()>& ready, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool isOneLineFailure(const ToolResult& result) {
  if (result.exitCode <= 0) return false;
  const size_t newline = result.err.find('\n');
  // The first newline must also be the last character: "a\n" passes, while "a" and "a\nb\n" do
  // not. The empty test is needed because size() - 1 would wrap round to npos, which is what find
  // returns for empty text.
  return !result.err.empty() && newline == result.err.size() - 1;
}

std::vector<std::string> concatenated(std::vector<std::string> first, const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

TestImage renderToPng(const std::string& path, const std::vector<std::string>& arguments) {
  const ToolResult result = runTool(concatenated(arguments, {"-o", path}));
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return readPng(path);
}

void expectEachFailsCleanly(const std::vector<std::string>& command, const std::vector<FailureCase>& cases) {
  for (const FailureCase& wrong : cases) {
    std::string shown;
    for (const std::string& argument : wrong.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    const ToolResult result = runTool(concatenated(command, wrong.arguments));
    EXPECT_TRUE(isOneLineFailure(result)) << "exit " << result.exitCode << ": " << result.err;
    EXPECT_NE(result.err.find(wrong.mentions), std::string::npos) << result.err;
  }
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessaloquin-tools-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so it needs a writable buffer, and `pattern` then holds
  // the real name.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  root = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The overload with an error code reports failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

std::string ScratchFolder::path(const std::string& name) const { return name.empty() ? root : root + "/" + name; }

std::vector<std::string> ScratchFolder::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string presetsFolder() { return TESSALOQUIN_PRESETS_FOLDER; }

std::string fileContents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}
