// What a host learns from the library before it makes an instance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ffgl/FFGLFloatBits.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "testgl/TestGl.h"

namespace {

// Checks the answers the library gives a host that has no instance yet: its two information
// records, its parameter table, its capabilities and its refusals. The fixture loads the library
// anew for each test, and the tests question it through the host wrapper or, where a refusal's raw
// answer matters, by function code. None of them makes an instance; the one code 18 sent with a
// null record must fail.
class Identity : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed load ends here, since gtest skips the test body after a fatal failure in SetUp; the
    // tests therefore use the pointer unchecked.
    plugin = testgl::loadPlugin();
    ASSERT_TRUE(plugin);
  }
  std::unique_ptr<host::PluginLibrary> plugin;
};

TEST_F(Identity, InformationRecordHoldsTheRegisteredBytes) {
  const FFPluginInfoRecord* info = plugin->info();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->apiMajorVersion, 2u);
  EXPECT_EQ(info->apiMinorVersion, 1u);
  // The literal has a fifth byte, its terminator, so the length is given as 4.
  EXPECT_EQ(std::memcmp(info->uniqueId, "KTQ1", 4), 0);
  // Sixteen characters fill the field: no terminator.
  EXPECT_EQ(std::memcmp(info->name, "KLYD Tessaloquin", 16), 0);
  EXPECT_EQ(info->pluginType, FF_SOURCE);

  // The same record read by offset, as a host with its own declaration would: the version numbers
  // take bytes 0 to 7, the id 8 to 11 and the name 12 to 27, so byte 27 is the final letter of the
  // name.
  const auto* bytes = reinterpret_cast<const unsigned char*>(info);
  EXPECT_EQ(bytes[8], 'K');
  EXPECT_EQ(bytes[12], 'K');
  EXPECT_EQ(bytes[27], 'n');
}

TEST_F(Identity, ExtendedRecordHasVersionAndNoExtendedData) {
  const FFExtendedInfoRecord* extended = plugin->extendedInfo();
  ASSERT_NE(extended, nullptr);
  EXPECT_EQ(extended->pluginMajorVersion, 1u);
  EXPECT_EQ(extended->pluginMinorVersion, 0u);
  EXPECT_EQ(extended->extendedDataSize, 0u);
  EXPECT_EQ(extended->extendedDataBlock, nullptr);
  // This has to stop the test on null, because strlen below would read through the pointer.
  ASSERT_NE(extended->description, nullptr);
  EXPECT_GT(std::strlen(extended->description), 0u);
}

struct ParameterRow {
  const char* name;
  uint32_t type;
  float defaultValue;
};

// A row's position is its parameter index: row 3 is Base Size and row 15 is Travel. Reordering
// rows changes what the test demands of the plug-in.
const ParameterRow expectedParameters[16] = {
    {"Shape Count", FF_TYPE_STANDARD, 0.5f},  {"Shape Type", FF_TYPE_STANDARD, 0.0f},
    {"Orbit Spin", FF_TYPE_STANDARD, 0.2f},   {"Base Size", FF_TYPE_STANDARD, 0.5f},
    {"Fill/Stroke", FF_TYPE_BOOLEAN, 0.0f},   {"Stroke Width", FF_TYPE_STANDARD, 0.2f},
    {"Palette Mode", FF_TYPE_STANDARD, 1.0f}, {"Color A / Hue", FF_TYPE_STANDARD, 0.0f},
    {"Color Speed", FF_TYPE_STANDARD, 0.2f},  {"Zoom / Camera", FF_TYPE_STANDARD, 0.25f},
    {"Orbit Pos", FF_TYPE_STANDARD, 0.0f},    {"Mirror Mode", FF_TYPE_STANDARD, 0.0f},
    {"Chaos", FF_TYPE_STANDARD, 0.0f},        {"Morph Glitch", FF_TYPE_STANDARD, 0.0f},
    {"Trails Amt", FF_TYPE_STANDARD, 0.0f},   {"Travel", FF_TYPE_STANDARD, 0.0f},
};

TEST_F(Identity, ParameterTableAsHostsReadIt) {
  // Some hosts initialise first, others query straight away: both must work.
  for (bool initialiseFirst : {false, true}) {
    // The pass without code 34 comes first, while the library is freshly loaded. The second pass
    // follows a deinitialise, so it also covers starting again.
    SCOPED_TRACE(initialiseFirst ? "after code 34" : "without code 34");
    if (initialiseFirst) {
      ASSERT_EQ(plugin->initialise(), FF_SUCCESS);
    }
    ASSERT_EQ(plugin->parameterCount(), 16u);
    for (uint32_t index = 0; index < 16; ++index) {
      SCOPED_TRACE(index);
      const ParameterRow& row = expectedParameters[index];
      EXPECT_EQ(plugin->parameterName(index).value_or("<null>"), row.name);
      EXPECT_EQ(plugin->parameterType(index), row.type);
      const auto defaultValue = plugin->parameterDefault(index);
      ASSERT_TRUE(defaultValue);
      // Comparing bits is stricter than comparing floats: 0.0f and -0.0f are equal as floats but
      // differ here.
      EXPECT_EQ(ffglBitsFromFloat(*defaultValue), ffglBitsFromFloat(row.defaultValue));
      const auto range = plugin->parameterRange(index);
      ASSERT_TRUE(range);
      EXPECT_EQ(range->min, 0.0f);
      EXPECT_EQ(range->max, 1.0f);
    }
    // Sent in both passes, so it must succeed even where code 34 never came.
    EXPECT_EQ(plugin->deinitialise(), FF_SUCCESS);
  }
}

TEST_F(Identity, ParameterQueriesOutOfRangeFailWithoutCrashing) {
  // 16 is the first index past the table. 0xFFFFFFFF would be -1 if read as a signed number and
  // slip past a check of the upper bound alone.
  for (uint32_t index : {16u, 17u, 255u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(index);
    // A name is answered as a pointer, so its failure is null; the other queries fail with
    // FF_FAIL.
    EXPECT_EQ(plugin->call(FF_GET_PARAMETER_NAME, index).PointerValue, nullptr);
    EXPECT_EQ(plugin->call(FF_GET_PARAMETER_DEFAULT, index).UIntValue, FF_FAIL);
    EXPECT_EQ(plugin->call(FF_GET_PARAMETER_TYPE, index).UIntValue, FF_FAIL);
    // -5 lies outside the 0 to 1 range of every parameter, so a write to the minimum would show.
    FFGetRangeRecord record{index, {-5.0f, -5.0f}};
    EXPECT_EQ(plugin->callWithPointer(FF_GET_RANGE, &record).UIntValue, FF_FAIL);
    EXPECT_EQ(record.range.min, -5.0f) << "a failed range query must not write the record";
  }
  EXPECT_EQ(plugin->callWithPointer(FF_GET_RANGE, nullptr).UIntValue, FF_FAIL);
}

TEST_F(Identity, CapabilityAnswers) {
  struct Row {
    uint32_t code;
    uint32_t answer;
  };
  // An unknown capability answers 0, meaning not supported, and not FF_FAIL.
  const Row rows[] = {{FF_CAP_SET_TIME, 1},
                      {FF_CAP_MINIMUM_INPUT_FRAMES, 0},
                      {FF_CAP_MAXIMUM_INPUT_FRAMES, 1},
                      {FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION, 0},
                      {0, 0},
                      {1, 0},
                      {4, 0},
                      {6, 0},
                      {12, 0},
                      {15, 0},
                      {17, 0},
                      {1000, 0},
                      {0xFFFFFFFFu, 0}};
  for (const Row& row : rows) EXPECT_EQ(plugin->capability(row.code), row.answer) << "capability " << row.code;
}

TEST_F(Identity, UnservedAndInstanceCodesWithoutInstanceFail) {
  // Codes the layer does not serve, and instance codes without an instance.
  const uint32_t codes[] = {1,  3,  11, 12, 14, 16, 17, 19, 20, 21, 22, 23, 24, 30, 31,  32,          33, 35, 36, 37,
                            38, 39, 40, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 100, 0xFFFFFFFFu, 7,  8,  9};
  // Codes 18 and 34 are not in the list, because they are meant to work without an instance.
  for (uint32_t code : codes) {
    EXPECT_EQ(plugin->call(code, 0u).UIntValue, FF_FAIL) << "code " << code;
  }
}

TEST_F(Identity, InstantiateWithoutViewportRecordFails) {
  EXPECT_EQ(plugin->callWithPointer(FF_INSTANTIATE_GL, nullptr).UIntValue, FF_FAIL);
}

TEST_F(Identity, LogCallbackIsAcceptedAtAnyTime) {
  ASSERT_NE(plugin->logCallbackSetter(), nullptr);
  plugin->logCallbackSetter()(nullptr);
  // A lambda without captures converts to a plain function pointer, which stays valid after this
  // statement ends.
  plugin->logCallbackSetter()([](char*) {});
  EXPECT_NE(plugin->info(), nullptr);
}

}  // namespace
