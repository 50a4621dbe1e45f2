#include "CommandLine.h"

#include <cstring>
#include <exception>
#include <filesystem>

#include "ToolFolder.h"

#ifndef TESSALOQUIN_VERSION
#define TESSALOQUIN_VERSION "unknown"
#endif

namespace {

// "info, render, gallery, ..." in the order they were added.
std::string commandNames(const CLI::App& app) {
  std::string names;
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
    names += (names.empty() ? "" : ", ") + command->get_name();
  return names;
}

bool isCommand(const CLI::App& app, const std::string& name) {
  return !app.get_subcommands([&name](const CLI::App* command) { return command->check_name(name); }).empty();
}

}  // namespace

CommandLine::CommandLine() : cli("tessaloquin: inspect, render and validate FFGL 2 plug-ins", "tessaloquin") {
  cli.require_subcommand(1);
  // Options are --name on every platform; a path such as /data/x.dll is a path.
  cli.allow_windows_style_options(false);
  cli.set_version_flag("--version", "tessaloquin " TESSALOQUIN_VERSION);
  addInfoCommand(cli, infoOptions).callback([this] { chosen = [this] { return runInfo(infoOptions); }; });
  addRenderCommand(cli, renderOptions).callback([this] { chosen = [this] { return runRender(renderOptions); }; });
  addGalleryCommand(cli, galleryOptions).callback([this] { chosen = [this] { return runGallery(galleryOptions); }; });
  addPreviewCommand(cli, previewOptions).callback([this] { chosen = [this] { return runPreview(previewOptions); }; });
  addCompareCommand(cli, compareOptions).callback([this] { chosen = [this] { return runCompare(compareOptions); }; });
  addValidateCommand(cli, validateOptions).callback([this] {
    chosen = [this] { return runValidate(validateOptions); };
  });
  addPresetsCommand(cli).callback([this] { chosen = [] { return runPresets(); }; });
}

void CommandLine::parse(int argc, const char* const* argv) {
  chosen = nullptr;
  // A first word that names no command is said so, before CLI11 would call it
  // a missing subcommand or an unexpected argument.
  if (argc < 2)
    throw CLI::RequiredError("name a command: " + commandNames(cli) + " (tessaloquin --help describes them)",
                             CLI::ExitCodes::RequiredError);
  const std::string first = argv[1];
  if (!first.empty() && first[0] != '-' && !isCommand(cli, first))
    throw CLI::ExtrasError("'" + first + "' is not a command; the commands are " + commandNames(cli),
                           CLI::ExitCodes::ExtrasError);
  cli.parse(argc, argv);
}

int CommandLine::reportParseError(const CLI::ParseError& error) const {
  // --help and --version are CLI11's successes; it prints them itself.
  if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return cli.exit(error);
  std::string where;
  for (const CLI::App* command : cli.get_subcommands()) where = command->get_name() + ": ";
  return reportFailure(where + error.what(), usageStatus);
}

int CommandLine::run(int argc, const char* const* argv) {
  std::error_code noFolder;
  const std::filesystem::path startFolder = std::filesystem::current_path(noFolder);
  validateOptions.toolPath = toolAsStarted(argc > 0 ? argv[0] : "", startFolder, executablePath());
  try {
    parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return reportParseError(error);
  }
  try {
    return chosen ? chosen() : usageStatus;
  } catch (const CommandFailure& failure) {
    return reportFailure(failure.what(), failure.status());
  } catch (const std::exception& error) {
    return reportFailure(error.what(), failedStatus);
  }
}
