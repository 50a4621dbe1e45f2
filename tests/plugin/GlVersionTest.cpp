// What a context's GL_VERSION text says of its version, as drivers write it.
#include <gtest/gtest.h>

#include "ffgl/FFGLGlVersion.h"

namespace {

// The number must open the text: a leading space or "OpenGL ES" gives false. The major decides
// first, so 10.0 passes although its minor is below 1, and a major too long for 64 bits is
// refused.
TEST(GlVersion, DesktopVersionsFromTheTextsDriversWrite) {
  struct Row {
    const char* text;
    bool atLeast41;
  };
  const Row rows[] = {
      {"4.1 (Core Profile) Mesa 22.3.6", true},
      {"4.5 (Compatibility Profile) Mesa 22.3.6", true},
      {"4.6.0 NVIDIA 535.54.03", true},
      {"4.10", true},  // minor 10, not 1.0
      {"10.0 future", true},
      {"4.0.0 - Build 10.18.10.4252", false},
      {"3.3 (Core Profile) Mesa 22.3.6", false},
      {"3.3.0 NVIDIA 535.54.03", false},
      {"2.1 Mesa 22.3.6", false},
      {"OpenGL ES 3.2 Mesa 22.3.6", false},
      {"", false},
      {"4", false},
      {"4.", false},
      {" 4.5", false},
      {"99999999999999999999.0", false},
  };
  for (const Row& row : rows) EXPECT_EQ(ffglGlVersionAtLeast(row.text, 4, 1), row.atLeast41) << '"' << row.text << '"';
  // glGetString returns null when it fails, so null must answer false.
  EXPECT_FALSE(ffglGlVersionAtLeast(nullptr, 4, 1));
  EXPECT_TRUE(ffglGlVersionAtLeast("3.3 (Core Profile)", 3, 3));
  EXPECT_FALSE(ffglGlVersionAtLeast("3.3 (Core Profile)", 3, 4));
}

}  // namespace
