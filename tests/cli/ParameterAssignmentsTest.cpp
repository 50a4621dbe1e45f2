// Parameters by the names a person types, NAME=VALUE and NAME=FROM:TO on the
// command line, and the values a command starts from (a preset, then --set),
// against a parameter list given here: no plug-in is loaded.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ParameterLists.h"
#include "parameters/ParameterAssignments.h"
#include "parameters/ParameterNames.h"
#include "plugin/ParameterTable.h"
#include "tessaloquin_knowledge/ParameterAliases.h"
#include "testsupport/Results.h"

namespace {

using parameter_lists::parameter;
using parameter_lists::PresetFolder;

// This project's plug-in as the tool reads it from the library: every
// parameter of its table, each from 0 to 1, with the uniform names as aliases.
parameters::ParameterNames tessaloquinNames() {
  // The position in the table becomes the index of the parameter, so the `plugin::parameter`
  // constants can be compared directly with a parsed index. A Switch becomes Boolean, and the
  // other kinds become Standard.
  std::vector<host::ParameterInfo> parameters;
  for (uint32_t index = 0; index < plugin::parameter::count; ++index)
    parameters.push_back(parameter(index, plugin::parameterTable[index].displayName,
                                   plugin::parameterTable[index].kind == plugin::ParameterKind::Switch
                                       ? host::ParameterKind::Boolean
                                       : host::ParameterKind::Standard));
  // The aliases are made from the same list that the names are, so an alias cannot point at a
  // display name that is absent from it.
  return parameters::ParameterNames(parameters, tessaloquin_knowledge::tessaloquinAliases(parameters));
}

// The value each parameter ends with once `settings` are sent in order.
std::map<uint32_t, float> finalValues(const std::vector<parameters::ParameterAssignment>& settings) {
  // A later value for an index overwrites the earlier one: Chaos at 0.2 and then at 0.6 leaves
  // 0.6. A parameter that was not set is absent from the map, which is different from being there
  // with 0.
  std::map<uint32_t, float> values;
  for (const parameters::ParameterAssignment& setting : settings) values[setting.index] = setting.value;
  return values;
}

TEST(ParameterNames, FindsDisplayNamesLooselyAndAliases) {
  // `rotation` leads to a listed parameter, but the display name behind `ghost` is not in the
  // list, so typing `ghost` must fail like any unknown name.
  const parameters::ParameterNames names(
      {parameter(0, "Trails Amt"), parameter(1, "Color A / Hue"), parameter(2, "Orbit Pos")},
      {{"rotation", "Orbit Pos"}, {"ghost", "Not A Parameter"}});
  struct Case {
    const char* typed;
    int index;  // -1: found nowhere
  };
  // Case, spaces and punctuation do not count, but the whole name does: `Trails` is only the
  // beginning of `Trails Amt` and finds nothing. `///` has no letters or digits left to compare
  // and must not match either.
  const Case cases[] = {
      {"Trails Amt", 0}, {"trailsAmt", 0}, {"TRAILS_AMT", 0}, {"trails amt", 0}, {"color a/hue", 1}, {"coloraHue", 1},
      {"rotation", 2},   {"Rotation", 2},  {"Trails", -1},    {"ghost", -1},     {"", -1},           {"///", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto found = names.find(c.typed);
    if (c.index < 0) {
      ASSERT_FALSE(found);
      // A failed search lists what could have been typed, with the alias in parentheses after the
      // display name.
      EXPECT_NE(found.message().find("\"Orbit Pos\" (rotation)"), std::string::npos) << found.message();
    } else {
      ASSERT_TRUE(testsupport::succeeded(found));
      EXPECT_EQ(found->index, static_cast<uint32_t>(c.index));
    }
  }
}

// Two parameters that differ only in punctuation: the exact name still finds
// each, a loose one is refused as ambiguous rather than guessed.
TEST(ParameterNames, RefusesAnAmbiguousLooseName) {
  // Both names reduce to `mix`. `M-ix` equals one of them exactly and is taken without a loose
  // comparison, while `mix ` with its trailing space equals neither, so the loose comparison finds
  // two.
  const parameters::ParameterNames names({parameter(0, "Mix"), parameter(1, "M-ix")}, {});
  EXPECT_EQ(names.find("M-ix")->index, 1u);
  const auto ambiguous = names.find("mix ");
  ASSERT_FALSE(ambiguous);
  EXPECT_NE(ambiguous.message().find("could mean \"Mix\" \"M-ix\""), std::string::npos) << ambiguous.message();
}

// Capitals are lowered and whatever is not a letter or a digit is dropped, so `Color A / Hue` and
// `coloraHue` meet at `colorahue`. A name made of punctuation alone reduces to nothing.
TEST(ParameterNames, LooseNameKeepsLowerCaseLettersAndDigits) {
  const std::pair<const char*, const char*> cases[] = {
      {"Trails Amt", "trailsamt"},
      {"TRAILS_AMT", "trailsamt"},
      {"Color A / Hue", "colorahue"},
      {"Zoom / Camera", "zoomcamera"},
      {"x2-y3", "x2y3"},
      {"///", ""},
      {"", ""},
  };
  for (const auto& [name, loose] : cases) EXPECT_EQ(parameters::looseName(name), loose) << name;
}

// The plug-in's aliases are its uniform names, offered only for display names
// the library really has.
TEST(ParameterAliases, AreTheUniformNamesOfTheParametersTheLibraryHas) {
  // Sparkle has no alias and is left out, so three parameters give two. The result does not follow
  // the order of the list passed in: Fill/Stroke has index 2 and still comes before Chaos with
  // index 0.
  const std::vector<parameters::ParameterAlias> some = tessaloquin_knowledge::tessaloquinAliases(
      {parameter(0, "Chaos"), parameter(1, "Sparkle"), parameter(2, "Fill/Stroke")});
  ASSERT_EQ(some.size(), 2u);
  EXPECT_EQ(some[0].alias, "fillMode");
  EXPECT_EQ(some[0].displayName, "Fill/Stroke");
  EXPECT_EQ(some[1].alias, "noiseAmt");
  EXPECT_EQ(some[1].displayName, "Chaos");
  // Here the display name must match exactly: `chaos` in lower case gets no alias, although a
  // person typing it would find Chaos.
  EXPECT_TRUE(tessaloquin_knowledge::tessaloquinAliases({parameter(0, "Sparkle"), parameter(1, "chaos")}).empty());

  const parameters::ParameterNames names = tessaloquinNames();
  ASSERT_EQ(names.parameters().size(), plugin::parameter::count);
  // Goes through the whole table, so a new entry fails here when its uniform name has no alias or
  // leads to another parameter.
  for (const plugin::ParameterDescription& description : plugin::parameterTable) {
    SCOPED_TRACE(description.uniformName);
    const auto found = names.find(description.uniformName);
    ASSERT_TRUE(testsupport::succeeded(found));
    EXPECT_EQ(found->name, description.displayName);
  }
}

// Every form of a name, and every form of a value, for the same parameter.
TEST(ParameterAssignments, NameEqualsValueInEveryFormOfNameAndValue) {
  const parameters::ParameterNames names = tessaloquinNames();
  struct Case {
    const char* text;
    uint32_t index;
    // Compared with EXPECT_EQ, exactly and not within a tolerance, so parsing must give the same
    // float as the literal.
    float value;
  };
  // Four rows reach Chaos: by its display name, in lower case, by its uniform name, and by a loose
  // form of that, since `NOISE_AMT` and `noiseAmt` both reduce to `noiseamt`. `-1e-3` shows that a
  // sign and an exponent are read.
  const Case cases[] = {
      {"Chaos=0.7", plugin::parameter::Chaos, 0.7f},
      {"chaos=0.7", plugin::parameter::Chaos, 0.7f},
      {"noiseAmt=0.7", plugin::parameter::Chaos, 0.7f},
      {"NOISE_AMT=0.7", plugin::parameter::Chaos, 0.7f},
      {"Shape Count=0.8", plugin::parameter::ShapeCount, 0.8f},
      {"count=0.8", plugin::parameter::ShapeCount, 0.8f},
      {"Color A / Hue=0.25", plugin::parameter::ColorA, 0.25f},
      {"color a/hue=-1e-3", plugin::parameter::ColorA, -1e-3f},
      {"trailsAmt=0.6", plugin::parameter::Trails, 0.6f},
      {"Travel=1", plugin::parameter::Travel, 1.0f},
      {"Fill/Stroke=1", plugin::parameter::FillMode, 1.0f},
      {"Fill/Stroke=true", plugin::parameter::FillMode, 1.0f},
      {"Fill/Stroke=false", plugin::parameter::FillMode, 0.0f},
      {"fillMode=false", plugin::parameter::FillMode, 0.0f},
      {"Shape Type=true", plugin::parameter::ShapeMode, 1.0f},  // any parameter takes the words
      // Outside the range the plug-in reports: sent as it is, with a note.
      {"Base Size=1.7", plugin::parameter::BaseSize, 1.7f},
      {"Zoom / Camera=-2", plugin::parameter::Zoom, -2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new one for each row, so a result left by the row before cannot pass for this one's.
    parameters::ParameterAssignment assignment{};
    ASSERT_TRUE(testsupport::succeeded(parameters::parseAssignment(c.text, names, assignment)));
    EXPECT_EQ(assignment.index, c.index);
    EXPECT_EQ(assignment.value, c.value);
  }
}

// Split at the last '=': a display name may hold one.
TEST(ParameterAssignments, TheNameEndsAtTheLastEquals) {
  // The parameter `a` is there to expose a split at the first '=': that would find `a` and try to
  // read `b=0.5` as its value. Splitting at the last one gives the name `a=b` and the value 0.5.
  const parameters::ParameterNames names({parameter(0, "a=b"), parameter(1, "a")}, {});
  parameters::ParameterAssignment assignment{};
  ASSERT_TRUE(testsupport::succeeded(parameters::parseAssignment("a=b=0.5", names, assignment)));
  EXPECT_EQ(assignment.index, 0u);
  EXPECT_EQ(assignment.value, 0.5f);
}

TEST(ParameterAssignments, WrongAssignmentsSayWhatIsWrong) {
  const parameters::ParameterNames names = tessaloquinNames();
  // An empty name and an empty value are different faults: `=0.5` is not NAME=VALUE at all, while
  // `Chaos=` has a valid name and fails as a number. The number must take up the whole value, so
  // `0.5x` is refused, and the words must be in lower case, so `True` is too. `1e39` fails because
  // the largest float is about 3.4e38.
  const std::pair<const char*, const char*> cases[] = {
      {"Shape Count", "'Shape Count' is not NAME=VALUE"},
      {"=0.5", "'=0.5' is not NAME=VALUE"},
      {"", "'' is not NAME=VALUE"},
      {"Shape Cuont=0.8", "no parameter is named \"Shape Cuont\"; the parameters are: \"Shape Count\" (count), "},
      {"Sparkle=1", "no parameter is named \"Sparkle\"; the parameters are: "},
      {"Shape Count=lots", "'lots' is not a number (for \"Shape Count\", which takes a finite number, true or false)"},
      {"Fill/Stroke=True", "'True' is not a number (for \"Fill/Stroke\", which takes a finite number, true or false)"},
      {"Fill/Stroke=yes", "'yes' is not a number (for \"Fill/Stroke\", which takes a finite number, true or false)"},
      {"Chaos=", "'' is not a number (for \"Chaos\""},
      {"Chaos=0.5x", "'0.5x' is not a number"},
      {"Chaos=nan", "'nan' is not a number"},
      {"Chaos=inf", "'inf' is not a number"},
      {"Chaos=1e39", "'1e39' is not a number"},  // beyond a float
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    parameters::ParameterAssignment assignment{};
    const auto failed = parameters::parseAssignment(text, names, assignment);
    EXPECT_FALSE(failed);
    // Looks for a fragment, since several rows give only the part of the message that matters to
    // them.
    EXPECT_NE(failed.message().find(message), std::string::npos) << failed.message();
    // An error has to stay on one line, even the one that lists all the parameters.
    EXPECT_EQ(failed.message().find('\n'), std::string::npos) << "one line: " << failed.message();
  }
}

// An unknown name is answered with every valid one, each with its alias.
TEST(ParameterAssignments, UnknownNameListsEveryValidOneWithItsAlias) {
  const parameters::ParameterNames names = tessaloquinNames();
  parameters::ParameterAssignment assignment{};
  const auto failed = parameters::parseAssignment("Sparkle=1", names, assignment);
  ASSERT_FALSE(failed);
  for (const plugin::ParameterDescription& description : plugin::parameterTable) {
    // The form of one entry is the display name in quotes and then the uniform name in
    // parentheses, as in `"Chaos" (noiseAmt)`.
    const std::string listed = "\"" + std::string(description.displayName) + "\" (" + description.uniformName + ")";
    EXPECT_NE(failed.message().find(listed), std::string::npos) << listed << " in " << failed.message();
  }
  // Checks the whole message, so nothing may follow the listing, and the error must show the same
  // text as listing() returns.
  EXPECT_EQ(failed.message(), "no parameter is named \"Sparkle\"; the parameters are: " + names.listing());
}

// A value outside the range the plug-in reports is sent, with a note on stderr.
TEST(ParameterAssignments, OutOfRangeValuesAreSentWithANote) {
  struct Case {
    float value;
    host::ParameterRange range;
    const char* note;  // empty: none
  };
  // Both ends belong to the range, so 0 and 1 in 0..1 give no note. The rows with -2..3 show that
  // the range of the parameter itself is used: -2 is silent there, although it lies outside 0..1.
  const Case cases[] = {
      {0.0f, {0.0f, 1.0f}, ""},
      {1.0f, {0.0f, 1.0f}, ""},
      {0.5f, {0.0f, 1.0f}, ""},
      {1.7f, {0.0f, 1.0f}, "tessaloquin: note: 1.7 is outside the range 0..1 of \"Base Size\"; sent as it is\n"},
      {-0.1f, {0.0f, 1.0f}, "tessaloquin: note: -0.1 is outside the range 0..1 of \"Base Size\"; sent as it is\n"},
      {-2.0f, {-2.0f, 3.0f}, ""},
      {3.5f, {-2.0f, 3.0f}, "tessaloquin: note: 3.5 is outside the range -2..3 of \"Base Size\"; sent as it is\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // gtest allows one capture of stderr at a time, so each one is ended by GetCapturedStderr
    // before the next row starts another.
    testing::internal::CaptureStderr();
    parameters::warnIfOutOfRange(parameter(3, "Base Size", host::ParameterKind::Standard, c.range), c.value);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.note);
  }
  // The assignment itself notes it, and a sweep notes each end outside.
  const parameters::ParameterNames names = tessaloquinNames();
  parameters::ParameterAssignment assignment{};
  parameters::ParameterSweep sweep{};
  // One capture spans all three calls, so the order of the notes is checked as well: the
  // assignment's, then the sweep's `from`, then its `to`. The last call, with 0.7, must add
  // nothing. EXPECT is used up to the end of the capture because an ASSERT that failed would leave
  // the test with the capture still open.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(testsupport::succeeded(parameters::parseAssignment("Base Size=1.7", names, assignment)));
  EXPECT_TRUE(testsupport::succeeded(parameters::parseSweep("Chaos=-1:2", names, sweep)));
  EXPECT_TRUE(testsupport::succeeded(parameters::parseAssignment("Base Size=0.7", names, assignment)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tessaloquin: note: 1.7 is outside the range 0..1 of \"Base Size\"; sent as it is\n"
            "tessaloquin: note: -1 is outside the range 0..1 of \"Chaos\"; sent as it is\n"
            "tessaloquin: note: 2 is outside the range 0..1 of \"Chaos\"; sent as it is\n");
}

TEST(ParameterSweeps, NameEqualsFromColonTo) {
  const parameters::ParameterNames names = tessaloquinNames();
  struct Case {
    const char* text;
    uint32_t index;
    const char* name;
    float from;
    float to;
  };
  // The first value may be the larger one, which makes the sweep run downwards, and an end may lie
  // outside the range, as -0.5 does. `name` is the display name whatever was typed:
  // `shapeMode=1:0` gives `Shape Type`.
  const Case cases[] = {
      {"Shape Type=0:1", plugin::parameter::ShapeMode, "Shape Type", 0.0f, 1.0f},
      {"shapeMode=1:0", plugin::parameter::ShapeMode, "Shape Type", 1.0f, 0.0f},
      {"mirror mode=0.25:-0.5", plugin::parameter::Mirror, "Mirror Mode", 0.25f, -0.5f},
      {"fillMode=false:true", plugin::parameter::FillMode, "Fill/Stroke", 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    parameters::ParameterSweep sweep{};
    ASSERT_TRUE(testsupport::succeeded(parameters::parseSweep(c.text, names, sweep)));
    EXPECT_EQ(sweep.index, c.index);
    EXPECT_EQ(sweep.name, c.name);
    EXPECT_EQ(sweep.from, c.from);
    EXPECT_EQ(sweep.to, c.to);
  }
  // Text without '=' is refused as a whole, and a wrong name is reported as for an assignment. The
  // other faults share one message: no colon, an empty side, a side that is no number, and a third
  // value, so `0:1:2` is not cut down to its first two.
  const std::pair<const char*, const char*> wrong[] = {
      {"Shape Type", "'Shape Type' is not NAME=FROM:TO"},
      {"Shape Typo=0:1", "no parameter is named \"Shape Typo\""},
      {"Shape Type=0.5",
       "'0.5' is not FROM:TO with two values (for \"Shape Type\", each a finite number, true or false)"},
      {"Shape Type=0:", "'0:' is not FROM:TO with two values"},
      {"Shape Type=:1", "':1' is not FROM:TO with two values"},
      {"Shape Type=0:x", "'0:x' is not FROM:TO with two values"},
      {"Shape Type=0:1:2", "'0:1:2' is not FROM:TO with two values"},
  };
  for (const auto& [text, message] : wrong) {
    SCOPED_TRACE(text);
    parameters::ParameterSweep sweep{};
    const auto failed = parameters::parseSweep(text, names, sweep);
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.message().find(message), std::string::npos) << failed.message();
  }
}

// From `from` on the first frame to `to` on the last, in equal steps.
TEST(ParameterSweeps, ValueRunsFromTheFirstFrameToTheLast) {
  // `position` counts from 0, and a range of `length` frames has `length - 1` steps. Over 5
  // frames, position 1 is a quarter of the way, 0.25, and position 4 reaches `to`. A single frame
  // has no step to divide by and must give `from`.
  const parameters::ParameterSweep sweep{plugin::parameter::ShapeMode, "Shape Type", 0.0f, 1.0f};
  struct Case {
    long position;
    long length;
    float value;
  };
  const Case cases[] = {{0, 5, 0.0f}, {1, 5, 0.25f}, {2, 5, 0.5f}, {4, 5, 1.0f},
                        {0, 1, 0.0f}, {0, 2, 0.0f},  {1, 2, 1.0f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(sweep.valueAt(c.position, c.length), c.value) << c.position << " of " << c.length;
  }
  // A falling sweep uses the same steps: the middle of three frames is halfway from 0.9 to 0.1,
  // which is 0.5. The comparison allows for float rounding, since these decimals have no exact
  // float.
  const parameters::ParameterSweep down{plugin::parameter::Mirror, "Mirror Mode", 0.9f, 0.1f};
  EXPECT_FLOAT_EQ(down.valueAt(0, 3), 0.9f);
  EXPECT_FLOAT_EQ(down.valueAt(1, 3), 0.5f);
  EXPECT_FLOAT_EQ(down.valueAt(2, 3), 0.1f);
}

// The values a command starts from: the preset's, then each --set in order,
// so that the last word on a parameter wins.
TEST(StartSettings, PresetFirstThenEachSetOverIt) {
  const parameters::ParameterNames names = tessaloquinNames();
  // Must live until the last collectSettings call, because its destructor removes the preset files
  // that the paths below point to.
  const PresetFolder folder;
  // Keys may be display names or uniform names, and one file may mix them: `fillMode` here sets
  // the same parameter as `Fill/Stroke` in the two files below.
  const std::string look = folder.write("look.json", R"({"Shape Type": 0.45, "fillMode": true, "Mirror Mode": 0.9})");
  const std::string on = folder.write("on.json", R"({"Fill/Stroke": true})");
  const std::string off = folder.write("off.json", R"({"Fill/Stroke": false})");
  struct Case {
    const char* name;
    std::string preset;
    std::vector<std::string> sets;
    std::map<uint32_t, float> values;
  };
  // The first two rows expect the same map, so a preset and a list of sets must lead to the same
  // values. In the row with two sets, `Chaos` and `noiseAmt` are one parameter, and it is the
  // later value that counts, not the name used.
  const std::vector<Case> cases = {
      {"set one by one",
       "",
       {"Shape Type=0.45", "Fill/Stroke=1", "Mirror Mode=0.9"},
       {{plugin::parameter::ShapeMode, 0.45f},
        {plugin::parameter::FillMode, 1.0f},
        {plugin::parameter::Mirror, 0.9f}}},
      {"the same values in a preset",
       look,
       {},
       {{plugin::parameter::ShapeMode, 0.45f},
        {plugin::parameter::FillMode, 1.0f},
        {plugin::parameter::Mirror, 0.9f}}},
      {"a set over the preset",
       look,
       {"Mirror Mode=0"},
       {{plugin::parameter::ShapeMode, 0.45f},
        {plugin::parameter::FillMode, 1.0f},
        {plugin::parameter::Mirror, 0.0f}}},
      {"the later set of two", "", {"Chaos=0.2", "noiseAmt=0.6"}, {{plugin::parameter::Chaos, 0.6f}}},
      {"true in a preset", on, {}, {{plugin::parameter::FillMode, 1.0f}}},
      {"false in a preset", off, {}, {{plugin::parameter::FillMode, 0.0f}}},
      {"false set over true in a preset", on, {"Fill/Stroke=false"}, {{plugin::parameter::FillMode, 0.0f}}},
      {"true set", "", {"Fill/Stroke=true"}, {{plugin::parameter::FillMode, 1.0f}}},
      {"false set by uniform name", "", {"fillMode=false"}, {{plugin::parameter::FillMode, 0.0f}}},
      {"nothing", "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<parameters::ParameterAssignment> settings;
    ASSERT_TRUE(testsupport::succeeded(parameters::collectSettings(names, c.preset, c.sets, settings)));
    // The maps must be equal as a whole, so a setting for a parameter that neither the preset nor
    // a set names would fail here.
    EXPECT_EQ(finalValues(settings), c.values);
    // The --set values come last, in their order.
    ASSERT_GE(settings.size(), c.sets.size());
    // Two sets of the same parameter both stay in the list and are not merged into one; the later
    // wins only because it is sent later.
    for (size_t i = 0; i < c.sets.size(); ++i) {
      parameters::ParameterAssignment assignment{};
      ASSERT_TRUE(testsupport::succeeded(parameters::parseAssignment(c.sets[i], names, assignment)));
      // Counts back from the end: with three settings from the preset and one set, the size is 4
      // and set 0 is read at 4 - 1 + 0 = 3. The ASSERT_GE above keeps this unsigned subtraction
      // from wrapping round.
      const parameters::ParameterAssignment& sent = settings[settings.size() - c.sets.size() + i];
      EXPECT_EQ(sent.index, assignment.index);
      EXPECT_EQ(sent.value, assignment.value);
    }
  }
}

TEST(StartSettings, TheFirstWrongPresetOrSetIsTheError) {
  const parameters::ParameterNames names = tessaloquinNames();
  const PresetFolder folder;
  const std::string look = folder.write("look.json", R"({"Chaos": 0.5})");
  // The value is the JSON string "true" and not the boolean, so it is refused, although the same
  // word is accepted after '=' on the command line.
  const std::string word = folder.write("word.json", R"({"Fill/Stroke": "true"})");
  const std::string unknown = folder.write("unknown.json", R"({"Sparkle": 1})");
  struct Case {
    std::string preset;
    std::vector<std::string> sets;
    std::string message;
  };
  // The last two rows hold the same two faults in opposite order, so the message must follow the
  // order of the sets. In the third row a good preset and a good first set come before the faults
  // and must not hide them. A fault in a preset names its file, as the second row shows.
  const std::vector<Case> cases = {
      {word, {}, "the value of \"Fill/Stroke\" must be a finite number, true or false, not \"true\""},
      {unknown, {"Chaos=0.1"}, "in the preset " + unknown + ": no parameter is named \"Sparkle\""},
      {look, {"Chaos=0.1", "Chaos=lots", "Sparkle=1"}, "'lots' is not a number (for \"Chaos\""},
      {"", {"Sparkle=1", "Chaos=lots"}, "no parameter is named \"Sparkle\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<parameters::ParameterAssignment> settings;
    // `settings` is not looked at after a failure, so this test promises nothing about what it
    // then holds.
    const auto failed = parameters::collectSettings(names, c.preset, c.sets, settings);
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.message().find(c.message), std::string::npos) << failed.message();
  }
}

}  // namespace
