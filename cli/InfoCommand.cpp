// `tessaloquin info`: what a host learns about a plug-in before it draws.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/WindowsImage.h"
#include "host/PluginLibrary.h"
#include "parameters/OptionElements.h"
#include "parameters/ParameterAssignments.h"
#include "platform/LibraryFileVersion.h"

namespace cli {

namespace {

// What a Windows plug-in shows without being loaded, where it cannot be.
int printWindowsImage(const std::string& path) {
  // Nothing has to be loaded for this: the report rests on what is read from the file itself.
  const auto image = orThrow(readWindowsImageFile(path));
  std::printf("Plug-in      %s\n", path.c_str());
  std::printf("Format       Windows %s (%s), machine %s (0x%04x)\n", image.isLibrary ? "DLL" : "program",
              image.is64Bit ? "PE32+" : "PE32", image.machine.c_str(), image.machineCode);
  std::string exports;
  // The text is still empty at the first name, so no separator leads the list: two exports a and b
  // give "a, b".
  for (const std::string& name : image.exports) exports += (exports.empty() ? "" : ", ") + name;
  std::printf("Exports      %s\n", image.exports.empty() ? "none" : exports.c_str());
  if (image.version) {
    std::printf("File version %s (%s)\n", image.version->fileVersion.c_str(), image.version->fileNumbers.c_str());
    std::printf("Product      %s %s\n", image.version->productName.c_str(), image.version->productVersion.c_str());
  } else {
    std::printf("File version none (no version resource)\n");
  }
  std::printf("%s.\n", windowsImageHint(path, image).c_str());
  return 0;
}

// The default as a host shows it: a text quoted, an option's element by name
// and value, any other the number.
std::string defaultShown(const host::ParameterInfo& param) {
  // Text kinds are settled first because their default is in defaultText; the numeric defaultValue
  // is read only for the other kinds.
  if (host::takesText(param.kind)) return "\"" + param.defaultText + "\"";
  const std::string number = parameters::numberText(param.defaultValue);
  if (param.kind != host::ParameterKind::Option) return number;
  // The lookup gives null when the default equals no element's value. The number is then printed
  // with a note, so that the mismatch is visible.
  const host::ParameterElement* element = parameters::elementWithValue(param, param.defaultValue);
  return element ? element->name + " (" + number + ")" : number + " (no element's value)";
}

// The range, or for an option its elements and for a text nothing.
std::string rangeShown(const host::ParameterInfo& param) {
  // Text kinds return before the range is read and options list their elements, so min and max are
  // printed only for the remaining kinds.
  if (host::takesText(param.kind)) return param.kind == host::ParameterKind::File ? "a file's path" : "any text";
  if (param.kind == host::ParameterKind::Option) return "elements " + parameters::elementListing(param);
  return parameters::numberText(param.range.min) + ".." + parameters::numberText(param.range.max);
}

}  // namespace

CLI::App& addInfoCommand(CLI::App& app, InfoOptions& options) {
  CLI::App* command = app.add_subcommand("info", "Print a plug-in's identity, capabilities and parameters");
  addCommonOptions(*command, options.common, 0);
  return *command;
}

int runInfo(const InfoOptions& options) {
  const std::string path = existingPluginFileOf(options.common.pluginPath);
  // Must come before the load below: where this system cannot load Windows images, such a file is
  // only described from its contents and the command ends here with that report.
  if (!loadsWindowsImages() && isWindowsImageFile(path)) return printWindowsImage(path);
  auto plugin = orThrow(host::PluginLibrary::load(path));
  // The information record is asked for before initialise, so a plug-in without one is refused
  // with nothing yet to deinitialise.
  const std::optional<host::PluginDescription> info = host::describePlugin(*plugin);
  if (!info) throw CommandFailure(path + " answers no information record");
  plugin->initialise();

  std::printf("Plug-in      %s\n", path.c_str());
  std::printf("Name         %s\n", info->name.c_str());
  std::printf("Unique ID    %s\n", info->uniqueId.c_str());
  std::printf("FFGL API     %u.%u\n", info->apiMajorVersion, info->apiMinorVersion);
  std::printf("Type         %u (%s)\n", info->type, host::pluginTypeName(info->type));
  // The version record is optional, and so are the description and about text within it; each
  // missing one drops its line.
  if (const std::optional<host::PluginVersion> version = host::pluginVersion(*plugin)) {
    std::printf("Version      %u.%u\n", version->major, version->minor);
    if (version->description) std::printf("Description  %s\n", version->description->c_str());
    if (version->about) std::printf("About        %s\n", version->about->c_str());
  }
  // What Windows shows in the file's properties (a Windows library's version resource).
  if (const auto fileVersion = platform::readLibraryFileVersion(path)) {
    std::printf("File version %s (%s)\n", fileVersion->fileVersion.c_str(), fileVersion->fileNumbers.c_str());
    std::printf("Product      %s %s\n", fileVersion->productName.c_str(), fileVersion->productVersion.c_str());
  }
  std::printf("Capabilities host time %u, min inputs %u, max inputs %u, top-left textures %u\n",
              plugin->capability(host::Capability::HostTime), plugin->capability(host::Capability::MinimumInputFrames),
              plugin->capability(host::Capability::MaximumInputFrames),
              plugin->capability(host::Capability::TopLeftTextures));

  const auto parameters = plugin->parameters();
  std::printf("Parameters   %u\n", plugin->parameterCount());
  // Each column as wide as its longest entry, so that long names and types keep the rows aligned.
  int nameWidth = 16;
  // The starting widths are minimums: the headings fit in them, and a plug-in with short entries
  // or no parameters still gets an even table.
  int typeWidth = 9;
  int defaultWidth = 9;
  for (const host::ParameterInfo& param : parameters) {
    nameWidth = std::max(nameWidth, static_cast<int>(param.name.size()));
    typeWidth = std::max(typeWidth, static_cast<int>(std::strlen(host::parameterKindName(param.kind))));
    // Measured on the same text that is printed later, quotes and element name included, since a
    // width taken from the bare number would be too small.
    defaultWidth = std::max(defaultWidth, static_cast<int>(defaultShown(param).size()));
  }
  // Each * takes its width from the int argument before the text, which is why the sizes were cast
  // to int; the heading and the rows must pass the same three widths.
  std::printf("  %-5s %-*s %-*s %-*s %s\n", "index", nameWidth, "name", typeWidth, "type", defaultWidth, "default",
              "range");
  for (const host::ParameterInfo& param : parameters) {
    std::printf("  %-5u %-*s %-*s %-*s %s\n", param.index, nameWidth, param.name.c_str(), typeWidth,
                host::parameterKindName(param.kind), defaultWidth, defaultShown(param).c_str(),
                rangeShown(param).c_str());
  }
  // Comes after the last question to the plug-in, closing what initialise began.
  plugin->deinitialise();
  return 0;
}

}  // namespace cli
