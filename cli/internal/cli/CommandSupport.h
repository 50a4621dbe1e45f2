// What the subcommands share: the options several of them take, loading the
// plug-in with its settings, the plug-in built beside the tool, and the one way
// a command says that it cannot go on.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "host/GlContext.h"
#include "host/PluginLibrary.h"
#include "parameters/ParameterAssignments.h"
#include "parameters/ParameterNames.h"
#include "platform/Result.h"

namespace CLI {
class App;
}

namespace cli {

// Exit statuses: 1 when the work fails, 2 when what was asked is wrong (an
// option, a value, a name, a file that is not there or cannot be read).
constexpr int failedStatus = 1;
constexpr int usageStatus = 2;

// Thrown by a command that cannot go on; the command line prints the message
// as one line "tessaloquin: MESSAGE" on standard error and exits with `status`.
class CommandFailure : public std::runtime_error {
 public:
  explicit CommandFailure(const std::string& message, int status = failedStatus)
      : std::runtime_error(message), exitStatus(status) {}
  int status() const { return exitStatus; }

 private:
  int exitStatus;
};

// The value a result of a room below holds; when it holds a failure, a
// CommandFailure (failure status) with the failure's one-line message.
template <typename T>
std::enable_if_t<!std::is_void_v<T>, T> orThrow(platform::Result<T>&& result) {
  if (!result) throw CommandFailure(result.message());
  return std::move(result).value();
}
inline void orThrow(const platform::Result<>& result) {
  if (!result) throw CommandFailure(result.message());
}

// Prints "tessaloquin: MESSAGE" on standard error (line breaks in it become
// "; ") and returns `status`: for a failure the command goes on after.
int reportFailure(const std::string& message, int status = failedStatus);

// The options that several subcommands take.
struct CommonOptions {
  std::string pluginPath;                                // the positional argument
  std::vector<std::string> assignments;                  // --set NAME=VALUE
  std::string presetPath;                                // --preset FILE.json
  bool stats = false;                                    // --stats
  host::GlBackend backend = host::GlBackend::Automatic;  // --gl
};

// Which of the common options a subcommand takes besides the plug-in argument.
enum CommonOption : unsigned {
  settingOptions = 1u << 0,  // --set and --preset
  statsOption = 1u << 1,     // --stats
  glOption = 1u << 2,        // --gl with every backend of this platform
};

// Adds the plug-in argument and the common options in `which` to `command`.
void addCommonOptions(CLI::App& command, CommonOptions& options, unsigned which);

// The plug-in library built beside this executable.
std::string defaultPluginPath();

// The plug-in file `path` names, or the one built beside this tool when it is
// empty. Throws CommandFailure (usage status) when there is no file there.
std::string existingPluginFileOf(const std::string& path);

// existingPluginFileOf, for a command that loads the plug-in: outside Windows
// it also throws CommandFailure (usage status) for a Windows image, with one
// line saying to use the Windows tool.
std::string pluginFileOf(const std::string& path);

// A plug-in loaded for a command, and the values --preset and --set give it.
struct LoadedPlugin {
  std::unique_ptr<host::PluginLibrary> library;
  parameters::ParameterNames names;
  std::vector<parameters::ParameterAssignment> settings;
};

// Loads the plug-in of `options` and resolves its --preset and --set against
// the plug-in's parameters. Throws CommandFailure: usage status for a missing
// file or a wrong setting, failure status when the file is no FFGL plug-in.
LoadedPlugin loadPluginWithSettings(const CommonOptions& options);

}  // namespace cli
