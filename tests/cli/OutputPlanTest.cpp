// An output resolved once from what was asked: its form, the file of each
// frame, a video's codec and programs, and the first fault of a request that
// cannot be written, said before anything is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "output/OutputPlan.h"
#include "testsupport/Results.h"
#include "testsupport/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// The match on the extension ignores case, and `extension` comes back in lower case: `f-%d.PFM`
// gives `.pfm`. `%%` is an escaped percent sign and not a field, so `100%%.png` stays a single
// Png, while `%05d` or a plain `%d` turns the name into a sequence.
TEST(OutputForm, TheExtensionAndAFrameNumberFieldGiveTheKind) {
  struct Case {
    const char* path;
    output::OutputKind kind;
    const char* extension;
    // A gif has the same Video kind as the other clips, so isGif() is what sets it apart; the kind
    // alone does not.
    bool gif;
  };
  const Case cases[] = {
      {"still.png", output::OutputKind::Png, ".png", false},
      {"STILL.PNG", output::OutputKind::Png, ".png", false},
      {"100%%.png", output::OutputKind::Png, ".png", false},
      {"out/frame-%05d.png", output::OutputKind::PngSequence, ".png", false},
      {"float.pfm", output::OutputKind::Pfm, ".pfm", false},
      {"f-%d.PFM", output::OutputKind::PfmSequence, ".pfm", false},
      {"clip.mp4", output::OutputKind::Video, ".mp4", false},
      {"clip.mov", output::OutputKind::Video, ".mov", false},
      {"clip.mkv", output::OutputKind::Video, ".mkv", false},
      {"clip.webm", output::OutputKind::Video, ".webm", false},
      {"loop.gif", output::OutputKind::Video, ".gif", true},
      {"LOOP.GIF", output::OutputKind::Video, ".gif", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto form = output::outputFormOf(c.path);
    // Fatal on failure, because the lines below read through `form`.
    ASSERT_TRUE(testsupport::succeeded(form));
    EXPECT_EQ(form->kind, c.kind);
    EXPECT_EQ(form->extension, c.extension);
    EXPECT_EQ(form->isGif(), c.gif);
  }
}

TEST(OutputForm, AnExtensionTheToolCannotWriteOrANumberedVideoIsRefused) {
  // The shared tail starts with the quote that closes the path, so a row gives only the part
  // before it: `cannot write 'still.jpg` plus this tail makes the full message.
  const std::string writes =
      "': the tool writes .png (one frame, or a sequence with %05d in the name), .pfm, and video as .mp4, .mov, "
      ".mkv, .webm or .gif";
  struct Case {
    const char* path;
    std::string error;
  };
  // `f-%03d.tiff` holds a proper field and is still refused for its extension. The numbered `.mp4`
  // and `.gif` names have an extension the tool knows, so there the field is the fault and the
  // message names no list of formats.
  const Case cases[] = {
      {"still.jpg", "cannot write 'still.jpg" + writes},
      {"no-extension", "cannot write 'no-extension" + writes},
      {"f-%03d.tiff", "cannot write 'f-%03d.tiff" + writes},
      {"clip-%03d.mp4", "'clip-%03d.mp4': a video is one file, it takes no frame-number field"},
      {"loop%d.gif", "'loop%d.gif': a video is one file, it takes no frame-number field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto failed = output::outputFormOf(c.path);
    EXPECT_FALSE(failed);
    // The whole message is compared, so a new extension or a change of wording has to be made in
    // `writes` as well.
    EXPECT_EQ(failed.message(), c.error);
  }
}

// Programs found as on a machine with ffmpeg and ffprobe, or without either.
std::string bothPrograms(const std::string& name) { return "/usr/bin/" + name; }
// An empty path is the answer for a program that was not found. The other name still resolves, so
// a plan made with one of these two finders lacks exactly one program.
std::string noFfmpeg(const std::string& name) { return name == "ffmpeg" ? "" : "/usr/bin/" + name; }
std::string noFfprobe(const std::string& name) { return name == "ffprobe" ? "" : "/usr/bin/" + name; }

// Takes a request through the same two steps in each test, the form from its path and then the
// plan. Names become paths in the scratch folder, where a folder is missing unless a test makes
// it.
class PlanOutput : public ScratchFolder {
 protected:
  // Both sides are even, so the size rule of h264 is met unless a test changes the width. Codec,
  // quality and frame rate are left at the request's own defaults.
  output::OutputRequest request(const std::string& name, bool isFloat = false) const {
    output::OutputRequest asked;
    asked.path = at(name);
    asked.isFloat = isFloat;
    asked.width = 640;
    asked.height = 360;
    return asked;
  }

  // The default finder answers with fixed paths, so the results do not depend on what is installed
  // on the machine that runs the tests.
  platform::Result<output::OutputPlan> plan(const output::OutputRequest& asked, timing::FrameRange kept,
                                            const output::ProgramFinder& find = bothPrograms) const {
    const auto form = output::outputFormOf(asked.path);
    // A refused path comes back as the failure of the plan, so planOutput is called only with a
    // form that was resolved.
    if (!form) return form.failure();
    return output::planOutput(asked, *form, kept, find);
  }
};

// A field takes the number of the frame itself and not its place among the kept ones: `f-%03d.png`
// with frames 7 to 9 starts at `f-007.png`, not `f-001.png`. Without a width there is no padding,
// so frame 120 of `f-%d.pfm` is `f-120.pfm`.
TEST_F(PlanOutput, PicturesGoToTheirFileOrTheFileOfEachFrame) {
  struct Case {
    const char* name;
    bool isFloat;
    timing::FrameRange kept;
    const char* firstFile;
    // For a single picture this is the one kept frame, and its file is the path itself.
    long laterFrame;
    const char* laterFile;
  };
  const Case cases[] = {
      {"still.png", false, {5, 5}, "still.png", 5, "still.png"},
      {"float.pfm", true, {1, 1}, "float.pfm", 1, "float.pfm"},
      {"f-%03d.png", false, {7, 9}, "f-007.png", 9, "f-009.png"},
      {"f-%d.pfm", true, {1, 120}, "f-1.pfm", 120, "f-120.pfm"},
      {"new/f-%02d.png", false, {3, 4}, "new/f-03.png", 4, "new/f-04.png"},  // one folder to make
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto planned = plan(request(c.name, c.isFloat), c.kept);
    ASSERT_TRUE(testsupport::succeeded(planned));
    // `path` keeps the field as it was asked; only firstFile and fileOf fill it in.
    EXPECT_EQ(planned->path, at(c.name));
    EXPECT_EQ(planned->form.isFloat(), c.isFloat);
    EXPECT_EQ(planned->firstFile, at(c.firstFile));
    EXPECT_EQ(planned->fileOf(c.laterFrame), at(c.laterFile));
    EXPECT_TRUE(planned->video.path.empty()) << "a picture has no video settings";
  }
  // The `new/` row was planned with success although its folder is missing, and it must still be
  // missing here.
  EXPECT_FALSE(fs::exists(at("new"))) << "planning makes no folder";
}

// With no codec asked, the extension chooses: h264 for `.mp4`, vp9 for `.webm` and gif for `.gif`.
// An asked codec that the extension can hold is kept, as ffv1 is in `.mkv`.
TEST_F(PlanOutput, AVideoGetsItsCodecExtensionRateAndPrograms) {
  struct Case {
    const char* name;
    const char* codec;  // asked; empty: the default
    const char* quality;
    bool gifDefaultRate;
    const char* planned;
    const char* extension;
  };
  const Case cases[] = {
      {"clip.mp4", "", "", false, "h264", ".mp4"},       {"clip.MOV", "prores", "high", false, "prores", ".mov"},
      {"clip.webm", "", "draft", false, "vp9", ".webm"}, {"clip.mkv", "ffv1", "", false, "ffv1", ".mkv"},
      {"loop.gif", "", "", true, "gif", ".gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    output::OutputRequest asked = request(c.name);
    asked.codec = c.codec;
    asked.quality = c.quality;
    // The rate is a fraction, 30000/1001 or about 29.97 frames a second, and must arrive with both
    // numbers unchanged. That holds for the gif row too, where gifDefaultRate is carried beside
    // the rate and does not replace it.
    asked.framesPerSecond = {30000, 1001};
    asked.gifDefaultRate = c.gifDefaultRate;
    const auto planned = plan(asked, {1, 120});
    ASSERT_TRUE(testsupport::succeeded(planned));
    EXPECT_EQ(planned->firstFile, at(c.name));
    // A video is one file, so a frame in the middle of the range maps to the same path as the
    // first.
    EXPECT_EQ(planned->fileOf(60), at(c.name));
    EXPECT_EQ(planned->gifDefaultRate, c.gifDefaultRate);
    const output::VideoSettings& video = planned->video;
    EXPECT_EQ(video.path, at(c.name));
    EXPECT_EQ(video.extension, c.extension);
    EXPECT_EQ(video.codec, c.planned);
    // Quality is passed on as asked, and an empty one stays empty, unlike an empty codec, which
    // the plan replaces with the default.
    EXPECT_EQ(video.quality, c.quality);
    EXPECT_EQ(video.width, 640);
    EXPECT_EQ(video.height, 360);
    EXPECT_EQ(video.framesPerSecond, (timing::FrameRate{30000, 1001}));
    EXPECT_EQ(video.ffmpeg, "/usr/bin/ffmpeg");
    EXPECT_EQ(video.ffprobe, "/usr/bin/ffprobe");
  }
}

TEST_F(PlanOutput, WithoutFfprobeTheVideoIsStillPlanned) {
  // A missing ffprobe only leaves its path empty in the settings, whereas a missing ffmpeg refuses
  // the plan, as the table of faults below shows.
  const auto planned = plan(request("clip.mp4"), {1, 2}, noFfprobe);
  ASSERT_TRUE(testsupport::succeeded(planned));
  EXPECT_EQ(planned->video.ffmpeg, "/usr/bin/ffmpeg");
  EXPECT_TRUE(planned->video.ffprobe.empty());
}

// Rows with two faults at once fix the order of the checks. For a video it is ffmpeg, then codec
// and size, then the folder; for pictures the kind comes before the count of frames, and the
// pattern before the folder. Moving a check changes which message a person sees first.
TEST_F(PlanOutput, TheFirstFaultOfARequestIsSaid) {
  struct Case {
    const char* name;
    bool isFloat;
    timing::FrameRange kept;
    const char* codec;
    int width;
    output::ProgramFinder find;
    std::string error;  // with "ROOT" for the scratch folder
  };
  // Ends at the open parenthesis, so this row fixes only the start of the message and leaves the
  // rest free.
  const std::string noFfmpegYet = "writing ROOT/clip.mp4 needs ffmpeg, which is not on PATH (";
  const Case cases[] = {
      {"still.png", true, {1, 1}, "", 640, bothPrograms, "--float writes .pfm files, not 'ROOT/still.png'"},
      {"float.pfm",
       false,
       {1, 1},
       "",
       640,
       bothPrograms,
       "'ROOT/float.pfm': float pictures are written with --float FILE.pfm"},
      // The kind is checked before the count of frames.
      {"float.pfm",
       false,
       {1, 3},
       "",
       640,
       bothPrograms,
       "'ROOT/float.pfm': float pictures are written with --float FILE.pfm"},
      {"still.png",
       false,
       {1, 3},
       "",
       640,
       bothPrograms,
       "'ROOT/still.png' is one file but 3 frames are kept; name a sequence such as out/frame-%05d.png or a video"},
      {"float.PFM",
       true,
       {10, 11},
       "",
       640,
       bothPrograms,
       "'ROOT/float.PFM' is one file but 2 frames are kept; name a sequence such as out/frame-%05d.pfm or a video"},
      {"f-%d-%d.png", false, {1, 3}, "", 640, bothPrograms, "'ROOT/f-%d-%d.png' has more than one frame-number field"},
      // The pattern is checked before its folder.
      {"missing/deeper/f-%s.png",
       false,
       {1, 3},
       "",
       640,
       bothPrograms,
       "'ROOT/missing/deeper/f-%s.png': a frame-number field is %d or %0Nd with N from 1 to 9 (%% for a '%')"},
      {"clip.webm",
       false,
       {1, 3},
       "h264",
       640,
       bothPrograms,
       "a .webm file cannot hold h264 video; it takes vp9 (h264 goes in .mp4 .mov .mkv)"},
      {"clip.mp4", false, {1, 3}, "", 641, bothPrograms, "h264 video needs an even width and height, not 641x360"},
      {"clip.mp4", false, {1, 3}, "", 641, noFfmpeg, noFfmpegYet},  // ffmpeg before the format
      {"missing/deeper/clip.mp4",
       false,
       {1, 3},
       "h264",
       641,
       bothPrograms,  // the format before the folder
       "h264 video needs an even width and height, not 641x360"},
      // The file of the first kept frame is the one checked.
      {"missing/deeper/f-%02d.png",
       false,
       {4, 6},
       "",
       640,
       bothPrograms,
       "cannot write ROOT/missing/deeper/f-04.png: the folder ROOT/missing/deeper does not exist (the tool makes "
       "only the last folder of a path)"},
      {"missing/deeper/clip.gif",
       false,
       {1, 3},
       "",
       640,
       bothPrograms,
       "cannot write ROOT/missing/deeper/clip.gif: the folder ROOT/missing/deeper does not exist (the tool makes "
       "only the last folder of a path)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    output::OutputRequest asked = request(c.name, c.isFloat);
    asked.codec = c.codec;
    asked.width = c.width;
    std::string expected = c.error;
    // The search goes on after the inserted path, so a scratch path that itself held `ROOT` would
    // not be expanded again and loop. With a root of 6 characters and a match at 1, the next
    // search starts at 7. Inside the loop `at` is a position and hides the fixture's `at`.
    for (size_t at = expected.find("ROOT"); at != std::string::npos; at = expected.find("ROOT", at + root.size()))
      expected.replace(at, 4, root);
    const auto refused = plan(asked, c.kept, c.find);
    ASSERT_FALSE(refused);
    // The test is on `c.error`, which still holds `ROOT`; `expected` no longer equals the
    // template. Below, rfind from position 0 can match only at the very start, so it checks a
    // prefix.
    if (c.error == noFfmpegYet)
      EXPECT_EQ(refused.message().rfind(expected, 0), 0u) << refused.message();
    else
      EXPECT_EQ(refused.message(), expected);
  }
}

}  // namespace
