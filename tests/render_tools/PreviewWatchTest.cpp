// `preview --watch` under the test display: plug-in libraries written over the
// watched file while the preview runs, as a rebuild writes them.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "BackgroundTool.h"
#include "ImageFiles.h"
#include "ToolRunner.h"

namespace {

const std::string tessaloquin = TESSALOQUIN_TEST_PLUGIN;
// The same code with a plain picture: red the clock, green Shape Type, blue
// Fill/Stroke on the left half and Shape Count on the right.
const std::string clockAndValues = CLOCK_AND_VALUES_PLUGIN;
// The same code with a fragment program that does not compile.
const std::string badFragment = BAD_FRAGMENT_PLUGIN;
// Another plug-in altogether, with one parameter ("Level") of its own.
const std::string oneSlider = ONE_SLIDER_PLUGIN;

// Bytes of a build cut short inside the segments the loader maps (they end
// past 20 KB in every build type), where loading it would crash the loader.
constexpr size_t cutShortLength = 12000;

// Writes `library` over `path` in place, as a linker does: in two goes, a
// tenth of a second apart. With `length` only that many bytes, as a linker
// that died while writing leaves it.
void writeLibrary(const std::string& library, const std::string& path, size_t length = SIZE_MAX) {
  const std::string bytes = fileContents(library).substr(0, length);
  ASSERT_FALSE(bytes.empty()) << library;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
  file.flush();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  file.write(bytes.data() + bytes.size() / 2, static_cast<std::streamsize>(bytes.size() - bytes.size() / 2));
}

// The private copies a preview with the process id `pid` left in the temporary folder.
std::vector<std::string> copiesLeftBy(int pid) {
  std::vector<std::string> left;
  const std::string prefix = "tessaloquin-preview-" + std::to_string(pid) + "-";
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0) left.push_back(name);
  }
  return left;
}

// The preview of the watched file `watched`, paused at frame 10 with the panel
// hidden, so that the window shows the plug-in's frame 10 alone.
std::vector<std::string> watchedPreview(const ScratchFolder& folder, const std::string& watched) {
  return {"preview",
          watched,
          "--watch",
          "--width",
          "160",
          "--height",
          "120",
          "--set",
          "Shape Type=0.45",
          "--set",
          "Fill/Stroke=1",
          "--set",
          "Shape Count=0.8",
          "--key-at",
          "10:Space",
          "--key-at",
          "10:H",
          "--save-at",
          "10",
          "--save-dir",
          folder.path(),
          "--screenshot",
          folder.path("window.png")};
}

struct Build {
  std::string library;
  size_t length;        // bytes written, SIZE_MAX for all
  std::string outcome;  // what the preview says of it on standard error; empty: it reloads
};

struct WatchCase {
  const char* name;
  std::string first;
  bool firstInstantiates;
  std::vector<Build> builds;
  std::string shownAtTheEnd;
};

void PrintTo(const WatchCase& c, std::ostream* out) { *out << c.name; }

// One case a test, so that the cases (each a preview that waits for its
// reloads to settle) run side by side.
class PreviewWatchRebuild : public ::testing::TestWithParam<WatchCase> {};

TEST_P(PreviewWatchRebuild, EachRebuildIsLoadedWithTheValuesAndTheFrameKept) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the suite under scripts/with-display.sh";
  const WatchCase& c = GetParam();
  SCOPED_TRACE(c.name);
  const ScratchFolder folder;
  const std::string watched = folder.path("Watched.so");
  std::filesystem::copy_file(c.first, watched);
  BackgroundTool preview(watchedPreview(folder, watched));
  ASSERT_TRUE(preview.waitForOutput("watching " + watched)) << preview.err();
  if (!c.firstInstantiates) {
    ASSERT_TRUE(preview.waitForError("failed to instantiate; waiting for a rebuild")) << preview.err();
  }
  int reloads = 0, failures = 0;
  for (const Build& build : c.builds) {
    writeLibrary(build.library, watched, build.length);
    if (build.outcome.empty()) {
      ASSERT_TRUE(preview.waitForOutput("reloaded " + watched, ++reloads)) << preview.err();
    } else {
      ASSERT_TRUE(preview.waitForError("reload failed", ++failures)) << preview.err();
      EXPECT_NE(preview.err().find(build.outcome), std::string::npos) << preview.err();
      EXPECT_TRUE(preview.running()) << "a failed reload ended the preview";
    }
  }
  ASSERT_TRUE(preview.waitForOutput("saved ")) << preview.err();
  // Ctrl+C closes the window, writing the screenshot, and ends as a render does.
  const ToolResult result = preview.interrupt();
  ASSERT_EQ(result.exitCode, 130) << result.err;
  EXPECT_EQ(countOf(result.out, "reloaded "), reloads) << result.out;
  EXPECT_NE(result.out.find("wrote " + folder.path("window.png") + " (160x120, frame 10)"), std::string::npos)
      << result.out;
  EXPECT_EQ(copiesLeftBy(preview.processId()), std::vector<std::string>{});

  // The window shows the last library's frame 10 with the values it started with.
  const TestImage expected = renderToPng(
      folder.path("expected.png"), {"render", c.shownAtTheEnd, "--width", "160", "--height", "120", "--frames", "10",
                                    "--set", "Shape Type=0.45", "--set", "Fill/Stroke=1", "--set", "Shape Count=0.8"});
  EXPECT_EQ(largestDifference(readPng(folder.path("window.png")), expected), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Each, PreviewWatchRebuild,
    ::testing::Values(
        WatchCase{
            "a rebuild with another picture", tessaloquin, true, {{clockAndValues, SIZE_MAX, ""}}, clockAndValues},
        WatchCase{"a broken build, then a good one",
                  tessaloquin,
                  true,
                  {{badFragment, SIZE_MAX, "undeclaredColour"}, {clockAndValues, SIZE_MAX, ""}},
                  clockAndValues},
        WatchCase{"a start on a broken build, then a good one",
                  badFragment,
                  false,
                  {{clockAndValues, SIZE_MAX, ""}},
                  clockAndValues},
        WatchCase{"a build cut short, then the whole of it",
                  tessaloquin,
                  true,
                  {{clockAndValues, cutShortLength, "the file is cut short"}, {clockAndValues, SIZE_MAX, ""}},
                  clockAndValues},
        // The values of parameters the other plug-in lacks come back with the first.
        WatchCase{"another plug-in, then the first again",
                  tessaloquin,
                  true,
                  {{oneSlider, SIZE_MAX, ""}, {tessaloquin, SIZE_MAX, ""}},
                  tessaloquin}),
    [](const ::testing::TestParamInfo<WatchCase>& info) {
      std::string name;
      for (const char* at = info.param.name; *at != '\0'; ++at)
        name += std::isalnum(static_cast<unsigned char>(*at)) ? *at : '_';
      return name;
    });

// Over the picture, whose colours these are not.
bool isMessageRed(const TestImage& image, size_t pixel) {
  const uint8_t* rgba = &image.bytes[pixel * 4];
  return rgba[0] > 150 && rgba[1] < 130 && rgba[2] < 130;
}

TEST(PreviewWatch, ABrokenBuildLeavesTheWindowUpWithTheCompilersMessage) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the suite under scripts/with-display.sh";
  const ScratchFolder folder;
  const std::string watched = folder.path("Watched.so");
  std::filesystem::copy_file(clockAndValues, watched);
  BackgroundTool preview({"preview", watched, "--watch", "--width", "480", "--height", "320", "--key-at", "3:H",
                          "--key-at", "3:Space", "--save-at", "3", "--save-dir", folder.path(), "--screenshot",
                          folder.path("window.png")});
  ASSERT_TRUE(preview.waitForOutput("saved ")) << preview.err();
  writeLibrary(badFragment, watched);
  ASSERT_TRUE(preview.waitForError("reload failed: " + watched + " failed to instantiate")) << preview.err();
  // The compiler's lines reach standard error, as they do without the preview.
  EXPECT_NE(preview.err().find("ERR: "), std::string::npos) << preview.err();
  EXPECT_NE(preview.err().find("undeclaredColour"), std::string::npos) << preview.err();
  // Ctrl+C closes the window, writing the screenshot, and ends as a render does.
  const ToolResult result = preview.interrupt();
  ASSERT_EQ(result.exitCode, 130) << result.err;

  // No picture over the top of the window (the panel is hidden), and the
  // message in red across the bottom.
  const TestImage window = readPng(folder.path("window.png"));
  ASSERT_EQ(window.width, 480);
  const TestImage saved = readPng(folder.path("frame-000003.png"));
  int redAtTheBottom = 0, samePictureAtTheTop = 0;
  for (size_t pixel = 0; pixel < static_cast<size_t>(480 * 320); ++pixel) {
    const bool top = pixel < static_cast<size_t>(480 * 100);
    if (!top && isMessageRed(window, pixel)) ++redAtTheBottom;
    if (top && std::equal(&window.bytes[pixel * 4], &window.bytes[pixel * 4] + 4, &saved.bytes[pixel * 4]))
      ++samePictureAtTheTop;
  }
  EXPECT_GT(redAtTheBottom, 200) << "no message shown";
  EXPECT_EQ(samePictureAtTheTop, 0) << "the broken build's window still shows the old picture";
}

}  // namespace
