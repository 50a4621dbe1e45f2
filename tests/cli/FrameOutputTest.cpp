// The picture writers take their output's plan: each frame goes to the file the
// plan names, in the folder made for it, and what an interruption keeps and
// the closing line say so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "output/FrameOutput.h"
#include "output/ImageFile.h"
#include "testsupport/Results.h"
#include "testsupport/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// A 2x1 picture whose left pixel has the red `red` (of 255).
host::Picture picture(int red) {
  // Four floats a pixel, red first: the left pixel carries the value and the right one is plain
  // green. Dividing by 255 lets an 8-bit file give back the same integer, so `picture(10)` reads
  // back as 10.
  return host::Picture{2, 1, {red / 255.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f}};
}

class FrameOutputFiles : public ScratchFolder {
 protected:
  // Plans an output in the scratch folder. The size is fixed at 2x1 to match `picture`, and the
  // form follows from the path, so the name passed in decides between a still, a sequence and the
  // file type.
  output::OutputPlan plan(const std::string& name, bool isFloat, timing::FrameRange kept) const {
    output::OutputRequest asked;
    asked.path = at(name);
    asked.isFloat = isFloat;
    asked.width = 2;
    asked.height = 1;
    const auto form = output::outputFormOf(asked.path);
    EXPECT_TRUE(testsupport::succeeded(form));
    const auto planned = output::planOutput(asked, *form, kept);
    EXPECT_TRUE(testsupport::succeeded(planned));
    return *planned;
  }
};

TEST_F(FrameOutputFiles, ASequenceWritesEachFrameToItsFileInTheFolderMadeForIt) {
  const output::OutputPlan planned = plan("new/f-%02d.png", false, {3, 5});
  auto output = testsupport::valueOf(output::openOutput(planned));
  ASSERT_TRUE(output);
  EXPECT_EQ(output->madeFolder(), at("new"));
  // Asked before the first write and again after each one, since an interruption can fall at any
  // of these points: the wording goes from no file, to one file, to a first and last name.
  EXPECT_EQ(output->keptOnInterrupt(), "no file of " + at("new/f-%02d.png") + " was written");
  ASSERT_TRUE(testsupport::succeeded(output->write(3, picture(10), {})));
  EXPECT_EQ(output->keptOnInterrupt(),
            "1 file of " + at("new/f-%02d.png") + " was written (" + at("new/f-03.png") + ") and is kept");
  ASSERT_TRUE(testsupport::succeeded(output->write(4, picture(20), {})));
  EXPECT_EQ(output->keptOnInterrupt(), "2 files of " + at("new/f-%02d.png") + " were written (" + at("new/f-03.png") +
                                           " .. " + at("new/f-04.png") + ") and are kept");
  ASSERT_TRUE(testsupport::succeeded(output->finish()));
  EXPECT_EQ(output->summary(timing::FrameSchedule{.first = 3, .count = 2}),
            at("new/f-03.png") + " .. " + at("new/f-04.png") + " (2 files, 2x1, frames 3 to 4)");
  // Each frame has its own red, so two frames written to each other's files would be noticed.
  for (const auto& [file, red] : {std::pair<const char*, int>{"new/f-03.png", 10}, {"new/f-04.png", 20}}) {
    SCOPED_TRACE(file);
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(testsupport::succeeded(output::readPng(at(file), pixels, width, height)));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(pixels[0], red);
  }
  // The plan's range goes up to 5 but frame 5 was never written, so opening the output must not
  // have created its file.
  EXPECT_FALSE(fs::exists(at("new/f-05.png")));
}

TEST_F(FrameOutputFiles, AStillSaysWhetherTheOldFileStaysUntilItIsWritten) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // output is opened. It holds no real picture; the case needs a file to exist under that name.
  std::ofstream(at("old.png")) << "an older picture";
  struct Case {
    const char* name;
    std::string before;
  };
  const Case cases[] = {
      {"old.png", at("old.png") + " was left as it was"},
      {"fresh.png", at("fresh.png") + " was not written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto output = testsupport::valueOf(output::openOutput(plan(c.name, false, {5, 5})));
    ASSERT_TRUE(output);
    // The still goes straight into the scratch folder, which exists already, so no folder is made.
    EXPECT_TRUE(output->madeFolder().empty());
    EXPECT_EQ(output->keptOnInterrupt(), c.before);
    ASSERT_TRUE(testsupport::succeeded(output->write(5, picture(30), {})));
    EXPECT_EQ(output->keptOnInterrupt(), at(c.name) + " was written");
    ASSERT_TRUE(testsupport::succeeded(output->finish()));
    EXPECT_EQ(output->summary(timing::FrameSchedule{.first = 5, .count = 1}), at(c.name) + " (2x1, frame 5)");
  }
}

TEST_F(FrameOutputFiles, AFloatPlanWritesPfm) {
  auto output = testsupport::valueOf(output::openOutput(plan("f-%d.pfm", true, {1, 2})));
  ASSERT_TRUE(output);
  // Frame 2 is written without frame 1, and its file is still f-2.pfm: the number comes from the
  // frame, not from the order of writes.
  ASSERT_TRUE(testsupport::succeeded(output->write(2, picture(255), {})));
  std::ifstream written(at("f-2.pfm"), std::ios::binary);
  std::string header;
  std::getline(written, header);
  // PF is the PFM mark for colour, three floats a pixel; a greyscale file would begin with Pf.
  EXPECT_EQ(header, "PF");
}

}  // namespace
