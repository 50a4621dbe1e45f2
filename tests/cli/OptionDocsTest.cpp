// The options docs/RENDERING.md describes are the commands' own: every option
// of render, gallery and preview is named there (or, for what every command
// shares, in docs/TOOL.md), and every long option the document names is one
// of the tool's (but for the wrong ones its error messages quote).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "cli/CommandLine.h"

namespace {

std::string documentText(const std::string& name) {
  std::ifstream file(std::string(DOCS_FOLDER) + "/" + name);
  EXPECT_TRUE(file) << name;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Each option the text names, "--name" or "-o" after a space, a backquote or a
// bracket, except after "no option " (a message about a wrong one).
std::set<std::string> optionsNamedIn(const std::string& document) {
  // One space for each run of white space: a message may run over two lines.
  const std::string text = std::regex_replace(document, std::regex(R"(\s+)"), " ");
  std::set<std::string> named;
  const std::regex option(R"((^|[\s`(])(--?[a-z][a-z0-9-]*))");
  const std::string wrong = "no option ";
  for (auto match = std::sregex_iterator(text.begin(), text.end(), option); match != std::sregex_iterator(); ++match) {
    const size_t at = static_cast<size_t>(match->position(2));
    if (at >= wrong.size() && text.compare(at - wrong.size(), wrong.size(), wrong) == 0) continue;
    named.insert((*match)[2].str());
  }
  return named;
}

// "--name" and "-n" of every option of `command`.
std::set<std::string> optionsOf(const CLI::App& command) {
  std::set<std::string> options;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : option->get_lnames()) options.insert("--" + name);
    for (const std::string& name : option->get_snames()) options.insert("-" + name);
  }
  return options;
}

TEST(OptionDocs, RenderingDescribesEveryOptionOfItsCommandsAndNoOther) {
  const cli::CommandLine commandLine;
  const std::set<std::string> rendering = optionsNamedIn(documentText("RENDERING.md"));
  const std::set<std::string> shared = optionsNamedIn(documentText("TOOL.md"));
  std::set<std::string> everyOption = optionsOf(commandLine.app());
  for (const CLI::App* command : commandLine.app().get_subcommands({})) {
    const std::set<std::string> options = optionsOf(*command);
    everyOption.insert(options.begin(), options.end());
  }
  ASSERT_GT(everyOption.size(), 20u);
  for (const char* name : {"render", "gallery", "preview"}) {
    SCOPED_TRACE(name);
    const CLI::App* command = commandLine.app().get_subcommand(name);
    for (const std::string& option : optionsOf(*command)) {
      if (option == "--help" || option == "-h" || option.rfind("--", 0) != 0) continue;
      // An option with a short form may be written either way.
      bool described = rendering.count(option) > 0 || shared.count(option) > 0;
      for (const CLI::Option* each : command->get_options())
        if (each->check_name(option) && !each->get_snames().empty() && !each->get_lnames().empty())
          described = described || rendering.count("-" + each->get_snames()[0]) > 0 ||
                      rendering.count("--" + each->get_lnames()[0]) > 0;
      EXPECT_TRUE(described) << option << " is in " << name << " --help but not in docs/RENDERING.md";
    }
  }
  // Long names only: a short one in the text may be another program's (ffmpeg -i).
  for (const std::string& option : rendering) {
    if (option.rfind("--", 0) != 0) continue;
    EXPECT_TRUE(everyOption.count(option) > 0) << "docs/RENDERING.md names " << option << ", which is no option";
  }
}

}  // namespace
