// Parameters by name, from presets and swept across a sequence, through the
// tool: one run for each way a value reaches the plug-in (the names, values
// and the order of presets and --set are unit-tested in
// tests/cli/ParameterAssignmentsTest.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ImageFiles.h"
#include "ToolRunner.h"

namespace {

// Renders small stills of frame 20 through the tool and compares them pixel by pixel. A difference
// of 0 shows that two ways of giving a value mean the same, and a difference above 0 shows that a
// value reaches the picture at all. Requests that must fail are judged by the text of their error
// instead. Each test writes into a scratch folder of its own and shares only this argument list
// with the others, so their order does not matter.
const std::vector<std::string> frameTwenty = {"render", "--width", "64", "--height", "36", "--frames", "20"};

// `extra` goes after the common arguments, and `name` is a file inside `folder`, so a test that
// passes the same name again writes over its earlier picture.
TestImage render(const ScratchFolder& folder, const std::string& name, const std::vector<std::string>& extra) {
  return renderToPng(folder.path(name), concatenated(frameTwenty, extra));
}

TEST(RenderParameters, EveryFormOfANameSetsTheSameParameter) {
  const ScratchFolder folder;
  const TestImage plain = render(folder, "plain.png", {});
  const TestImage byDisplayName = render(folder, "display.png", {"--set", "Chaos=0.7"});
  // Without this check the equality below would also hold if the tool ignored both settings.
  EXPECT_GT(largestDifference(plain, byDisplayName), 0);
  // By its uniform name too; the loose forms of a name are unit-tested.
  EXPECT_EQ(largestDifference(byDisplayName, render(folder, "form.png", {"--set", "noiseAmt=0.7"})), 0);
}

TEST(RenderParameters, UnknownNameListsEveryValidOneOnOneLine) {
  const ToolResult result = runTool({"render", "--set", "Sparkle=1"});
  EXPECT_TRUE(isOneLineFailure(result)) << result.err;
  // The first text is the rejected name repeated back. The others sample the list: the display
  // name in quotes, then the uniform name in brackets, which can be quite different (Orbit Pos and
  // rotation).
  for (const char* name : {"\"Sparkle\"", "\"Shape Count\" (count)", "\"Trails Amt\" (trailsAmt)",
                           "\"Orbit Pos\" (rotation)", "\"Travel\" (travelZ)"})
    EXPECT_NE(result.err.find(name), std::string::npos) << name;
}

TEST(RenderParameters, OutOfRangeValueIsSentWithANote) {
  const ScratchFolder folder;
  const ToolResult result =
      runTool({"render", "--width", "16", "--height", "16", "--set", "Base Size=1.7", "-o", folder.path("big.png")});
  // A value out of range is no failure: the exit code stays 0 and the note goes to standard error.
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.err.find("outside the range"), std::string::npos) << result.err;
}

TEST(RenderParameters, PresetWithASetOverItEqualsTheValuesSetOneByOne) {
  const ScratchFolder folder;
  // The temporary stream closes the file at the end of this statement, so the text is on disk
  // before the tool reads it. The keys mix display names with a uniform name (fillMode).
  std::ofstream(folder.path("look.json")) << R"({"Shape Type": 0.45, "fillMode": true, "Mirror Mode": 0.9})";
  // The preset's values alone equal the same values set one by one (unit-tested).
  const TestImage overridden =
      render(folder, "over.png", {"--preset", folder.path("look.json"), "--set", "Mirror Mode=0"});
  // Mirror Mode is left out here, so the pictures match only if --set brings the preset's 0.9 back
  // to 0 and 0 looks like the default. The preset's true has to count as 1.
  const TestImage withoutMirror =
      render(folder, "nomirror.png", {"--set", "Shape Type=0.45", "--set", "Fill/Stroke=1"});
  EXPECT_EQ(largestDifference(overridden, withoutMirror), 0);
}

// One rule for a value on the command line and in a preset: a finite number,
// or true (1) and false (0).
TEST(RenderParameters, BooleansAreTrueOrFalseOnTheCommandLineAsInPresets) {
  const ScratchFolder folder;
  const TestImage filled = render(folder, "filled.png", {"--set", "Fill/Stroke=1"});
  const TestImage outlined = render(folder, "outlined.png", {"--set", "Fill/Stroke=0"});
  // An ASSERT, because the cases below can tell true from false only if the two pictures differ.
  ASSERT_GT(largestDifference(filled, outlined), 0);
  std::ofstream(folder.path("on.json")) << R"({"Fill/Stroke": true})";
  struct Case {
    std::vector<std::string> arguments;
    // Refers to a picture of the enclosing test, which outlives the cases.
    const TestImage& expected;
  };
  // false, by uniform name and set over a preset: unit-tested.
  const Case cases[] = {
      {{"--set", "Fill/Stroke=true"}, filled},
      {{"--preset", folder.path("on.json")}, filled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    EXPECT_EQ(largestDifference(render(folder, "case.png", c.arguments), c.expected), 0);
  }
  // In quotes, true is a JSON string and no boolean, so it is refused.
  std::ofstream(folder.path("word.json")) << R"({"Fill/Stroke": "true"})";
  // "True" and "yes" on the command line: unit-tested.
  expectEachFailsCleanly(
      frameTwenty, {{{"--preset", folder.path("word.json")}, "must be a finite number, true or false, not \"true\""}});
}

TEST(RenderParameters, ShippedPresetsAllRenderAndDifferFromTheDefault) {
  const ScratchFolder folder;
  const TestImage plain = render(folder, "plain.png", {});
  int presets = 0;
  // Every entry of the folder is passed to --preset, so a file of another kind put there fails
  // this test.
  for (const auto& entry : std::filesystem::directory_iterator(presetsFolder())) {
    SCOPED_TRACE(entry.path().string());
    const ToolResult result =
        runTool(concatenated(frameTwenty, {"--preset", entry.path().string(), "-o", folder.path("p.png")}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "") << "a shipped preset needs no note";
    EXPECT_GT(largestDifference(plain, readPng(folder.path("p.png"))), 0);
    ++presets;
  }
  // An empty folder would run no check in the loop and pass without this.
  EXPECT_GE(presets, 3);
}

// The shipped presets by name: `presets` lists each with its line, from the
// folder beside the tool, and --preset NAME is the file of that name.
TEST(RenderParameters, ShippedPresetsAreFoundByName) {
  const ScratchFolder folder;
  const ToolResult listed = runTool({"presets"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(listed.out.find("Presets in "), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("presets (--preset NAME):\n"), std::string::npos) << listed.out;
  int presets = 0;
  for (const auto& entry : std::filesystem::directory_iterator(presetsFolder())) {
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    // The line break and two spaces before the name and the space after it make the match a whole
    // name: "neon" would not match the line of "neon-rings".
    const size_t line = listed.out.find("\n  " + name + " ");
    ASSERT_NE(line, std::string::npos) << listed.out;
    // Skips the line break, the two spaces and the name: for "neon-rings" 3 + 10 = 13 characters,
    // which leaves the rest at the space after the name.
    const std::string rest = listed.out.substr(line + 3 + name.size());
    const std::string description = rest.substr(0, rest.find('\n'));
    EXPECT_NE(description.find_first_not_of(' '), std::string::npos) << "no description";
    EXPECT_EQ(description.find("(no description)"), std::string::npos);
    ++presets;
  }
  EXPECT_GE(presets, 3);
  const TestImage byPath = render(folder, "path.png", {"--preset", presetsFolder() + "/neon-rings.json"});
  const TestImage byName = render(folder, "name.png", {"--preset", "neon-rings"});
  EXPECT_EQ(largestDifference(byPath, byName), 0);
  // The start of a name is not enough to pick a preset. Both cases make the same request and check
  // the message on either side of the folder's path, which varies. The names are written out, so a
  // preset added to the folder has to be added here too.
  expectEachFailsCleanly(
      frameTwenty, {{{"--preset", "neon", "-o", folder.path("x.png")}, "no preset is named 'neon'; the presets in "},
                    {{"--preset", "neon", "-o", folder.path("x.png")},
                     " are box-tunnel, cross-gradient, heart-lines, kaleido-stars, neon-rings, "
                     "rainbow-moons (tessaloquin presets describes them)"}});
}

TEST(RenderParameters, BrokenPresetsFailCleanly) {
  const ScratchFolder folder;
  // Each file breaks one rule. 1e300 fits a double but not a float and is refused as not finite,
  // while 1e400 does not even fit a double, so the JSON parser refuses it first.
  const std::pair<const char*, const char*> files[] = {
      {"broken.json", "{\"Chaos\": 0.5"},     {"list.json", "[0.5, 0.2]"},
      {"text.json", "{\"Chaos\": \"high\"}"}, {"nested.json", "{\"Chaos\": {\"value\": 1}}"},
      {"huge.json", "{\"Chaos\": 1e300}"},    {"beyond-double.json", "{\"Chaos\": 1e400}"},
      {"unknown.json", "{\"Sparkle\": 1}"},
  };
  for (const auto& [file, text] : files) std::ofstream(folder.path(file)) << text;
  std::filesystem::create_directory(folder.path("folder.json"));
  auto preset = [&folder](const char* file) {
    return std::vector<std::string>{"--preset", folder.path(file), "-o", folder.path("x.png")};
  };
  // The requests all name the same x.png, so the one check at the end covers every case.
  // missing.json is never written, and the unknown name is recognised by a valid name from the
  // list in its error.
  expectEachFailsCleanly({"render"},
                         {{preset("missing.json"), "cannot read"},
                          {preset("broken.json"), "is not JSON"},
                          {preset("list.json"), "one JSON object"},
                          {preset("text.json"), "must be a finite number"},
                          {preset("nested.json"), "must be a finite number"},
                          {preset("huge.json"), "must be a finite number"},
                          {preset("beyond-double.json"), "beyond-double.json: number overflow parsing '1e400'"},
                          {preset("folder.json"), "folder.json: it is a folder"},
                          {preset("unknown.json"), "\"Trails Amt\""}});
  EXPECT_FALSE(std::filesystem::exists(folder.path("x.png")));
}

// A sweep's first and last frames are the renders with its end values, and the
// middle of an odd-length sweep is the middle value.
TEST(RenderParameters, SweepRunsFromItsFirstValueToItsLast) {
  const ScratchFolder folder;
  // Five frames share the sweep in equal steps: frame 10 gets 0, frame 12 gets (12 - 10) / 4 = 0.5
  // and frame 14 gets 1. The %02d in the file name becomes the frame number.
  const ToolResult result = runTool({"render", "--width", "64", "--height", "36", "--range", "10:14", "--sweep",
                                     "Shape Type=0:1", "--set", "Fill/Stroke=1", "-o", folder.path("sweep-%02d.png")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  struct Case {
    const char* frame;
    const char* file;
    const char* value;
  };
  for (const Case& c :
       {Case{"10", "sweep-10.png", "0"}, Case{"12", "sweep-12.png", "0.5"}, Case{"14", "sweep-14.png", "1"}}) {
    SCOPED_TRACE(c.frame);
    const ToolResult still =
        runTool({"render", "--width", "64", "--height", "36", "--frames", c.frame, "--set",
                 std::string("Shape Type=") + c.value, "--set", "Fill/Stroke=1", "-o", folder.path("still.png")});
    // still.png is written again for each case, so a failed run must stop here or the picture of
    // the case before would be compared.
    ASSERT_EQ(still.exitCode, 0) << still.err;
    EXPECT_EQ(largestDifference(readPng(folder.path(c.file)), readPng(folder.path("still.png"))), 0);
  }
  // Equal end frames would mean that the parameter changes nothing, and the comparisons above
  // would prove nothing.
  EXPECT_GT(largestDifference(readPng(folder.path("sweep-10.png")), readPng(folder.path("sweep-14.png"))), 0);
}

}  // namespace
