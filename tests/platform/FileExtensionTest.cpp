// A file name's extension, as the tool tells its kinds of file apart.
#include <gtest/gtest.h>

#include "platform/FileExtension.h"

namespace {

TEST(FileExtension, TheExtensionIsTheLastOneInLowerCase) {
  struct Case {
    const char* path;
    const char* extension;
  };
  const Case cases[] = {
      {"clip.MP4", ".mp4"},        {"out/frame-%05d.PNG", ".png"}, {"a.tar.gz", ".gz"},
      {"no-extension", ""},        {"folder.v2/file", ""},         {".hidden", ""},
      {"dir/.hidden.pfm", ".pfm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::extensionOf(c.path), c.extension);
  }
}

}  // namespace
