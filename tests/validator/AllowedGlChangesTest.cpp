#include "validator/AllowedGlChanges.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

TEST(AllowedGlChanges, EntriesAreCheckedAgainstScenariosAndStateNames) {
  struct Case {
    const char* entry;
    bool accepted;
    const char* errorPart;
  };
  const Case cases[] = {
      {"default:GL_BLEND", true, ""},
      {"*:GL_VIEWPORT", true, ""},
      {"  zero-width-viewport:GL_TEXTURE_BINDING_2D[unit 3]  ", true, ""},
      {"GL_BLEND", false, "is not SCENARIO:STATE"},
      {"default:", false, "is not SCENARIO:STATE"},
      {"nowhere:GL_BLEND", false, "unknown scenario 'nowhere'"},
      {"default:GL_BLENDING", false, "unknown GL state 'GL_BLENDING'"},
  };
  for (const Case& test : cases) {
    validator::AllowedGlChanges allowed;
    std::string error;
    EXPECT_EQ(allowed.add(test.entry, error), test.accepted) << test.entry;
    EXPECT_NE(error.find(test.errorPart), std::string::npos) << test.entry << ": " << error;
  }
}

TEST(AllowedGlChanges, ScenarioEntriesAllowOnlyThereAndStarEverywhere) {
  validator::AllowedGlChanges allowed;
  std::string error;
  ASSERT_TRUE(allowed.add("blend-and-depth-on:GL_BLEND", error));
  ASSERT_TRUE(allowed.add("*:GL_SCISSOR_BOX", error));
  EXPECT_TRUE(allowed.allows("blend-and-depth-on", "GL_BLEND"));
  EXPECT_FALSE(allowed.allows("default", "GL_BLEND"));
  EXPECT_TRUE(allowed.allows("default", "GL_SCISSOR_BOX"));
  EXPECT_FALSE(allowed.allows("default", "GL_DEPTH_TEST"));
}

TEST(AllowedGlChanges, FileSkipsCommentsAndNamesTheBadLine) {
  const std::string path = ::testing::TempDir() + "allowed-gl-changes.txt";
  std::ofstream(path) << "# documented changes\n\nzero-width-viewport:GL_VIEWPORT  # fallback\ndefault:GL_NOPE\n";
  validator::AllowedGlChanges allowed;
  std::string error;
  EXPECT_FALSE(allowed.addFile(path, error));
  EXPECT_NE(error.find(path + ":4: unknown GL state 'GL_NOPE'"), std::string::npos) << error;
  EXPECT_TRUE(allowed.allows("zero-width-viewport", "GL_VIEWPORT"));
  EXPECT_FALSE(allowed.addFile(path + ".missing", error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
  std::remove(path.c_str());
}

}  // namespace
