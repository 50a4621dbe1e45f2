// The tool's command line: every subcommand with its options, parsed and run,
// with every error ending the same way: one line "tessaloquin: ..." on
// standard error and exit status 2 for what was asked wrong, 1 for work that failed.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>

#include "cli/Commands.h"

namespace cli {

class CommandLine {
 public:
  CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // Parses the arguments and runs the subcommand they name; the exit status.
  int run(int argc, const char* const* argv);

  // Parses only, running nothing; throws CLI::ParseError as CLI11 does.
  void parse(int argc, const char* const* argv);
  // The subcommands and their options, as parsed.
  const CLI::App& app() const { return cli; }

 private:
  // Writes a parse error (or the help or version CLI11 asks for) and gives the exit status.
  int reportParseError(const CLI::ParseError& error) const;

  CLI::App cli;
  InfoOptions infoOptions;
  RenderOptions renderOptions;
  GalleryOptions galleryOptions;
  PreviewOptions previewOptions;
  CompareOptions compareOptions;
  ValidateOptions validateOptions;
  std::function<int()> chosen;  // the parsed subcommand, ready to run
};

}  // namespace cli
