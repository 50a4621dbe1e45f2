/*
 * Loads the plug-in a subcommand works on, together with the settings from its command line, and
 * prints a command's failure as one line. loadPluginWithSettings is the end of a chain: the path
 * is defaulted and checked by existingPluginFileOf, screened for Windows images by pluginFileOf,
 * loaded, and only then are the preset and assignments matched against the parameter names. A bad
 * path or setting leaves as a CommandFailure with usageStatus. addCommonOptions binds CLI11 to the
 * caller's CommonOptions, which must therefore outlive the parse.
 */
#include "cli/CommandSupport.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "cli/WindowsImage.h"
#include "platform/PathText.h"
#include "platform/SystemPaths.h"
#include "tessaloquin_knowledge/ParameterAliases.h"

#ifndef TESSALOQUIN_PLUGIN_FILE
// Used when the build defines no name of its own.
#define TESSALOQUIN_PLUGIN_FILE "Tessaloquin.so"
#endif

namespace cli {

namespace {

// CLI11 runs the validator while parsing, after this function has returned, so the lambda holds
// its own copies of the map and the name list.
void addGlBackendOption(CLI::App& command, host::GlBackend& backend) {
  // This platform's backends: auto and egl, glx on Linux, wgl on Windows.
  std::map<std::string, host::GlBackend> backends;
  std::string names;
  for (host::GlBackend available : host::availableGlBackends()) {
    backends[host::glBackendName(available)] = available;
    names += (names.empty() ? "" : ", ") + std::string(host::glBackendName(available));
  }
  // The name becomes the enumerator's number, which CLI11 then stores.
  const CLI::Validator toBackend(
      [backends, names](std::string& text) -> std::string {
        // Only the typed text is lowered, so a backend is found only if its own name is lower
        // case.
        const auto found = backends.find(CLI::detail::to_lower(text));
        if (found == backends.end())
          return "'" + text + "' is no GL backend of this platform; the backends are " + names;
        text = std::to_string(static_cast<int>(found->second));
        // To CLI11 an empty string means the value is accepted; any other text is the error it
        // shows.
        return {};
      },
      "");
  command.add_option("--gl", backend, "GL context backend: " + names + " (default auto)")
      ->type_name("BACKEND")
      ->transform(toBackend);
}

}  // namespace

int reportFailure(const std::string& message, int status) {
  std::string line = message;
  // A newline at the very end is dropped and each earlier one becomes "; ", so "a\nb\n" prints as
  // "a; b".
  for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at))
    line.replace(at, 1, at + 1 == line.size() ? "" : "; ");
  std::fprintf(stderr, "tessaloquin: %s\n", line.c_str());
  return status;
}

// `which` is a set of bits, one for each optional group; the plug-in path is added whatever it
// holds.
void addCommonOptions(CLI::App& command, CommonOptions& options, unsigned which) {
  command.add_option("plugin", options.pluginPath, "Plug-in library (default: the one built beside this tool)");
  if (which & settingOptions) {
    command.add_option("--set", options.assignments,
                       "NAME=VALUE, after the preset; NAME is a display name, loosely written, a uniform name or "
                       "NAME[INDEX]; VALUE a number, true or false, a text for a text or file parameter, an "
                       "element's name or value for an option, fire or fire@FRAME for an event");
    command.add_option("--preset", options.presetPath,
                       "NAME of a shipped preset (tessaloquin presets lists them) or a JSON file of name: value "
                       "pairs, applied before --set");
  }
  if (which & statsOption) command.add_flag("--stats", options.stats, "Print instantiation and frame times");
  if (which & glOption) addGlBackendOption(command, options.backend);
}

std::string defaultPluginPath() {
  const std::filesystem::path self = platform::executablePath();
  // With the executable's place unknown, the bare file name is left, which existingPluginFileOf
  // looks up from the current folder.
  if (self.empty()) return TESSALOQUIN_PLUGIN_FILE;
  return platform::textOf(self.parent_path() / TESSALOQUIN_PLUGIN_FILE);
}

std::string existingPluginFileOf(const std::string& path) {
  const std::string file = path.empty() ? defaultPluginPath() : path;
  std::error_code error;
  // The overload with an error code does not throw, and it follows symbolic links, so a link to a
  // library passes as a regular file.
  const auto status = std::filesystem::status(platform::pathOf(file), error);
  // The folder and missing-file cases come before the regular-file test, which would catch both
  // with a less fitting message.
  if (std::filesystem::is_directory(status))
    throw CommandFailure("cannot load " + file + ": it is a folder, not a plug-in library", usageStatus);
  if (!std::filesystem::exists(status))
    throw CommandFailure("cannot load " + file + ": there is no such file", usageStatus);
  // Reading a FIFO or a device (/dev/zero) for the library's header, its
  // load or its digest would never end.
  if (!std::filesystem::is_regular_file(status))
    throw CommandFailure(
        "cannot load " + file + ": it is not a regular file (a FIFO or a device), not a plug-in library", usageStatus);
  return file;
}

std::string pluginFileOf(const std::string& path) {
  const std::string file = existingPluginFileOf(path);
  // Where Windows images cannot be loaded, one always ends here: with a hint when its header could
  // be read, else with the reason it could not.
  if (!loadsWindowsImages() && isWindowsImageFile(file)) {
    const auto image = readWindowsImageFile(file);
    throw CommandFailure(image ? windowsImageHint(file, *image) : image.message(), usageStatus);
  }
  return file;
}

LoadedPlugin loadPluginWithSettings(const CommonOptions& options) {
  auto library = orThrow(host::PluginLibrary::load(pluginFileOf(options.pluginPath)));
  // The names start empty because they can only be read from the loaded library, and the settings
  // in turn need the names.
  LoadedPlugin plugin{std::move(library), parameters::ParameterNames({}, {}), {}};
  plugin.names = tessaloquin_knowledge::parameterNamesOf(*plugin.library);
  if (const platform::Result<> collected =
          parameters::collectSettings(plugin.names, options.presetPath, options.assignments, plugin.settings);
      !collected)
    throw CommandFailure(collected.message(), usageStatus);
  return plugin;
}

}  // namespace cli
