// The nearest option names to a mistyped one, and the numeric options' checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/NumberOption.h"
#include "cli/OptionSuggestion.h"

namespace {

TEST(OptionSuggestion, CountsEachEditOnce) {
  struct Case {
    const char* a;
    const char* b;
    size_t edits;
  };
  for (const Case& c : std::vector<Case>{{"width", "width", 0},
                                         {"widht", "width", 1},  // two neighbours swapped
                                         {"widt", "width", 1},
                                         {"wiidth", "width", 1},
                                         {"wodth", "width", 1},
                                         {"", "fps", 3},
                                         {"height", "width", 4},
                                         {"fram", "frames", 2}})
    EXPECT_EQ(cli::editDistance(c.a, c.b), c.edits) << c.a << " to " << c.b;
}

TEST(OptionSuggestion, SuggestsTheNearestNamesWithinASlip) {
  const std::vector<std::string> render = {"help",  "set",    "preset", "stats",   "gl",    "width",    "height",
                                           "size",  "frames", "range",  "at",      "start", "duration", "output",
                                           "float", "fps",    "codec",  "quality", "loop",  "clean"};
  struct Case {
    const char* typed;
    std::vector<std::string> nearest;
  };
  for (const Case& c : std::vector<Case>{
           {"widht", {"width"}},
           {"hieght", {"height"}},
           {"frmaes", {"frames"}},
           {"fram", {"frames"}},    // the only name it begins
           {"fp", {"fps"}},         // one letter short of a short name
           {"sat", {"set", "at"}},  // two as near: both, in their order
           {"bogus", {}},           // nothing near
           {"s", {}},               // too short to guess from
           {"output", {"output"}},  // a known name is its own nearest
           {"st", {"set", "at"}},   // "start", "stats" and "set" begin it or lie near; the nearest win
       })
    EXPECT_EQ(cli::nearestNames(c.typed, render), c.nearest) << c.typed;
}

TEST(OptionSuggestion, SaysTheNamesAsOptions) {
  EXPECT_EQ(cli::didYouMean({"width"}), "did you mean --width?");
  EXPECT_EQ(cli::didYouMean({"set", "at"}), "did you mean --set or --at?");
  EXPECT_EQ(cli::didYouMean({"a", "b", "c"}), "did you mean --a, --b or --c?");
  EXPECT_EQ(cli::didYouMean({}), "");
}

TEST(NumberOption, SaysWhatIsNoNumberBeforeTheRange) {
  struct Case {
    const char* text;
    bool whole;
    const char* said;
  };
  for (const Case& c : std::vector<Case>{{"abc", true, "'abc' is not a number"},
                                         {"", false, "'' is not a number"},
                                         {"12px", true, "'12px' is not a number"},
                                         {"2.5", true, "'2.5' is not a whole number"},
                                         {"2.5", false, ""},
                                         {"-3", true, ""},
                                         {"1e3", false, ""}})
    EXPECT_EQ(cli::notANumber(c.text, c.whole), c.said) << c.text;

  const CLI::Validator width = cli::numberFrom(1, 16384);
  std::string text = "abc";
  EXPECT_EQ(width(text), "'abc' is not a number");
  text = "0";
  EXPECT_EQ(width(text), "Value 0 not in range 1 to 16384");
  text = "640";
  EXPECT_EQ(width(text), "");
}

}  // namespace
