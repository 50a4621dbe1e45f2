#include "cli/CommandLine.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>

#include "platform/SystemPaths.h"

#include "cli/OptionSuggestion.h"

#ifndef TESSALOQUIN_VERSION
// Must be a string literal, since the constructor joins it to another one at compile time.
#define TESSALOQUIN_VERSION "unknown"
#endif

namespace cli {

namespace {

// The commands' names in the order they were added.
std::vector<std::string> commandList(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
    names.push_back(command->get_name());
  return names;
}

// "info, render, gallery, ..." in the order they were added.
std::string commandNames(const CLI::App& app) {
  std::string names;
  for (const std::string& name : commandList(app)) names += (names.empty() ? "" : ", ") + name;
  return names;
}

bool isCommand(const CLI::App& app, const std::string& name) {
  return !app.get_subcommands([&name](const CLI::App* command) { return command->check_name(name); }).empty();
}

// The first of `extras` written as an option ("--widht" of "--widht=5"), or empty.
std::string firstOptionOf(const std::vector<std::string>& extras) {
  for (const std::string& extra : extras)
    if (extra.size() > 1 && extra[0] == '-') return extra.substr(0, extra.find('='));
  return {};
}

// The long option names `command` and the tool itself take, without their dashes.
std::vector<std::string> longOptionNames(const CLI::App& command, const CLI::App& tool) {
  std::vector<std::string> names;
  for (const CLI::App* app : {&command, &tool})
    for (const CLI::Option* option : app->get_options())
      for (const std::string& name : option->get_lnames())
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  return names;
}

// "there is no option --widht; did you mean --width?", for `typed` given to `command`.
std::string noSuchOption(const std::string& typed, const CLI::App& command, const CLI::App& tool) {
  const std::string suggestion =
      didYouMean(nearestNames(typed.substr(typed.find_first_not_of('-')), longOptionNames(command, tool)));
  const std::string help = &command == &tool ? "tessaloquin --help" : "tessaloquin " + command.get_name() + " --help";
  return "there is no option " + typed + (suggestion.empty() ? " (" + help + " lists them)" : "; " + suggestion);
}

// noSuchOption for the first option left over after parsing, or empty when
// no option of `command` was mistyped.
std::string unknownOptionLine(const CLI::App& command, const CLI::App& tool) {
  const std::string typed = firstOptionOf(tool.remaining(true));
  return typed.empty() ? std::string() : noSuchOption(typed, command, tool);
}

}  // namespace

CommandLine::CommandLine() : cli("tessaloquin: inspect, render and validate FFGL 2 plug-ins", "tessaloquin") {
  // Exactly one subcommand per call, so `chosen` has a single candidate.
  cli.require_subcommand(1);
  // Options are --name on every platform; a path such as /data/x.dll is a path.
  cli.allow_windows_style_options(false);
  cli.set_version_flag("--version", "tessaloquin " TESSALOQUIN_VERSION);
  // The lambdas hold `this` and read the options when run, so the object must stay where it was
  // built; its copy operations are deleted.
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
  // An option before the command that the tool does not take (--verison).
  const std::string option = firstOptionOf({first});
  if (!option.empty() && option != "--" && cli.get_option_no_throw(option) == nullptr)
    throw CLI::ExtrasError(noSuchOption(option, cli, cli), CLI::ExitCodes::ExtrasError);
  if (!first.empty() && first[0] != '-' && !isCommand(cli, first)) {
    const std::string suggestion = didYouMean(nearestNames(first, commandList(cli)), "");
    throw CLI::ExtrasError("'" + first + "' is not a command; " +
                               (suggestion.empty() ? "the commands are " + commandNames(cli) : suggestion),
                           CLI::ExitCodes::ExtrasError);
  }
  cli.parse(argc, argv);
}

int CommandLine::reportParseError(const CLI::ParseError& error) const {
  // --help and --version are CLI11's successes; it prints them itself.
  if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return cli.exit(error);
  std::string where;
  const CLI::App* parsed = &cli;
  for (const CLI::App* command : cli.get_subcommands()) {
    where = command->get_name() + ": ";
    parsed = command;
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const std::string unknown = unknownOptionLine(*parsed, cli);
    if (!unknown.empty()) return reportFailure(where + unknown, usageStatus);
  }
  return reportFailure(where + error.what(), usageStatus);
}

int CommandLine::run(int argc, const char* const* argv) {
  std::error_code noFolder;
  const std::filesystem::path startFolder = std::filesystem::current_path(noFolder);
  validateOptions.toolPath = platform::toolAsStarted(argc > 0 ? argv[0] : "", startFolder, platform::executablePath());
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

}  // namespace cli
