// What each parameter type means for the validator's judgement: which
// read-backs are the value set, a mapping, nothing to compare or wrong;
// which values a host sends; how two readings compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "ffgl/FFGLFloatBits.h"
#include "validator/ParameterModel.h"

namespace {

// Builds a description with just the fields these tests vary; the others keep the struct's own
// defaults. Without further arguments the range is 0 to 1 and the element list is empty.
validator::ParameterDescription parameterOf(uint32_t type, FFRange range = {0.0f, 1.0f},
                                            std::vector<float> elements = {}) {
  validator::ParameterDescription param;
  param.type = type;
  param.range = range;
  param.elementValues = std::move(elements);
  // The count comes from the member, not from the argument, which has been moved from by now.
  // Taking it from the list also keeps the two in agreement.
  param.elementCount = static_cast<uint32_t>(param.elementValues.size());
  return param;
}

uint32_t bits(float value) { return ffglBitsFromFloat(value); }

// Each row goes through parameterOf with the default range and no elements, even the option and
// the integer set to 2.4, so the verdicts expected here follow from the type and the two bit
// patterns alone.
TEST(ParameterModel, ReadBacksAreJudgedByType) {
  using validator::ReadBack;
  struct Case {
    const char* what;
    uint32_t type;
    uint32_t set;
    uint32_t read;
    ReadBack verdict;
  };
  // Values are held as bit patterns because float comparison would blur the cases: a NaN is
  // unequal even to itself, and -0.0 equals +0.
  const uint32_t quietNaN = 0x7FC00000u;
  const Case cases[] = {
      {"a slider's value as given", FF_TYPE_STANDARD, bits(0.25f), bits(0.25f), ReadBack::AsGiven},
      {"-0.0 back as +0", FF_TYPE_STANDARD, 0x80000000u, bits(0.0f), ReadBack::AsGiven},
      {"one ULP off", FF_TYPE_RED, bits(0.5f), bits(std::nextafter(0.5f, 0.0f)), ReadBack::Mapped},
      {"a number set, NaN read", FF_TYPE_XPOS, bits(0.5f), quietNaN, ReadBack::Wrong},
      {"a NaN set (hostile), a number read", FF_TYPE_STANDARD, quietNaN, bits(0.0f), ReadBack::Mapped},
      {"an integer rounded", FF_TYPE_INTEGER, bits(2.4f), bits(2.0f), ReadBack::Mapped},
      {"a boolean stepped", FF_TYPE_BOOLEAN, bits(0.7f), bits(1.0f), ReadBack::Mapped},
      {"an event is not stored", FF_TYPE_EVENT, bits(1.0f), bits(0.0f), ReadBack::NotStored},
      {"an event reads NaN: still not compared", FF_TYPE_EVENT, bits(1.0f), quietNaN, ReadBack::NotStored},
      {"an option at its nearest element", FF_TYPE_OPTION, bits(3.0f), bits(4.0f), ReadBack::Mapped},
  };
  for (const Case& test : cases)
    EXPECT_EQ(validator::judgeReadBack(parameterOf(test.type), test.set, test.read), test.verdict) << test.what;
}

TEST(ParameterModel, TextsCompareByContentEventsNeverDiffer) {
  const validator::ParameterDescription text = parameterOf(FF_TYPE_TEXT);
  validator::ParameterReading first{0x1000, std::string("hello")};
  validator::ParameterReading second{0x2000, std::string("hello")};  // another pointer, the same text
  validator::ParameterReading other{0x1000, std::string("world")};
  EXPECT_TRUE(validator::sameReading(text, first, second));
  EXPECT_FALSE(validator::sameReading(text, first, other));
  // The same first word is not enough: a reading without a text differs from one that has it.
  EXPECT_FALSE(validator::sameReading(text, first, validator::ParameterReading{0x1000, std::nullopt}));

  const validator::ParameterDescription event = parameterOf(FF_TYPE_EVENT);
  EXPECT_TRUE(validator::sameReading(event, {bits(1.0f), {}}, {bits(0.0f), {}}));
  const validator::ParameterDescription slider = parameterOf(FF_TYPE_STANDARD);
  // These three rule out both simple comparisons. Comparing bits would tell 0x80000000 from +0,
  // and comparing floats would call a NaN different from itself. Two NaNs match when their bits
  // do, so 0x7FC00000 and 0x7FC00001 differ.
  EXPECT_TRUE(validator::sameReading(slider, {0x80000000u, {}}, {bits(0.0f), {}}));
  EXPECT_TRUE(validator::sameReading(slider, {0x7FC00000u, {}}, {0x7FC00000u, {}}));
  EXPECT_FALSE(validator::sameReading(slider, {0x7FC00000u, {}}, {0x7FC00001u, {}}));
}

TEST(ParameterModel, HostsSendEachTypesOwnValues) {
  // The fixed seed gives the engine the same sequence in every run.
  std::mt19937_64 random(7);
  const std::vector<float> elements = {0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f};
  // The range 0 to 1 disagrees with the elements on purpose: a value drawn from it, such as 0.3,
  // would not be found in the list below.
  const validator::ParameterDescription option = parameterOf(FF_TYPE_OPTION, {0.0f, 1.0f}, elements);
  const validator::ParameterDescription integer = parameterOf(FF_TYPE_INTEGER, {1.0f, 64.0f});
  const validator::ParameterDescription boolean = parameterOf(FF_TYPE_BOOLEAN);
  const validator::ParameterDescription slider = parameterOf(FF_TYPE_STANDARD, {-2.0f, 3.0f});
  for (int i = 0; i < 200; ++i) {
    const float chosen = ffglFloatFromBits(validator::randomNominalBits(random, option));
    EXPECT_NE(std::find(elements.begin(), elements.end(), chosen), elements.end()) << chosen;
    const float whole = ffglFloatFromBits(validator::randomNominalBits(random, integer));
    // A number equals its rounded self only when it is whole; a NaN would fail here too, being
    // unequal to itself.
    EXPECT_EQ(whole, std::round(whole));
    EXPECT_GE(whole, 1.0f);
    EXPECT_LE(whole, 64.0f);
    const float flag = ffglFloatFromBits(validator::randomNominalBits(random, boolean));
    EXPECT_TRUE(flag == 0.0f || flag == 1.0f) << flag;
    const float value = ffglFloatFromBits(validator::randomNominalBits(random, slider));
    EXPECT_GE(value, -2.0f);
    EXPECT_LE(value, 3.0f);
  }
  // An option's nominal range is its elements', not code 41's 0..1.
  EXPECT_EQ(validator::nominalRange(option).min, 0.5f);
  EXPECT_EQ(validator::nominalRange(option).max, 16.0f);
  EXPECT_EQ(validator::nominalValues(option).size(), elements.size());
  // A slider's list: its ends, its middle and -0.0 (its range holds 0).
  std::vector<std::string> names;
  for (const validator::NamedValue& value : validator::nominalValues(slider)) names.push_back(value.name);
  // Comparing whole vectors fixes the order and the number of entries as well as the names. The
  // range -2 to 3 has its middle at 0.5, so -0.0 is an entry apart from it.
  EXPECT_EQ(names, (std::vector<std::string>{"range minimum", "range maximum", "mid-range", "-0.0"}));
  EXPECT_TRUE(validator::nominalValues(parameterOf(FF_TYPE_TEXT)).empty());
}

}  // namespace
