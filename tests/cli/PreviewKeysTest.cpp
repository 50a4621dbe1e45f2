// The keys --key-at presses at set frames: FRAME:KEY with a key by its name in
// any case, or one line saying what it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/PreviewKeys.h"
#include "testsupport/Results.h"

namespace {

TEST(PreviewKeys, AFrameAndAKeyByItsNameInAnyCase) {
  const auto upper = preview::parseScriptedKey("12:Space");
  ASSERT_TRUE(testsupport::succeeded(upper));
  EXPECT_EQ(upper->frame, 12);
  const auto lower = preview::parseScriptedKey("3:space");
  ASSERT_TRUE(testsupport::succeeded(lower));
  EXPECT_EQ(lower->frame, 3);
  EXPECT_EQ(lower->key, upper->key);
  const auto save = preview::parseScriptedKey("3:S");
  ASSERT_TRUE(testsupport::succeeded(save));
  EXPECT_NE(save->key, upper->key);
  // The keys of a frame in the order given, none for another frame.
  const std::vector<preview::ScriptedKey> script = {*lower, *upper, *save};
  EXPECT_EQ(preview::keysAt(script, 3), (std::vector<int>{lower->key, save->key}));
  EXPECT_TRUE(preview::keysAt(script, 4).empty());
}

TEST(PreviewKeys, AnythingElseSaysWhatKeyAtTakes) {
  for (const char* text : {"1:X", "0:H", "H", ":H", "1:", "-1:H", "1.5:H", "1234567890:H", "x:H"}) {
    SCOPED_TRACE(text);
    const auto refused = preview::parseScriptedKey(text);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), "--key-at takes FRAME:KEY with a frame from 1 and one of the keys " +
                                     preview::previewKeyNames() + ", not '" + text + "'");
  }
}

}  // namespace
