#include "ToolRunner.h"

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

std::vector<std::string> environmentWith(const EnvironmentChanges& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (changes.count(name) == 0) result.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (value) result.push_back(name + "=" + *value);
  return result;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

int startTool(const std::vector<std::string>& arguments, const EnvironmentChanges& changes,
              const std::string& outPath, const std::string& errPath) {
  std::vector<std::string> argv = {TESSALOQUIN_TOOL};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = environmentWith(changes);
  auto argvPointers = pointersTo(argv);
  auto environmentPointers = pointersTo(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  if (posix_spawn(&child, argv[0].c_str(), &actions, nullptr, argvPointers.data(),
                  environmentPointers.data()) != 0)
    child = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

ToolResult runTool(const std::vector<std::string>& arguments, const EnvironmentChanges& changes) {
  const ScratchFolder capture;
  const std::string outPath = capture.path("stdout");
  const std::string errPath = capture.path("stderr");
  const pid_t child = startTool(arguments, changes, outPath, errPath);
  ToolResult result;
  if (child > 0) {
    int status = 0;
    waitpid(child, &status, 0);
    result.exitCode = exitCodeOf(status);
  }
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

ToolResult runToolOnTerminal(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {TESSALOQUIN_TOOL};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  auto argvPointers = pointersTo(argv);
  ToolResult result;
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return result;
  if (child == 0) {
    execv(argvPointers[0], argvPointers.data());
    _exit(127);
  }
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(terminal, buffer, sizeof buffer);
    if (count > 0) {
      result.err.append(buffer, static_cast<size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    break;  // EIO once the child has closed its side
  }
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  result.exitCode = exitCodeOf(status);
  return result;
}

bool isOneLineFailure(const ToolResult& result) {
  if (result.exitCode <= 0) return false;
  const size_t newline = result.err.find('\n');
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
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  root = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

std::string ScratchFolder::path(const std::string& name) const {
  return name.empty() ? root : root + "/" + name;
}

std::vector<std::string> ScratchFolder::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string presetsFolder() { return TESSALOQUIN_PRESETS_FOLDER; }
