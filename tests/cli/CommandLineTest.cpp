// The tool's command line as it is put together, parsed without running anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli/CommandLine.h"
#include "host/GlContext.h"

namespace {

// Parses "tessaloquin ARGUMENTS..." on a fresh command line.
void parse(const std::vector<std::string>& arguments) {
  // The first element stands where main's argv has the program's name, so parsing begins with the
  // element after it. The others point into `arguments`, which outlives the call.
  std::vector<const char*> argv{"tessaloquin"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  cli::CommandLine commandLine;
  commandLine.parse(static_cast<int>(argv.size()), argv.data());
}

// The subcommands that take --gl, whichever they are.
std::vector<std::string> commandsWithGlOption() {
  const cli::CommandLine commandLine;
  std::vector<std::string> names;
  // With a filter, CLI11 searches all subcommands defined; without one it returns just those the
  // last parse met, which would be none here, as nothing has been parsed.
  for (const CLI::App* command : commandLine.app().get_subcommands([](const CLI::App*) { return true; })) {
    // `check_lname` compares the long name without its dashes, hence "gl" for --gl.
    const auto options = command->get_options([](const CLI::Option* option) { return option->check_lname("gl"); });
    if (!options.empty()) names.push_back(command->get_name());
  }
  return names;
}

// The commands are found by their option and then compared with a fixed list, so the loop can't
// pass by running over nothing, and a command that gains or loses --gl shows up here.
TEST(CommandLine, EveryGlOptionTakesEveryBackendOfThePlatform) {
  const std::vector<std::string> commands = commandsWithGlOption();
  // The commands that make an offscreen context; preview's window brings its own.
  EXPECT_EQ(commands, (std::vector<std::string>{"render", "gallery", "validate"}));
  for (const std::string& command : commands) {
    for (host::GlBackend backend : host::availableGlBackends()) {
      const std::string name = host::glBackendName(backend);
      EXPECT_NO_THROW(parse({command, "--gl", name})) << command << " --gl " << name;
    }
    // The type matters: a command that didn't know --gl at all would fail with another kind of
    // ParseError, which this check doesn't accept.
    EXPECT_THROW(parse({command, "--gl", "no-such-backend"}), CLI::ValidationError) << command;
  }
}

TEST(CommandLine, ABackendOfAnotherPlatformIsRefusedByName) {
  // All three names must be known to `parseGlBackend` on every platform; the ones available here
  // are skipped, so just the others have to be refused by the parser.
  for (const char* name : {"egl", "glx", "wgl"}) {
    host::GlBackend backend{};
    ASSERT_TRUE(host::parseGlBackend(name, backend));
    const auto available = host::availableGlBackends();
    if (std::find(available.begin(), available.end(), backend) != available.end()) continue;
    try {
      parse({"render", "--gl", name});
      ADD_FAILURE() << name << " is taken on a platform without it";
    } catch (const CLI::ValidationError& error) {
      // Searched for within the message, because a validation error may carry the option's name in
      // front of the text.
      EXPECT_NE(std::string(error.what()).find("'" + std::string(name) + "' is no GL backend of this platform"),
                std::string::npos)
          << error.what();
    }
  }
}

TEST(CommandLine, AWordThatNamesNoCommandIsSaidSo) {
  try {
    parse({"bogus"});
    ADD_FAILURE() << "'bogus' is taken as a command";
  } catch (const CLI::ParseError& error) {
    // Compared whole, so adding, removing or reordering a command changes this expected text too.
    EXPECT_EQ(std::string(error.what()),
              "'bogus' is not a command; the commands are info, render, gallery, preview, compare, validate, presets");
  }
}

// The rows cover a missing letter (rendr, preset), two letters swapped (valdiate) and a bare
// beginning: gal is four letters short of gallery, so closeness in single edits alone would hardly
// find it.
TEST(CommandLine, AMistypedCommandGetsTheNearestCommand) {
  const std::pair<const char*, const char*> cases[] = {
      {"rendr", "'rendr' is not a command; did you mean render?"},
      {"valdiate", "'valdiate' is not a command; did you mean validate?"},
      {"preset", "'preset' is not a command; did you mean presets?"},
      {"gal", "'gal' is not a command; did you mean gallery?"},
  };
  for (const auto& [typed, said] : cases) {
    try {
      parse({typed});
      ADD_FAILURE() << typed << " is taken as a command";
    } catch (const CLI::ParseError& error) {
      EXPECT_EQ(std::string(error.what()), said);
    }
  }
}

TEST(CommandLine, AMistypedCodecOrQualityGetsTheNearestName) {
  // H264 and VP9 differ from the names in case alone, and libx264 has a prefix besides its one
  // wrong letter. x265 is near h264 as well, two letters off, yet must get the list without a
  // suggestion.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--codec", "H264"}, "'H264' is no codec: did you mean h264? (it is one of h264, vp9, prores, ffv1, gif)"},
      {{"--codec", "x264"}, "'x264' is no codec: did you mean h264?"},
      {{"--codec", "libx264"}, "'libx264' is no codec: did you mean h264?"},
      {{"--codec", "VP9"}, "did you mean vp9?"},
      {{"--codec", "x265"}, "'x265' is no codec (it is one of h264, vp9, prores, ffv1, gif)"},
      {{"--quality", "hihg"}, "'hihg' is no quality: did you mean high?"},
  };
  for (const auto& [options, said] : cases) {
    SCOPED_TRACE(options[1]);
    // Each row's option pair is appended to the same command, so a refusal comes from that pair.
    std::vector<std::string> arguments{"render", "-o", "clip.mp4"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    try {
      parse(arguments);
      ADD_FAILURE() << "taken";
    } catch (const CLI::ParseError& error) {
      EXPECT_NE(std::string(error.what()).find(said), std::string::npos) << error.what();
    }
  }
}

// A time given empty is no time: refused as such, never taken as the option
// not given (which would draw frame 1 alone, or a clip without its loop).
TEST(CommandLine, AnEmptyTimeIsNotANumber) {
  for (const char* option : {"--at", "--start", "--duration", "--loop"}) {
    SCOPED_TRACE(option);
    try {
      parse({"render", option, "", "-o", "x.png"});
      ADD_FAILURE() << "an empty value is taken";
    } catch (const CLI::ValidationError& error) {
      EXPECT_EQ(std::string(error.what()), std::string(option) + ": '' is not a number");
    }
  }
  // The same command with a real number parses, which shows that the empty value caused the
  // refusal of --at above.
  EXPECT_NO_THROW(parse({"render", "--at", "2.5", "-o", "x.png"}));
}

}  // namespace
