// No good file is lost: every output is written under a temporary name and
// renamed over the old file only when it is whole. A full disk is simulated
// without privileges by RLIMIT_FSIZE (writes past the limit fail with EFBIG,
// as writes to a full disk fail with ENOSPC; ffmpeg, started by the tool,
// inherits the limit), an interruption by the signal itself.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "BackgroundTool.h"
#include "ToolRunner.h"

namespace {

const std::string temporaryMark = ".tessaloquin-";

bool hasTemporaryFile(const ScratchFolder& folder) {
  for (const std::string& name : folder.entries())
    if (name.find(temporaryMark) != std::string::npos) return true;
  return false;
}

// The temporary file being written, once it holds something; empty while there is none.
std::string temporaryBeingWritten(const ScratchFolder& folder) {
  std::error_code ignored;
  for (const std::string& name : folder.entries())
    if (name.find(temporaryMark) != std::string::npos && std::filesystem::file_size(folder.path(name), ignored) > 0)
      return name;
  return std::string();
}

// Each output kind, first written well and then written again under the same
// name with no room on the disk: the write fails with the system's reason,
// the good file stays byte for byte, and no temporary file is left.
TEST(OutputSafety, AGoodFileSurvivesAFailingWriteToItsName) {
  struct Case {
    const char* what;
    std::vector<std::string> good;     // writes the good file(s)
    std::vector<std::string> failing;  // the same name(s) again
    std::vector<std::string> kept;     // the good files
    std::string mentions;
  };
  const ScratchFolder folder;
  const std::string out = folder.path("out.png");
  const std::string pfm = folder.path("f.pfm");
  const std::string sequence = folder.path("f-%d.png");
  const std::string sheet = folder.path("sheet.png");
  const std::string report = folder.path("report.json");
  const std::vector<Case> cases = {
      {"still",
       {"render", "--width", "32", "--height", "18", "-o", out},
       {"render", "-o", out},
       {"out.png"},
       "cannot write " + out + ": File too large"},
      {"float picture",
       {"render", "--width", "16", "--height", "16", "--float", pfm},
       {"render", "--width", "64", "--height", "36", "--float", pfm},
       {"f.pfm"},
       "cannot write " + pfm + ": File too large"},
      {"sequence",
       {"render", "--width", "16", "--height", "16", "--frames", "2", "-o", sequence},
       {"render", "--frames", "2", "-o", sequence},
       {"f-1.png", "f-2.png"},
       "cannot write " + folder.path("f-1.png") + ": File too large"},
      {"gallery",
       {"gallery", "--cell", "96", "--frame", "2", "-o", sheet},
       {"gallery", "--cell", "96", "--frame", "3", "-o", sheet},
       {"sheet.png"},
       "cannot write " + sheet + ": File too large"},
      {"validation report",
       {"validate", "--only", "identity.entry-points", "--json", report},
       {"validate", "--only", "identity.entry-points", "--seed", "3", "--json", report},
       {"report.json"},
       "cannot write " + report + ": File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ignored;
    for (const std::string& name : folder.entries()) std::filesystem::remove(folder.path(name), ignored);
    const ToolResult good = runTool(c.good);
    ASSERT_EQ(good.exitCode, 0) << good.err;
    std::vector<std::string> before;
    for (const std::string& name : c.kept) before.push_back(fileContents(folder.path(name)));

    const ToolResult failed = runToolWithFileSizeLimit(c.failing, 0);
    EXPECT_EQ(failed.exitCode, 1) << failed.err;
    EXPECT_NE(failed.err.find("tessaloquin: " + c.mentions), std::string::npos) << failed.err;
    for (size_t i = 0; i < c.kept.size(); ++i)
      EXPECT_EQ(fileContents(folder.path(c.kept[i])), before[i]) << c.kept[i] << " changed";
    EXPECT_EQ(folder.entries(), c.kept);
  }
}

// --float used to leave a 0-byte file when the picture could not be written.
TEST(OutputSafety, AFloatPictureThatCannotBeWrittenLeavesNothing) {
  const ScratchFolder folder;
  std::ofstream(folder.path("not-a-folder")) << "a file";
  for (const std::string& path : {folder.path("f.pfm"), folder.path("f-%03d.pfm")}) {
    SCOPED_TRACE(path);
    const ToolResult result =
        runToolWithFileSizeLimit({"render", "--width", "64", "--height", "36", "--frames", "3", "--float", path}, 0);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("File too large"), std::string::npos) << result.err;
  }
  // A place that is no folder is refused before anything is drawn.
  const ToolResult refused = runTool({"render", "--float", folder.path("not-a-folder/f.pfm")});
  EXPECT_EQ(refused.exitCode, 2) << refused.err;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"not-a-folder"});
}

// Interrupted while the new file is being written (the tool is held with
// SIGSTOP at that moment, to show the old file still in place), the tool
// removes the temporary file, says in one line that the old file was kept
// and exits with 128 + the signal's number; the old file stays.
// The video case also shows that ffmpeg is stopped first: nothing reappears
// after the tool has gone.
TEST(OutputSafety, AnInterruptedWriteLeavesTheOldFileAndNoTemporary) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> good;
    std::vector<std::string> interrupted;
    int signal;
  };
  const ScratchFolder folder;
  const std::string still = folder.path("big.png");
  const std::string clip = folder.path("clip.mp4");
  const std::vector<std::string> bigStill = {"render", "--width", "4096", "--height", "4096", "-o", still};
  const std::vector<std::string> longClip = {"render",   "--width", "320", "--height", "180",
                                             "--frames", "900",     "-o",  clip};
  const std::vector<Case> cases = {
      {"still, SIGTERM", "big.png", {"render", "--width", "64", "--height", "64", "-o", still}, bigStill, SIGTERM},
      {"still, SIGINT", "big.png", {"render", "--width", "64", "--height", "64", "-o", still}, bigStill, SIGINT},
      {"video, SIGTERM",
       "clip.mp4",
       {"render", "--width", "64", "--height", "36", "--frames", "10", "-o", clip},
       longClip,
       SIGTERM},
      {"video, SIGHUP",
       "clip.mp4",
       {"render", "--width", "64", "--height", "36", "--frames", "10", "-o", clip},
       longClip,
       SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ignored;
    for (const std::string& name : folder.entries()) std::filesystem::remove(folder.path(name), ignored);
    ASSERT_EQ(runTool(c.good).exitCode, 0);
    const std::string before = fileContents(folder.path(c.file));

    BackgroundTool tool(c.interrupted);
    ASSERT_TRUE(waitUntil([&folder] { return !temporaryBeingWritten(folder).empty(); }, 60.0))
        << "the tool never started writing";
    tool.sendSignal(SIGSTOP);
    const std::string temporary = temporaryBeingWritten(folder);
    EXPECT_FALSE(temporary.empty()) << "the write ended before the tool was held";
    EXPECT_EQ(fileContents(folder.path(c.file)), before) << "the old file is replaced only when the new one is whole";
    tool.sendSignal(c.signal);
    tool.sendSignal(SIGCONT);
    const ToolResult result = tool.wait();
    EXPECT_EQ(result.exitCode, 128 + c.signal) << "signal " << result.signal << ": " << result.err;
    EXPECT_TRUE(isOneLineFailure(result)) << result.err;
    EXPECT_NE(result.err.find("tessaloquin: interrupted"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("; " + folder.path(c.file) + " was left as it was\n"), std::string::npos) << result.err;
    EXPECT_EQ(fileContents(folder.path(c.file)), before);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{c.file});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(hasTemporaryFile(folder)) << "a program the tool started went on writing";
  }
}

// An interrupted sequence keeps the files written before the interruption,
// says how many, removes the one being written and exits with 130 for SIGINT.
TEST(OutputSafety, AnInterruptedSequenceSaysHowManyFramesItKept) {
  const ScratchFolder folder;
  const std::string pattern = folder.path("f-%04d.png");
  BackgroundTool tool({"render", "--size", "320x180", "--frames", "100000", "-o", pattern});
  ASSERT_TRUE(waitUntil([&folder] { return folder.entries().size() >= 5; }, 60.0)) << "no files were written";
  const ToolResult result = tool.interrupt();
  EXPECT_EQ(result.exitCode, 130) << "signal " << result.signal << ": " << result.err;
  EXPECT_TRUE(isOneLineFailure(result)) << result.err;
  const std::vector<std::string> kept = folder.entries();
  EXPECT_FALSE(hasTemporaryFile(folder));
  ASSERT_FALSE(kept.empty());
  const std::string said = "tessaloquin: interrupted after " + std::to_string(kept.size()) + " of 100000 frames; " +
                           std::to_string(kept.size()) + " files of " + pattern + " were written (" +
                           folder.path("f-0001.png") + " .. " + folder.path(kept.back()) + ") and are kept";
  EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(said + "; to resume, run the same command with --range " +
                            std::to_string(kept.size() + 1) + ":100000 in place of --frames, --duration or --range\n"),
            std::string::npos)
      << result.err;
}

// A shorter sequence over a longer one names the older frames it did not
// write in one line and keeps them; --clean removes them once the new
// sequence is whole, and nothing that its pattern does not name.
TEST(OutputSafety, AShorterSequenceNamesTheOlderFramesAndCleanRemovesThem) {
  const ScratchFolder folder;
  const std::string pattern = folder.path("f-%02d.png");
  ASSERT_EQ(runTool({"render", "--size", "32x18", "--range", "1:10", "-o", pattern}).exitCode, 0);
  for (const char* other : {"f-011.png", "f-7.png", "notes.txt"}) std::ofstream(folder.path(other)) << other;

  const ToolResult shorter = runTool({"render", "--size", "32x18", "--range", "1:5", "-o", pattern});
  ASSERT_EQ(shorter.exitCode, 0) << shorter.err;
  EXPECT_EQ(shorter.err, "tessaloquin: note: the folder also holds 5 older files of " + pattern +
                             " that this render did not write (" + folder.path("f-06.png") + " .. " +
                             folder.path("f-10.png") + "); --clean removes them\n");
  EXPECT_EQ(folder.entries().size(), 13u) << "the older frames are kept without --clean";

  const ToolResult cleaned = runTool({"render", "--size", "32x18", "--range", "1:5", "--clean", "-o", pattern});
  ASSERT_EQ(cleaned.exitCode, 0) << cleaned.err;
  EXPECT_EQ(cleaned.err, "");
  EXPECT_NE(cleaned.out.find("removed 5 older files of " + pattern + " that this render did not write (" +
                             folder.path("f-06.png") + " .. " + folder.path("f-10.png") + ")\n"),
            std::string::npos)
      << cleaned.out;
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"f-01.png", "f-011.png", "f-02.png", "f-03.png", "f-04.png",
                                                        "f-05.png", "f-7.png", "notes.txt"}));
}

}  // namespace
