// No good file is lost: every output is written under a temporary name and
// renamed over the old file only when it is whole. A full disk is simulated
// without privileges by RLIMIT_FSIZE (writes past the limit fail with EFBIG,
// as writes to a full disk fail with ENOSPC; ffmpeg, started by the tool,
// inherits the limit), with SIGXFSZ at its default action as `ulimit -f`
// leaves it, which the tool must not die of; an interruption by the signal
// itself. A file that is no regular file (a device, a FIFO) is never replaced.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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
  const std::string clip = folder.path("clip.mp4");
  const std::vector<Case> cases = {
      {"video",
       {"render", "--width", "32", "--height", "18", "--frames", "3", "-o", clip},
       {"render", "--width", "64", "--height", "36", "--frames", "3", "-o", clip},
       {"clip.mp4"},
       "cannot write " + clip + ": "},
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

    ToolStart limited;
    limited.fileSizeLimit = 0;
    limited.fileSizeSignal = true;
    const ToolResult failed = BackgroundTool(c.failing, limited).wait();
    EXPECT_EQ(failed.exitCode, 1) << "signal " << failed.signal << ": " << failed.err;
    EXPECT_TRUE(isOneLineFailure(failed)) << failed.err;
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

// What process managers and `timeout` send: the signal to the tool, then at
// once to its process group (ffmpeg with it). The second signal lands while
// the first one's clean-up runs, on whichever thread does not hold it back;
// every try still ends with the first one's line and status, and no
// temporary file.
TEST(OutputSafety, TheSameSignalTwiceEndsWithOneLineAndNoTemporary) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string kept;  // what the line says of the output
  };
  const ScratchFolder folder;
  const std::string clip = folder.path("clip.mp4");
  const std::string pattern = folder.path("f-%06d.png");
  const std::vector<Case> cases = {
      {"video", {"render", "--size", "320x180", "--frames", "900", "-o", clip}, clip + " was not written"},
      {"sequence", {"render", "--size", "320x180", "--frames", "100000", "-o", pattern}, " of " + pattern + " w"},
  };
  constexpr int tries = 4;
  for (const Case& c : cases) {
    for (int attempt = 1; attempt <= tries; ++attempt) {
      SCOPED_TRACE(std::string(c.what) + ", try " + std::to_string(attempt));
      std::error_code ignored;
      for (const std::string& name : folder.entries()) std::filesystem::remove(folder.path(name), ignored);
      ToolStart start;
      start.ownProcessGroup = true;
      BackgroundTool tool(c.arguments, start);
      ASSERT_TRUE(waitUntil([&folder] { return !temporaryBeingWritten(folder).empty(); }, 60.0))
          << "the tool never started writing: " << tool.err();
      tool.sendSignal(SIGTERM);
      tool.signalGroup(SIGTERM);
      const ToolResult result = tool.wait();
      EXPECT_EQ(result.exitCode, 128 + SIGTERM) << "signal " << result.signal << ": " << result.err;
      EXPECT_TRUE(isOneLineFailure(result)) << result.err;
      EXPECT_EQ(result.err.rfind("tessaloquin: interrupted", 0), 0u) << result.err;
      EXPECT_NE(result.err.find(c.kept), std::string::npos) << result.err;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_FALSE(hasTemporaryFile(folder)) << "a temporary file was left";
    }
  }
}

// A plug-in that calls exit(0) (while it is loaded, or in a frame) ends
// render or gallery with status 1 and one line saying so and what was kept; the old file
// stays, no temporary file is left, and a folder the tool made for a
// sequence goes again when no frame was kept in it.
TEST(OutputSafety, APluginThatCallsExitIsAFailureThatLeavesNoTemporary) {
  struct Case {
    const char* what;
    std::string exitIn;
    std::vector<std::string> good;  // written first, without the exit; empty for none
    std::vector<std::string> run;
    std::vector<std::string> entries;  // of the folder, after
    std::string said;                  // the whole line
  };
  const std::string cause = "tessaloquin: the plug-in ended the process (it called exit) before the render was done";
  const ScratchFolder folder;
  const std::string plugin = EXITING_PLUGIN;
  const std::string still = folder.path("still.png");
  const std::string clip = folder.path("old.mp4");
  const std::string sequence = folder.path("new/f-%d.png");
  const std::vector<Case> cases = {
      {"still, while loaded",
       "load",
       {"render", plugin, "--size", "32x18", "-o", still},
       {"render", plugin, "--size", "64x36", "-o", still},
       {"still.png"},
       cause + "\n"},
      {"video, in a frame",
       "frame 3",
       {"render", plugin, "--size", "32x18", "--frames", "4", "-o", clip},
       {"render", plugin, "--size", "64x36", "--frames", "10", "-o", clip},
       {"old.mp4"},
       cause + "; " + clip + " was left as it was\n"},
      {"gallery, while loaded",
       "load",
       {},
       {"gallery", plugin, "--cell", "96", "-o", folder.path("sheet.png")},
       {},
       "tessaloquin: the plug-in ended the process (it called exit) before the gallery was done\n"},
      {"sequence in a new folder, in its first frame",
       "frame 1",
       {},
       {"render", plugin, "--size", "32x18", "--frames", "5", "-o", sequence},
       {},
       cause + "; no file of " + sequence + " was written\n"},
      {"sequence in a new folder, in its third frame",
       "frame 3",
       {},
       {"render", plugin, "--size", "32x18", "--frames", "5", "-o", sequence},
       {"new"},
       cause + "; 2 files of " + sequence + " were written (" + folder.path("new/f-1.png") + " .. " +
           folder.path("new/f-2.png") +
           ") and are kept; to resume, run the same command with --range 3:5 in place of --frames, --duration or "
           "--range\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ignored;
    for (const std::string& name : folder.entries()) std::filesystem::remove_all(folder.path(name), ignored);
    std::string before;
    if (!c.good.empty()) {
      const ToolResult good = runTool(c.good);
      ASSERT_EQ(good.exitCode, 0) << good.err;
      before = fileContents(folder.path(c.entries.front()));
    }
    const ToolResult result = runTool(c.run, {{"TESSALOQUIN_TEST_EXIT_IN", c.exitIn}});
    EXPECT_EQ(result.exitCode, 1) << "signal " << result.signal << ": " << result.err;
    EXPECT_EQ(result.err, c.said);
    EXPECT_EQ(folder.entries(), c.entries);
    if (!c.good.empty()) {
      EXPECT_EQ(fileContents(folder.path(c.entries.front())), before) << "the old file changed";
    }
  }
}

// A name that is no regular file (a character device such as /dev/null, made
// here as a copy of it; a FIFO; a link to either) is refused in one line
// before anything is drawn, and stays what it was; so is a validation report
// named as the plug-in file it judges. The device cases need root (mknod).
TEST(OutputSafety, ADeviceAFifoOrThePluginFileIsNeverReplaced) {
  const ScratchFolder folder;
  const bool haveDevice = mknod(folder.path("null.png").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  ASSERT_EQ(mkfifo(folder.path("fifo.png").c_str(), 0666), 0);
  std::vector<std::string> nodes = {"fifo.png"};
  if (haveDevice) nodes.push_back("null.png");
  std::vector<std::pair<std::vector<std::string>, std::string>> runs;
  for (const std::string& node : nodes) {
    const std::string kind = node == "fifo.png" ? "a FIFO" : "a character device";
    for (const std::string& name : {node, "link-" + node.substr(0, node.size() - 4)}) {
      for (const char* extension : {".png", ".mp4", ".json"}) {
        const std::string path =
            folder.path(name == node ? node.substr(0, node.size() - 4) + extension : name + extension);
        std::error_code ignored;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ignored)))
          std::filesystem::create_symlink(folder.path(node), path);
        const std::vector<std::string> arguments =
            std::string(extension) == ".json"
                ? std::vector<std::string>{"validate", "--only", "identity.entry-points", "--json", path}
                : std::vector<std::string>{"render", "--size", "32x18", "--frames", "2", "-o", path};
        runs.push_back({arguments, "cannot write " + path + ": it is " + kind});
      }
    }
  }
  for (const auto& [arguments, said] : runs) {
    SCOPED_TRACE(arguments.back());
    const ToolResult result = runTool(arguments);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_TRUE(isOneLineFailure(result)) << result.err;
    EXPECT_NE(result.err.find("tessaloquin: " + said), std::string::npos) << result.err;
  }
  struct stat node {};
  ASSERT_EQ(stat(folder.path("fifo.png").c_str(), &node), 0);
  EXPECT_TRUE(S_ISFIFO(node.st_mode));
  if (haveDevice) {
    ASSERT_EQ(stat(folder.path("null.png").c_str(), &node), 0);
    EXPECT_TRUE(S_ISCHR(node.st_mode));
  }
  for (const std::string& name : folder.entries()) EXPECT_EQ(name.find(temporaryMark), std::string::npos) << name;

  const std::string plugin = folder.path("Plugin.so");
  std::filesystem::copy_file(ONE_SLIDER_PLUGIN, plugin);
  const std::string library = fileContents(plugin);
  for (const char* option : {"--json", "--junit"}) {
    SCOPED_TRACE(option);
    const ToolResult result = runTool({"validate", plugin, "--only", "identity.entry-points", option, plugin});
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_EQ(result.err, "tessaloquin: " + std::string(option) + " " + plugin +
                              " names the plug-in file being validated; the report needs a name of its own\n");
    EXPECT_EQ(fileContents(plugin), library) << "the plug-in file changed";
  }
}

// Run as root, the tool replaces another user's file with one that stays
// theirs, with its mode: its owner can still read it.
TEST(OutputSafety, AReplacedFileKeepsItsOwnerAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const ScratchFolder folder;
  const std::string still = folder.path("still.png");
  const std::string clip = folder.path("clip.mp4");
  struct Case {
    std::string file;
    std::vector<std::string> first;
    std::vector<std::string> again;
  };
  const std::vector<Case> cases = {
      {still, {"render", "--size", "32x18", "-o", still}, {"render", "--size", "48x28", "-o", still}},
      {clip,
       {"render", "--size", "32x18", "--frames", "2", "-o", clip},
       {"render", "--size", "32x18", "--frames", "3", "-o", clip}},
  };
  for (const auto& [file, first, second] : cases) {
    SCOPED_TRACE(file);
    ASSERT_EQ(runTool(first).exitCode, 0);
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    const std::string before = fileContents(file);
    const ToolResult again = runTool(second);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(fileContents(file), before) << "the file was not written anew";
    struct stat written {};
    ASSERT_EQ(stat(file.c_str(), &written), 0);
    EXPECT_EQ(written.st_uid, 65534u);
    EXPECT_EQ(written.st_gid, 65534u);
    EXPECT_EQ(written.st_mode & 07777, 0640u);
  }
}

}  // namespace
