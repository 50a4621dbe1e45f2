// A sequence's older files: which names its pattern makes, which of a
// folder's entries are older frames, and their removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "output/OutputPaths.h"
#include "output/SequenceLeftovers.h"
#include "testsupport/Results.h"
#include "testsupport/ScratchFolder.h"

namespace {

// Checks how frames left over from another render are found and removed. A FramePattern tells
// which frame a path stands for, olderFilesAmong and olderFilesOf keep the frames that were not
// written, and removeOlderFiles deletes the list they give. All but the last test work on strings
// alone; the last needs a real folder. patternOf records a pattern that does not parse as a
// failure and falls back to "%d", so its callers always have a pattern to go on with.
output::FramePattern patternOf(const std::string& text) {
  const auto pattern = output::FramePattern::parse(text);
  EXPECT_TRUE(testsupport::succeeded(pattern));
  return pattern ? *pattern : *output::FramePattern::parse("%d");
}

TEST(SequenceLeftovers, APathIsAFrameOnlyWhenThePatternMakesItExactly) {
  struct Case {
    const char* pattern;
    const char* path;
    std::optional<long> frame;
  };
  // A path counts only if printing its frame through the pattern gives the same path again. The
  // field's width is a minimum: 1234 prints as "1234" and matches %03d, while 7 prints as "007",
  // so "07" and "0007" are refused.
  for (const Case& c : std::vector<Case>{
           {"out/f-%03d.png", "out/f-007.png", 7},
           {"out/f-%03d.png", "out/f-1234.png", 1234},          // wider than the field
           {"out/f-%03d.png", "out/f-07.png", std::nullopt},    // narrower: another pattern's
           {"out/f-%03d.png", "out/f-0007.png", std::nullopt},  // a zero the field would not write
           {"out/f-%03d.png", "out/f-007.PNG", std::nullopt},
           {"out/f-%03d.png", "out/f-.png", std::nullopt},
           {"out/f-%03d.png", "out/f-00a.png", std::nullopt},
           {"out/f-%03d.png", "other/f-007.png", std::nullopt},
           {"out/f-%03d.png", "out/f-007.png.tmp", std::nullopt},
           {"%d.png", "0.png", 0},
           {"%d.png", "012.png", std::nullopt},
           {"a%%b-%02d.png", "a%b-03.png", 3},
           {"%02d", "1234567890123456789", std::nullopt},  // too long for a frame
       })
    EXPECT_EQ(patternOf(c.pattern).frameOf(c.path), c.frame) << c.pattern << " " << c.path;
}

TEST(SequenceLeftovers, OlderFramesAreThoseNotWrittenInFrameOrder) {
  const output::FramePattern pattern = patternOf("s/f-%02d.png");
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    std::vector<long> written;
    std::vector<std::string> older;
  };
  // The paths are given out of order on purpose, and the result is in frame order. In the row of
  // other names, f-1 and f-003 are not what %02d writes for 1 and 3, but f-100 is what it writes
  // for 100.
  for (const Case& c : std::vector<Case>{
           {"a longer older run",
            {"s/f-01.png", "s/f-10.png", "s/f-02.png", "s/f-06.png"},
            {1, 2},
            {"s/f-06.png", "s/f-10.png"}},
           {"all written", {"s/f-01.png", "s/f-02.png"}, {1, 2}, {}},
           {"before the range too",
            {"s/f-01.png", "s/f-05.png", "s/f-09.png"},
            {5, 6, 7},
            {"s/f-01.png", "s/f-09.png"}},
           {"other names stay out",
            {"s/f-1.png", "s/f-003.png", "s/notes.txt", "s/f-04.pfm", "s/f-100.png"},
            {1},
            {"s/f-100.png"}},
           {"nothing there", {}, {1}, {}},
       })
    EXPECT_EQ(output::olderFilesAmong(pattern, c.paths, c.written), c.older) << c.what;
}

TEST(SequenceLeftovers, SaysTheFirstAndLastAndTheCount) {
  // The ends are taken from the list as it is given, so it has to be in frame order already. A
  // single file is named alone, without a range.
  EXPECT_EQ(output::olderFilesText({"o/f-06.png", "o/f-07.png", "o/f-10.png"}, "o/f-%02d.png"),
            "3 older files of o/f-%02d.png that this render did not write (o/f-06.png .. o/f-10.png)");
  EXPECT_EQ(output::olderFilesText({"o/f-06.png"}, "o/f-%02d.png"),
            "1 older file of o/f-%02d.png that this render did not write (o/f-06.png)");
}

class SequenceLeftoversInAFolder : public ScratchFolder {};

TEST_F(SequenceLeftoversInAFolder, FindsAndRemovesOnlyThePatternsFiles) {
  for (const char* name : {"f-01.png", "f-02.png", "f-03.png", "f-003.png", "f-3.png", "notes.txt"})
    std::ofstream(at(name)) << name;
  // Its name is exactly frame 4, which was not written either, so only its being a folder keeps it
  // out of the list.
  std::filesystem::create_directory(at("f-04.png"));  // a folder is never a frame
  const output::FramePattern pattern = patternOf(at("f-%02d.png"));
  const std::vector<std::string> older = output::olderFilesOf(pattern, {1});
  EXPECT_EQ(older, (std::vector<std::string>{at("f-02.png"), at("f-03.png")}));
  ASSERT_TRUE(testsupport::succeeded(output::removeOlderFiles(older)));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    left.push_back(entry.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"f-003.png", "f-01.png", "f-04.png", "f-3.png", "notes.txt"}));
  // A field in a folder's name: the files are not looked for.
  EXPECT_TRUE(output::olderFilesOf(patternOf(root + "/run-%d/f.png"), {1}).empty());
}

}  // namespace
