/*
 * Feeds SCENARIO:STATE entries to the allow-list, singly and from a file, then asks it about pairs
 * of scenario and state. Entries are checked when they are added, so a wrong name comes back as a
 * message there and not as a silent mismatch in a later query. Each test, and each case of the
 * table, starts with an empty list, so no entry carries over.
 */
#include "validator/AllowedGlChanges.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "testsupport/Results.h"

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
    const platform::Result<> added = allowed.add(test.entry);
    EXPECT_EQ(added.ok(), test.accepted) << test.entry;
    if (!added) {
      EXPECT_NE(added.message().find(test.errorPart), std::string::npos) << test.entry << ": " << added.message();
    }
  }
}

TEST(AllowedGlChanges, ScenarioEntriesAllowOnlyThereAndStarEverywhere) {
  validator::AllowedGlChanges allowed;
  ASSERT_TRUE(testsupport::succeeded(allowed.add("blend-and-depth-on:GL_BLEND")));
  ASSERT_TRUE(testsupport::succeeded(allowed.add("*:GL_SCISSOR_BOX")));
  EXPECT_TRUE(allowed.allows("blend-and-depth-on", "GL_BLEND"));
  EXPECT_FALSE(allowed.allows("default", "GL_BLEND"));
  EXPECT_TRUE(allowed.allows("default", "GL_SCISSOR_BOX"));
  EXPECT_FALSE(allowed.allows("default", "GL_DEPTH_TEST"));
}

TEST(AllowedGlChanges, FileSkipsCommentsAndNamesTheBadLine) {
  const std::string path = ::testing::TempDir() + "allowed-gl-changes.txt";
  std::ofstream(path) << "# documented changes\n\nzero-width-viewport:GL_VIEWPORT  # fallback\ndefault:GL_NOPE\n";
  validator::AllowedGlChanges allowed;
  const platform::Result<> wrongLine = allowed.addFile(path);
  ASSERT_FALSE(wrongLine);
  // rfind from position 0 matches only at the start, so the message may go on after this part.
  EXPECT_EQ(wrongLine.message().rfind(path + ":4: unknown GL state 'GL_NOPE'", 0), 0u) << wrongLine.message();
  // The entry ahead of the bad line stays allowed although addFile failed, and its trailing
  // comment is not part of the state name.
  EXPECT_TRUE(allowed.allows("zero-width-viewport", "GL_VIEWPORT"));
  const platform::Result<> missing = allowed.addFile(path + ".missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.message(), "cannot read " + path + ".missing");
  std::remove(path.c_str());
}

}  // namespace
