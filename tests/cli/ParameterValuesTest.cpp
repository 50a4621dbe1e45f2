// Values by the parameter's type, against a parameter list given here (no
// plug-in is loaded): texts, an option's elements by name and value, events
// fired at a frame, two parameters of one name, presets saved and read back,
// and the gallery's cells for a plug-in the tool has no layout for.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "ParameterLists.h"
#include "parameters/OptionElements.h"
#include "parameters/ParameterAssignments.h"
#include "parameters/ParameterGallery.h"
#include "parameters/ParameterNames.h"
#include "parameters/PresetFile.h"
#include "testsupport/Results.h"

namespace {

using parameter_lists::parameter;
using parameter_lists::PresetFolder;

// Checks how NAME=VALUE texts, sweeps and preset files turn into parameter assignments, how
// assignments are saved as presets, and which cells the gallery derives from a list. Most tests
// take their list from kinds(), whose indices 0 to 7 reappear as plain numbers in the expected
// tables, so moving or renumbering a parameter there means changing those tables too. number() and
// text() build assignments directly, so that saving can be tested without the parser. The preset
// tests write and read real files through a PresetFolder.
host::ParameterInfo withDefault(host::ParameterInfo param, float defaultValue) {
  param.defaultValue = defaultValue;
  return param;
}

// One parameter of each kind, and two of one name.
parameters::ParameterNames kinds() {
  host::ParameterInfo caption = parameter(0, "Caption", host::ParameterKind::Text);
  caption.defaultText = "hello";
  // The default 1.0 is the value of Green. Light Blue has the value 2.5 at position 3, so code
  // that mistook an element's position for its value would fail the tests that expect 2.5.
  host::ParameterInfo channel = withDefault(parameter(2, "Channel", host::ParameterKind::Option), 1.0f);
  channel.elements = {{"Red", 0.0f}, {"Green", 1.0f}, {"Blue", 2.0f}, {"Light Blue", 2.5f}};
  // A range that crosses zero and is not 0..1: 5 lies outside it, and its middle is 1, which the
  // gallery test expects as the slider's second cell.
  const host::ParameterInfo range = parameter(7, "Spread", host::ParameterKind::Standard, {-2.0f, 4.0f});
  // Each index equals the parameter's place in this list. The two Levels share a name and differ
  // only in index and default, so the name alone cannot choose between them.
  return parameters::ParameterNames(
      {caption, parameter(1, "Image", host::ParameterKind::File), channel,
       parameter(3, "Flash", host::ParameterKind::Event), parameter(4, "Invert", host::ParameterKind::Boolean),
       withDefault(parameter(5, "Level"), 0.5f), withDefault(parameter(6, "Level"), 0.25f), range},
      {});
}

TEST(ParameterValues, EachTypeTakesItsOwnForm) {
  const parameters::ParameterNames names = kinds();
  struct Case {
    const char* text;
    uint32_t index;
    float value;
    // nullopt means that a number is sent. An empty string is still a text: "Caption=" must give
    // "", not nullopt.
    std::optional<std::string> sentText;
    // 0 means that no firing frame was asked for. Frames to fire at count from 1, so a plain
    // "fire" gives 1 and "fire@120" gives 120.
    long fireFrame;
  };
  // Names are matched loosely but values of texts and files are kept as typed: "image" finds
  // "Image" while the path keeps its backslashes and case. For an option the value is loose too,
  // so "light_blue" finds "Light Blue" and gives 2.5.
  const Case cases[] = {
      {"Caption=hello world", 0, 0.0f, "hello world", 0},
      {"Caption=0.5", 0, 0.0f, "0.5", 0},  // a text, never float bits
      {"Caption=", 0, 0.0f, "", 0},
      {"Caption=x=1", 0, 0.0f, "x=1", 0},  // the name ends at the first '=' that names a parameter
      {"image=C:\\pictures\\a.png", 1, 0.0f, "C:\\pictures\\a.png", 0},
      {"Channel=Red", 2, 0.0f, std::nullopt, 0},
      {"Channel=blue", 2, 2.0f, std::nullopt, 0},
      {"Channel=light_blue", 2, 2.5f, std::nullopt, 0},
      {"Channel=2.5", 2, 2.5f, std::nullopt, 0},
      {"Channel=1", 2, 1.0f, std::nullopt, 0},
      {"Flash=fire", 3, 1.0f, std::nullopt, 1},
      {"Flash=fire@120", 3, 1.0f, std::nullopt, 120},
      {"Flash=1", 3, 1.0f, std::nullopt, 0},  // a number is set at the start, as for any parameter
      {"Invert=true", 4, 1.0f, std::nullopt, 0},
      {"Level[5]=0.2", 5, 0.2f, std::nullopt, 0},
      {"level[6]=0.7", 6, 0.7f, std::nullopt, 0},
      {"Spread[7]=3", 7, 3.0f, std::nullopt, 0},  // the index form names any parameter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new assignment for each row, so that a text or a firing frame from the row before cannot
    // make this one pass.
    parameters::ParameterAssignment assignment;
    ASSERT_TRUE(testsupport::succeeded(parameters::parseAssignment(c.text, names, assignment)));
    EXPECT_EQ(assignment.index, c.index);
    // Compared without a tolerance: "0.2" has to arrive at the same float as the literal 0.2f.
    EXPECT_EQ(assignment.value, c.value);
    EXPECT_EQ(assignment.text, c.sentText);
    EXPECT_EQ(assignment.fireFrame, c.fireFrame);
  }
}

TEST(ParameterValues, WrongValuesSayWhatTheParameterTakes) {
  const parameters::ParameterNames names = kinds();
  // The elements are listed in their own order with their values written short, 0 rather than 0.0.
  // The rows that append this check the whole list; others check only the start of the message.
  const std::string elements = "its elements are \"Red\" (0), \"Green\" (1), \"Blue\" (2), \"Light Blue\" (2.5)";
  // A value between two elements, such as 1.5 between Green and Blue, is refused and not rounded.
  // The exact name "Level" and the loose "LEVEL" fail with different messages, though both fit two
  // parameters. In "Level[4]" the index exists but belongs to Invert, so name and index must
  // agree.
  const std::pair<const char*, std::string> cases[] = {
      {"Channel=1.5", "'1.5' is no element's name or value of the option \"Channel\"; " + elements},
      {"Channel=Purple", "'Purple' is no element's name or value of the option \"Channel\"; " + elements},
      {"Channel=", "'' is no element's name or value"},
      {"Flash=now", "'now' is not a value of the event \"Flash\", which takes fire (on the first frame), fire@FRAME"},
      {"Flash=fire@", "'fire@' is not a value of the event"},
      {"Flash=fire@0", "'fire@0' is not a value of the event"},
      {"Flash=fire@-2", "'fire@-2' is not a value of the event"},
      {"Flash=fire@1000000000", "'fire@1000000000' is not a value of the event"},
      {"Level=0.2", "\"Level\" names 2 parameters; write \"Level[5]\" or \"Level[6]\" (NAME[INDEX]"},
      {"LEVEL=0.2", "\"LEVEL\" could mean \"Level[5]\" \"Level[6]\""},
      {"Level[4]=0.2", "parameter 4 is \"Invert\", not \"Level\""},
      {"Level[12]=0.2", "no parameter has the index 12; the parameters are: \"Caption\", \"Image\""},
      {"Sparkle=1",
       "the parameters are: \"Caption\", \"Image\", \"Channel\", \"Flash\", \"Invert\", \"Level[5]\", "
       "\"Level[6]\", \"Spread\""},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    parameters::ParameterAssignment assignment;
    const auto failed = parameters::parseAssignment(text, names, assignment);
    EXPECT_FALSE(failed);
    // A search and not an equality, because several rows hold only the telling part of a longer
    // message.
    EXPECT_NE(failed.message().find(message), std::string::npos) << failed.message();
  }
  // Two elements of one name: the name alone is refused, the value finds it.
  host::ParameterInfo twice = parameter(0, "Mode", host::ParameterKind::Option);
  twice.elements = {{"On", 0.0f}, {"On", 1.0f}};
  // Starts at 0, the value of the first "On", so the 1 expected below can only come from the parse
  // that finds the second.
  float value = 0.0f;
  const auto failed = parameters::parseOptionValue(twice, "On", value);
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.message().find("'On' is the name of several elements"), std::string::npos) << failed.message();
  EXPECT_TRUE(testsupport::succeeded(parameters::parseOptionValue(twice, "1", value)));
  EXPECT_EQ(value, 1.0f);
  // An option that names no elements takes numbers, as any parameter does.
  const host::ParameterInfo unnamed = parameter(0, "Mode", host::ParameterKind::Option);
  // value still holds 1 from the option before, so reading 3 shows that this call wrote it.
  EXPECT_TRUE(testsupport::succeeded(parameters::parseOptionValue(unnamed, "3", value)));
  EXPECT_EQ(value, 3.0f);
  const auto notANumber = parameters::parseOptionValue(unnamed, "Red", value);
  ASSERT_FALSE(notANumber);
  EXPECT_NE(notANumber.message().find("'Red' is not a number (for the option \"Mode\", which names no elements"),
            std::string::npos)
      << notANumber.message();
}

TEST(ParameterValues, OnlyNumbersAreSweptAndNotedOutOfRange) {
  const parameters::ParameterNames names = kinds();
  // One text, one file, one option and one event: the four kinds in kinds() that are refused for a
  // sweep, all with the same hint to use --set.
  for (const char* text : {"Caption=0:1", "Image=0:1", "Channel=0:2", "Flash=0:1"}) {
    SCOPED_TRACE(text);
    parameters::ParameterSweep sweep{};
    const auto failed = parameters::parseSweep(text, names, sweep);
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.message().find("which --sweep does not move; --set gives it a value"), std::string::npos)
        << failed.message();
  }
  // An option's elements need not lie in its range, and a text has none.
  testing::internal::CaptureStderr();
  // Both assignments below run while stderr is captured, so the exact comparison at the end also
  // proves that "Channel=Blue" printed nothing.
  parameters::ParameterAssignment assignment;
  EXPECT_TRUE(testsupport::succeeded(parameters::parseAssignment("Channel=Blue", names, assignment)));
  // 5 is above the upper end 4, yet the parse succeeds: leaving the range earns a note, not an
  // error, and the value is not clamped.
  EXPECT_TRUE(testsupport::succeeded(parameters::parseAssignment("Spread=5", names, assignment)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tessaloquin: note: 5 is outside the range -2..4 of \"Spread\"; sent as it is\n");
}

// Sets only the index and the value. The text is left as the assignment starts out, which marks it
// as a number when it is saved or compared.
parameters::ParameterAssignment number(uint32_t index, float value) {
  parameters::ParameterAssignment assignment;
  assignment.index = index;
  assignment.value = value;
  return assignment;
}

// The counterpart of number() for texts and files: the value is left as it starts out, and the
// text carries the content.
parameters::ParameterAssignment text(uint32_t index, const std::string& value) {
  parameters::ParameterAssignment assignment;
  assignment.index = index;
  assignment.text = value;
  return assignment;
}

// A saved preset: texts as texts, an option by its element's name, a key for
// each of two parameters of one name, no event; it reads back to the same values.
TEST(ParameterValues, PresetsSaveDistinctKeysAndReadBackTheSameValues) {
  const parameters::ParameterNames names = kinds();
  const PresetFolder folder;
  // One assignment for each parameter of kinds(), including the event at index 3, which is there
  // to show that saving leaves it out.
  const std::vector<parameters::ParameterAssignment> values = {text(0, "two words"), text(1, "a.png"), number(2, 2.5f),
                                                               number(3, 1.0f),      number(4, 1.0f),  number(5, 0.2f),
                                                               number(6, 0.7f),      number(7, -1.5f)};
  ASSERT_TRUE(testsupport::succeeded(parameters::savePreset(folder.path("saved.json"), names, values)));
  std::ifstream file(folder.path("saved.json"));
  const nlohmann::json saved = nlohmann::json::parse(file);
  // The file must hold the short decimals. 0.2f widened to a double is about 0.200000003, which
  // would not equal the 0.2 here, so a float written out by plain widening fails this comparison.
  const nlohmann::json expected = {
      {"Caption", "two words"}, {"Image", "a.png"}, {"Channel", "Light Blue"}, {"Invert", 1},
      {"Level[5]", 0.2},        {"Level[6]", 0.7},  {"Spread", -1.5}};
  EXPECT_EQ(saved, expected);

  std::vector<parameters::ParameterAssignment> loaded;
  ASSERT_TRUE(testsupport::succeeded(parameters::loadPreset(folder.path("saved.json"), names, loaded)));
  ASSERT_EQ(loaded.size(), values.size() - 1);  // the event is not kept
  // Looked up by index, because a loaded preset comes back in the order of its keys and not in the
  // order the values were saved.
  for (const parameters::ParameterAssignment& value : values) {
    // Index 3 is the event Flash, which has no entry in the file to find.
    if (value.index == 3) continue;
    SCOPED_TRACE(value.index);
    const auto read = std::find_if(loaded.begin(), loaded.end(), [&](const parameters::ParameterAssignment& each) {
      return each.index == value.index;
    });
    ASSERT_NE(read, loaded.end());
    // The trip through decimal text must return the identical float, as 0.7f to 0.7 and back to
    // 0.7f.
    EXPECT_EQ(read->value, value.value);
    // Also checks that an option saved by name comes back as a number alone: "Light Blue" returns
    // as 2.5 with no text left in the assignment.
    EXPECT_EQ(read->text, value.text);
  }
  // An option's value that no element has is kept as its number.
  ASSERT_TRUE(testsupport::succeeded(parameters::savePreset(folder.path("odd.json"), names, {number(2, 1.5f)})));
  std::ifstream odd(folder.path("odd.json"));
  EXPECT_EQ(nlohmann::json::parse(odd), nlohmann::json({{"Channel", 1.5}}));
}

// A slider of named steps ("Mode": low below 0.5, high from there): a preset
// and NAME=VALUE take a step's name (loosely) or a number; a saved preset
// names the step; a name of no step is refused with the steps listed.
TEST(ParameterValues, StepsAreNamedInPresetsAndAssignments) {
  // The steps are tied to the parameter by its name and work in two directions: the list turns a
  // step's name into a value (high gives 0.75), and the function turns any value into a step's
  // name (0.6 gives high, although no step has that value).
  const parameters::ParameterNames names(
      {parameter(0, "Mode"), parameter(1, "Level"), parameter(2, "Caption", host::ParameterKind::Text)}, {},
      {{"Mode", {{"low", 0.25f}, {"high", 0.75f}}, [](float value) { return value < 0.5f ? "low" : "high"; }}});
  const PresetFolder folder;
  std::vector<parameters::ParameterAssignment> loaded;
  ASSERT_TRUE(testsupport::succeeded(
      parameters::loadPreset(folder.write("named.json", R"({"Mode": "HIGH", "Level": 0.3})"), names, loaded)));
  ASSERT_EQ(loaded.size(), 2u);  // in the order of their names
  // nlohmann::json keeps an object's keys sorted, so "Level" comes before "Mode" although the file
  // has them the other way round.
  EXPECT_EQ(loaded[0].index, 1u);
  EXPECT_EQ(loaded[0].value, 0.3f);
  EXPECT_EQ(loaded[1].index, 0u);
  EXPECT_EQ(loaded[1].value, 0.75f);
  // Emptied so that at(0) below can only be the Mode of the next preset and not an entry of the
  // first.
  loaded.clear();
  ASSERT_TRUE(
      testsupport::succeeded(parameters::loadPreset(folder.write("number.json", R"({"Mode": 0.3})"), names, loaded)));
  // The number is kept as given: 0.3 belongs to the step low but is not moved to low's own 0.25.
  EXPECT_EQ(loaded.at(0).value, 0.3f);
  const platform::Result<> middle =
      parameters::loadPreset(folder.write("bad.json", R"({"Mode": "middle"})"), names, loaded);
  ASSERT_FALSE(middle);
  EXPECT_NE(middle.message().find("one of its steps (low, high), not \"middle\""), std::string::npos)
      << middle.message();
  // "low" is a step of Mode only. For Level it is a wrong value like any other, and the message
  // must not speak of steps the parameter does not have.
  const platform::Result<> level =
      parameters::loadPreset(folder.write("level.json", R"({"Level": "low"})"), names, loaded);
  ASSERT_FALSE(level);
  EXPECT_EQ(level.message().find("steps"), std::string::npos) << level.message();

  // Mode=0.6 stays 0.6 and does not become high's 0.75; only a step's name is replaced by the
  // step's value.
  const struct {
    const char* text;
    float value;
  } assignments[] = {{"Mode=low", 0.25f}, {"Mode=High", 0.75f}, {"Mode=0.6", 0.6f}, {"Level=0.6", 0.6f}};
  for (const auto& item : assignments) {
    parameters::ParameterAssignment assignment;
    ASSERT_TRUE(testsupport::succeeded(parameters::parseAssignment(item.text, names, assignment))) << item.text;
    EXPECT_EQ(assignment.value, item.value) << item.text;
  }
  parameters::ParameterAssignment assignment;
  const platform::Result<> noStep = parameters::parseAssignment("Mode=middle", names, assignment);
  ASSERT_FALSE(noStep);
  EXPECT_NE(noStep.message().find("; or one of its steps: low, high"), std::string::npos) << noStep.message();
  // A text parameter takes "low" as its text, even though another parameter in the list has a step
  // of that name.
  ASSERT_TRUE(testsupport::succeeded(parameters::parseAssignment("Caption=low", names, assignment)));
  EXPECT_EQ(assignment.text, "low");

  // The same 0.6 for both parameters: Mode is written as "high" because the function puts 0.6 in
  // that step, while Level stays a number. Loading this file would give Mode the step's 0.75, not
  // 0.6.
  ASSERT_TRUE(testsupport::succeeded(
      parameters::savePreset(folder.path("saved.json"), names, {number(0, 0.6f), number(1, 0.6f)})));
  std::ifstream saved(folder.path("saved.json"));
  EXPECT_EQ(nlohmann::json::parse(saved), nlohmann::json({{"Mode", "high"}, {"Level", 0.6}}));
}

TEST(ParameterValues, PresetValuesFollowTheRulesOfTheirType) {
  const parameters::ParameterNames names = kinds();
  const PresetFolder folder;
  folder.write("good.json",
               R"({"Caption": "0.5", "Channel": "Red", "Flash": "fire@4", "Level[6]": 1, "Invert": true})");
  std::vector<parameters::ParameterAssignment> loaded;
  ASSERT_TRUE(testsupport::succeeded(parameters::loadPreset(folder.path("good.json"), names, loaded)));
  // Gathered by index because the loading order follows the keys. Five entries here also show that
  // the five keys reached five different parameters.
  std::map<uint32_t, parameters::ParameterAssignment> byIndex;
  for (const parameters::ParameterAssignment& each : loaded) byIndex[each.index] = each;
  ASSERT_EQ(byIndex.size(), 5u);
  EXPECT_EQ(byIndex[0].text, "0.5");
  EXPECT_EQ(byIndex[2].value, 0.0f);
  // The name "Red" has been turned into its value 0, so no text may remain that would be sent in
  // place of the number.
  EXPECT_EQ(byIndex[2].text, std::nullopt);
  EXPECT_EQ(byIndex[3].fireFrame, 4);
  EXPECT_EQ(byIndex[4].value, 1.0f);
  EXPECT_EQ(byIndex[6].value, 1.0f);

  // A preset is stricter than NAME=VALUE about types, since JSON tells texts from numbers: the
  // number 0.5 is refused for a text, and the quoted "0.5" is refused for the slider Spread,
  // though each would be accepted on the command line.
  const std::pair<const char*, const char*> wrong[] = {
      {R"({"Caption": 0.5})", "the value of \"Caption\" must be a text, not 0.5"},
      {R"({"Caption": true})", "the value of \"Caption\" must be a text, not true"},
      {R"({"Channel": 1.5})", "1.5 is no element's value of the option \"Channel\"; its elements are \"Red\" (0)"},
      {R"({"Channel": "Purple"})", "'Purple' is no element's name or value"},
      {R"({"Flash": "later"})", "'later' is not a value of the event \"Flash\""},
      {R"({"Level": 0.5})", "\"Level\" names 2 parameters"},
      {R"({"Spread": "0.5"})", "the value of \"Spread\" must be a finite number, true or false, not \"0.5\""},
  };
  for (const auto& [json, message] : wrong) {
    SCOPED_TRACE(json);
    // Each row overwrites the same file, so it has to be written before the load in the same pass.
    folder.write("wrong.json", json);
    std::vector<parameters::ParameterAssignment> none;
    const auto failed = parameters::loadPreset(folder.path("wrong.json"), names, none);
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.message().find(message), std::string::npos) << failed.message();
  }
}

// Any plug-in's sheet: the defaults, the boolean the other way and the event
// fired at the frame shown; each element; each slider at three values.
TEST(ParameterValues, TheGalleryHasACellForEachElementSwitchAndSliderStep) {
  const std::vector<parameters::GalleryRowValues> rows = parameters::parameterGallery(kinds(), 90);
  struct Cell {
    std::string label;
    uint32_t index;
    float value;
    long fireFrame;
  };
  // Caption and Image get no cell. The switches and the event share the first row, and the other
  // rows follow the order of the parameters. A slider shows its lowest, middle and highest value:
  // for Spread -2, then (-2 + 4) / 2 = 1, then 4.
  const std::vector<std::vector<Cell>> expected = {
      {{"defaults", 0, 0, 0}, {"Flash fired", 3, 1.0f, 90}, {"Invert on", 4, 1.0f, 0}},
      {{"Channel Red", 2, 0.0f, 0},
       {"Channel Green", 2, 1.0f, 0},
       {"Channel Blue", 2, 2.0f, 0},
       {"Channel Light Blue", 2, 2.5f, 0}},
      {{"Level[5] 0", 5, 0.0f, 0}, {"Level[5] 0.5", 5, 0.5f, 0}, {"Level[5] 1", 5, 1.0f, 0}},
      {{"Level[6] 0", 6, 0.0f, 0}, {"Level[6] 0.5", 6, 0.5f, 0}, {"Level[6] 1", 6, 1.0f, 0}},
      {{"Spread -2", 7, -2.0f, 0}, {"Spread 1", 7, 1.0f, 0}, {"Spread 4", 7, 4.0f, 0}},
  };
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t row = 0; row < rows.size(); ++row) {
    // Must stop the test when the sizes differ, because the loop below indexes both rows by the
    // expected size.
    ASSERT_EQ(rows[row].cells.size(), expected[row].size()) << "row " << row;
    for (size_t column = 0; column < expected[row].size(); ++column) {
      const parameters::GalleryCellValues& cell = rows[row].cells[column];
      const Cell& want = expected[row][column];
      SCOPED_TRACE(want.label);
      EXPECT_EQ(cell.label, want.label);
      // This cell changes nothing and so carries no values; the zeros in its expected entry are
      // only fillers and are not compared.
      if (want.label == "defaults") {
        EXPECT_TRUE(cell.values.empty());
        continue;
      }
      // Every cell but the first differs from the defaults in exactly one parameter.
      ASSERT_EQ(cell.values.size(), 1u);
      EXPECT_EQ(cell.values[0].index, want.index);
      EXPECT_EQ(cell.values[0].value, want.value);
      EXPECT_EQ(cell.values[0].fireFrame, want.fireFrame);
    }
  }
  // An option of many elements shows the first 16; one that names none has no row.
  host::ParameterInfo many = parameter(0, "Many", host::ParameterKind::Option);
  for (int element = 0; element < 40; ++element)
    many.elements.push_back({"E" + std::to_string(element), static_cast<float>(element)});
  const auto manyRows = parameters::parameterGallery(
      parameters::ParameterNames({many, parameter(1, "None", host::ParameterKind::Option)}, {}), 1);
  // The row of defaults and the row of Many; the option without elements adds none.
  ASSERT_EQ(manyRows.size(), 2u);
  ASSERT_EQ(manyRows[1].cells.size(), parameters::maxOptionCells);
  // The elements are E0 to E39, so a row of 16 ends at E15. This label has to change together with
  // maxOptionCells.
  EXPECT_EQ(manyRows[1].cells.back().label, "Many E15");
}

}  // namespace
