// `render`: which frames are drawn and kept, and where they go.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ImageFiles.h"
#include "ToolRunner.h"

namespace {

// Runs the command-line tool into scratch folders and checks what comes back: exit codes,
// messages, the files left behind and the pixels of the pictures. Picture tests compare two
// renders that should agree, or differ, by their largest difference, where 0 means identical. The
// folder tests compare whole listings, so one stray file fails them, and the point at which a
// listing is taken matters. The argument list below is the common start of many commands; each
// test appends its own options to it.
const std::vector<std::string> smallPicture = {"render", "--width", "64", "--height", "36"};

// The output path goes to renderToPng on its own, so `extra` holds no -o. A name may be used again
// in one folder, since the picture is returned to the caller.
TestImage renderStill(const ScratchFolder& folder, const std::string& name, const std::vector<std::string>& extra) {
  return renderToPng(folder.path(name), concatenated(smallPicture, extra));
}

TEST(RenderFrames, StillIsFrameNAtTheAskedSize) {
  const ScratchFolder folder;
  // With no --frames the still is frame 1, which the comparison with frame 10 below relies on.
  const TestImage first = renderStill(folder, "first.png", {});
  const TestImage tenth = renderStill(folder, "tenth.png", {"--frames", "10"});
  EXPECT_EQ(first.width, 64);
  EXPECT_EQ(first.height, 36);
  EXPECT_GT(largestDifference(first, tenth), 0) << "the clock must move between frames 1 and 10";
}

// --size gives both sides, by WIDTHxHEIGHT or by name, and picks the same picture as --width and --height.
TEST(RenderFrames, SizeIsWidthByHeightOrAName) {
  const ScratchFolder folder;
  // The capital X is accepted as the separator too. smallPicture cannot be the base here, because
  // it holds --width and --size excludes that option.
  const TestImage bySize = renderToPng(folder.path("size.png"), {"render", "--size", "96X54", "--frames", "3"});
  const TestImage bySides =
      renderToPng(folder.path("sides.png"), {"render", "--width", "96", "--height", "54", "--frames", "3"});
  EXPECT_EQ(bySize.width, 96);
  EXPECT_EQ(bySize.height, 54);
  EXPECT_EQ(largestDifference(bySize, bySides), 0);
  // A portrait size, so swapped sides would show up as 1920x1080.
  const TestImage vertical = renderToPng(folder.path("vertical.png"), {"render", "--size", "vertical"});
  EXPECT_EQ(vertical.width, 1080);
  EXPECT_EQ(vertical.height, 1920);
  // Each case pairs the options added to the base command with a text its error must contain.
  expectEachFailsCleanly({"render", "-o", folder.path("never.png")},
                         {{{"--size", "1920"},
                           "--size: '1920' is no size: a size is WIDTHxHEIGHT or a name: 720p "
                           "(1280x720), 1080p (1920x1080), 4k (3840x2160), vertical (1080x1920)"},
                          {{"--size", "720p", "--width", "64"}, "excludes"}});
}

// Frames before the first kept one go into a 1x1 viewport; the picture must be
// the one a host shows after drawing every frame at full size.
TEST(RenderFrames, SkippingAheadGivesThePictureOfDrawingEveryFrame) {
  const ScratchFolder folder;
  // With 2, just frame 1 comes before the kept frame; with 45, 44 frames do, so a small error that
  // builds up has room to show.
  for (const char* frames : {"2", "45"}) {
    SCOPED_TRACE(frames);
    const TestImage skipped = renderStill(folder, "skipped.png", {"--frames", frames, "--set", "Trails Amt=0.6"});
    const TestImage drawn =
        renderStill(folder, "drawn.png", {"--frames", frames, "--set", "Trails Amt=0.6", "--no-skip"});
    EXPECT_EQ(largestDifference(skipped, drawn), 0);
  }
}

TEST(RenderFrames, RangeWritesExactlyTheNumberedFramesAndEachIsThatFrame) {
  const ScratchFolder folder;
  // Both ends of the range are kept: 3:6 gives 6 - 3 + 1 = 4 files, numbered by frame and not from
  // 1.
  const ToolResult result =
      runTool(concatenated(smallPicture, {"--range", "3:6", "-o", folder.path("frame-%05d.png")}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The listing is checked before the loop below, which writes its stills into the same folder.
  EXPECT_EQ(folder.entries(),
            (std::vector<std::string>{"frame-00003.png", "frame-00004.png", "frame-00005.png", "frame-00006.png"}));
  for (const char* frame : {"3", "6"}) {
    const TestImage still = renderStill(folder, std::string("still-") + frame + ".png", {"--frames", frame});
    // The four fixed zeros fit one-digit frames only; frame 10 would need "frame-00010.png", not
    // "frame-000010.png".
    const TestImage inSequence = readPng(folder.path(std::string("frame-0000") + frame + ".png"));
    EXPECT_EQ(inSequence.width, 64);
    EXPECT_EQ(largestDifference(still, inSequence), 0) << "frame " << frame;
  }
}

TEST(RenderFrames, FramesWithASequenceWritesOneToN) {
  const ScratchFolder folder;
  const ToolResult result = runTool(concatenated(smallPicture, {"--frames", "3", "-o", folder.path("f%d.png")}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"f1.png", "f2.png", "f3.png"}));
}

// Every wrong request ends in one line on standard error and a non-zero exit,
// before anything is written.
TEST(RenderFrames, WrongRequestsFailCleanly) {
  const ScratchFolder folder;
  const std::string png = folder.path("out.png");
  // The name ends in .png so that the case using it is refused for being a folder and not for its
  // extension.
  std::filesystem::create_directory(folder.path("folder.png"));
  // The base has no -o, as each case names its own output. The last case spells the parameter
  // "Chaos" and "chaos": names match without regard to case, so it counts as swept twice.
  expectEachFailsCleanly(
      smallPicture,
      {
          {{"--range", "3:7", "-o", png}, "is one file"},
          {{"--range", "7:3", "-o", folder.path("f%03d.png")}, "ends before it starts"},
          {{"--range", "0:3", "-o", folder.path("f%03d.png")}, "FIRST:LAST"},
          {{"--range", "a:b", "-o", folder.path("f%03d.png")}, "FIRST:LAST"},
          {{"--frames", "3", "-o", folder.path("f%s.png")}, "frame-number field"},
          {{"--frames", "3", "-o", folder.path("f%d-%d.png")}, "more than one"},
          {{"--frames", "3", "-o", folder.path("f%5d.png")}, "frame-number field"},
          {{"-o", folder.path("out.tiff")}, "cannot write"},
          {{"-o", folder.path("missing/deeper/out.png")}, "only the last folder"},
          {{"-o", folder.path("folder.png")}, "it is a folder"},
          {{"--float", png}, ".pfm"},
          {{"-o", folder.path("x.pfm")}, "--float"},
          {{"--sweep", "Chaos=0:1", "-o", png}, "sequence"},
          {{"--set", "Chaos=lots", "-o", png}, "not a number"},
          {{"--set", "Chaos=nan", "-o", png}, "not a number"},
          {{"--set", "Chaos", "-o", png}, "NAME=VALUE"},
          {{"--sweep", "Chaos=0", "--frames", "3", "-o", folder.path("f%d.png")}, "FROM:TO"},
          {{"--sweep", "Chaos=0:1", "--sweep", "chaos=1:0", "--frames", "3", "-o", folder.path("f%d.png")},
           "swept twice"},
      });
  // Only the folder made above remains, so no case left a picture or a "missing" folder behind.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"folder.png"});
}

// An output's last folder is made when the one it is in is there (the first
// sequence example of docs/TOOL.md writes into out/); a deeper missing path is
// refused before anything is drawn, and a folder made for a render that then
// fails is taken away again.
TEST(OutputFolders, TheLastFolderOfAnOutputIsMade) {
  // `arguments` starts with the subcommand and ends with an output path, which the loop uses for
  // its check and its trace. `written` must be in sorted order, so "still.pfm" stands before
  // "still.png".
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> written;  // in new/
  };
  const ScratchFolder folder;
  const std::string made = folder.path("new");
  const std::vector<Case> cases = {
      {{"render", "--width", "16", "--height", "16", "--frames", "2", "-o", made + "/frame-%05d.png"},
       {"frame-00001.png", "frame-00002.png"}},
      {{"render", "--width", "16", "--height", "16", "-o", made + "/still.png", "--float", made + "/still.pfm"},
       {"still.pfm", "still.png"}},
      {{"render", "--width", "16", "--height", "16", "--frames", "2", "-o", made + "/clip.mp4"}, {"clip.mp4"}},
      {{"gallery", "--cell", "96", "--frame", "2", "-o", made + "/sheet.png"}, {"sheet.png"}},
      {{"validate", "--only", "identity.entry-points", "--json", made + "/report.json"}, {"report.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    // Each case has to start without the folder, or the tool would not report a new one and files
    // of the case before would be listed. Removing a path that is not there is no error.
    std::filesystem::remove_all(made);
    const ToolResult result = runTool(c.arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(made)) written.push_back(entry.path().filename());
    // directory_iterator gives entries in no set order.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, c.written);
    if (c.arguments[0] != "validate") {
      // The newline after the path pins the folder's name to the end of its line.
      EXPECT_NE(result.out.find(" in the new folder " + made + "\n"), std::string::npos) << result.out;
    }
  }
  // The failing render below must make the folder itself, or its removal would not be tested.
  std::filesystem::remove_all(made);

  const ToolResult deeper = runTool({"render", "-o", folder.path("missing/deeper/still.png")});
  EXPECT_TRUE(isOneLineFailure(deeper)) << deeper.err;
  EXPECT_NE(deeper.err.find("the folder " + folder.path("missing/deeper") +
                            " does not exist (the tool makes only the last folder of a path)"),
            std::string::npos)
      << deeper.err;
  // With a limit of 0 bytes no file can take any data, so the render fails although its path is
  // acceptable.
  const ToolResult failed = runToolWithFileSizeLimit({"render", "-o", made + "/still.png"}, 0);
  EXPECT_EQ(failed.exitCode, 1) << failed.err;
  // Neither "new" nor "missing" is left.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

TEST(RenderFrames, OutOfRangeNumbersAreRefusedByTheParser) {
  // The first list names its type because the element type of the outer braces cannot be deduced
  // from nested braces alone.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--width", "0"},
                                                    {"--frames", "0"},
                                                    {"--supersample", "0"},
                                                    {"--fps", "0"},
                                                    {"--frames", "2", "--range", "1:2"},
                                                    {"--height", "x"}}) {
    const ToolResult result = runTool(concatenated(smallPicture, arguments));
    // Only a non-zero exit is asked for here, not a particular message.
    EXPECT_GT(result.exitCode, 0) << arguments[0] << " " << arguments[1];
  }
}

}  // namespace
