// The names and folders of output files: a sequence's frame-number field,
// whether a file can be made at a path, and the folder the tool makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "output/OutputPaths.h"
#include "testsupport/Results.h"
#include "testsupport/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// The width is a least width, filled with zeros on the left: 7 in %05d gives 00007, while
// 100000000 in %02d keeps its nine digits. A doubled percent sign comes out as a single one,
// before or after the field.
TEST(FramePattern, TheFieldBecomesTheFrameNumberAtItsWidth) {
  struct Case {
    const char* pattern;
    long frame;
    const char* path;
  };
  const Case cases[] = {
      {"out/frame-%05d.png", 7, "out/frame-00007.png"},
      {"%d.png", 123, "123.png"},
      {"%01d.png", 5, "5.png"},
      {"f-%03d.pfm", 1234, "f-1234.pfm"},  // wider than the field: every digit kept
      {"%09d", 1, "000000001"},
      {"a%%b-%02d.png", 3, "a%b-03.png"},
      {"%03d-100%%.png", 42, "042-100%.png"},
      {"shots/%02d", 100000000, "shots/100000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const auto pattern = output::FramePattern::parse(c.pattern);
    ASSERT_TRUE(testsupport::succeeded(pattern));
    EXPECT_EQ(pattern->pathOf(c.frame), c.path);
    // Every pattern that parses must also be recognised as one, or the two functions would
    // disagree about the same path.
    EXPECT_TRUE(output::FramePattern::looksLikePattern(c.pattern));
  }
}

// Three faults have their own messages: no field, more than one field, and a malformed one. A
// doubled percent sign is no field, so 100%%.png counts as having none. The width must be a 0 and
// then one digit from 1 to 9, which rules out %5d, %0d, %00d and %010d.
TEST(FramePattern, AnyOtherPercentFormIsRefused) {
  const std::string form = "': a frame-number field is %d or %0Nd with N from 1 to 9 (%% for a '%')";
  struct Case {
    const char* text;
    std::string error;
  };
  const Case cases[] = {
      {"frame.png", "'frame.png' has no frame-number field such as %05d"},
      {"100%%.png", "'100%%.png' has no frame-number field such as %05d"},
      {"a-%d-%03d.png", "'a-%d-%03d.png' has more than one frame-number field"},
      {"%s.png", "'%s.png" + form},
      {"%5d.png", "'%5d.png" + form},
      {"%0d.png", "'%0d.png" + form},
      {"%00d.png", "'%00d.png" + form},
      {"%010d.png", "'%010d.png" + form},
      {"%05.png", "'%05.png" + form},
      {"%n.png", "'%n.png" + form},
      {"frame%", "'frame%" + form},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto failed = output::FramePattern::parse(c.text);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.message(), c.error);
  }
}

// This asks less than parse does: %s.png and frame% count as sequences here although parse refuses
// them. Percent signs pair up from the left, so %%%d is a doubled one followed by a field, and
// %%x% ends in a single one.
TEST(FramePattern, OnlyAPercentOtherThanADoubledOneMeansASequence) {
  struct Case {
    const char* text;
    bool sequence;
  };
  const Case cases[] = {
      {"still.png", false}, {"100%%.png", false}, {"%%%%", false},  {"%d.png", true},
      {"%%%d.png", true},   {"%s.png", true},     {"frame%", true}, {"%%x%", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(output::FramePattern::looksLikePattern(c.text), c.sequence);
  }
}

// TEST_F takes the suite's name from its fixture class, so this class adds only a name to
// ScratchFolder.
class CanWriteFileAt : public ScratchFolder {};

// The answer depends on what is on disk, so a file and a folder are made first; "missing" is left
// out on purpose for the cases that need an absent folder.
TEST_F(CanWriteFileAt, AFileInAFolderThatIsThereOrOneLevelToMake) {
  std::ofstream(at("plain.txt")) << "a file";
  fs::create_directory(at("there"));
  struct Case {
    std::string path;
    output::MissingFolder missing;
    std::string error;  // empty: it can be written
  };
  const std::string lastOnly = " (the tool makes only the last folder of a path)";
  // The order matters for missing/x.png: it is first checked with MakeOneLevel and then with
  // Refuse, so a check that made the folder would turn the second answer into a success.
  // missing/deeper/x.png is refused even with MakeOneLevel, as it would take two new folders.
  const Case cases[] = {
      {at("x.png"), output::MissingFolder::Refuse, ""},
      {at("plain.txt"), output::MissingFolder::Refuse, ""},  // an existing file is replaced
      {at("there/x.png"), output::MissingFolder::Refuse, ""},
      {at("missing/x.png"), output::MissingFolder::MakeOneLevel, ""},
      {at("missing/x.png"), output::MissingFolder::Refuse,
       "cannot write " + at("missing/x.png") + ": the folder " + at("missing") + " does not exist"},
      {at("missing/deeper/x.png"), output::MissingFolder::MakeOneLevel,
       "cannot write " + at("missing/deeper/x.png") + ": the folder " + at("missing/deeper") + " does not exist" +
           lastOnly},
      {at("plain.txt/x.png"), output::MissingFolder::MakeOneLevel,
       "cannot write " + at("plain.txt/x.png") + ": " + at("plain.txt") + " is a file, not a folder"},
      {at("there"), output::MissingFolder::MakeOneLevel, "cannot write " + at("there") + ": it is a folder"},
      {at("there/"), output::MissingFolder::MakeOneLevel, "'" + at("there/") + "' names a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const platform::Result<> writable = output::canWriteFileAt(c.path, c.missing);
    EXPECT_EQ(writable.ok(), c.error.empty());
    EXPECT_EQ(writable ? std::string() : writable.message(), c.error);
  }
  EXPECT_FALSE(fs::exists(at("missing"))) << "a check makes no folder";
}

class MakeFolderFor : public ScratchFolder {};

// Success with an empty pointer means that the folder was there already, so there is nothing to
// remove later.
TEST_F(MakeFolderFor, AFolderThatIsThereIsNotMadeOrRemoved) {
  std::unique_ptr<output::MadeFolder> made;
  ASSERT_TRUE(testsupport::succeeded(output::makeFolderFor(at("x.png"), made)));
  EXPECT_FALSE(made);
}

// A MadeFolder removes its folder when it is destroyed, unless keep() was called or something has
// been written into the folder. Either one is enough, as the cases with only one of them show.
TEST_F(MakeFolderFor, TheFolderMadeGoesAgainOnlyWhenItStayedEmptyAndWasNotKept) {
  struct Case {
    const char* name;
    bool keep;
    bool writeInto;
    bool stays;
  };
  const Case cases[] = {
      {"unused", false, false, false},
      {"kept", true, false, true},
      {"written", false, true, true},
      {"kept-and-written", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a folder of its own, since one that stayed from an earlier case would not be
    // made again and `made` would be empty.
    const std::string folder = at(c.name);
    const std::string file = folder + "/x.png";
    {
      // The block ends the life of `made`, so its destructor has run before the folder is looked
      // for below.
      std::unique_ptr<output::MadeFolder> made;
      ASSERT_TRUE(testsupport::succeeded(output::makeFolderFor(file, made)));
      ASSERT_TRUE(made);
      EXPECT_EQ(made->path(), folder);
      EXPECT_TRUE(fs::is_directory(folder));
      // The stream is a temporary and closes at the end of this statement, so the file is in the
      // folder before `made` is destroyed.
      if (c.writeInto) std::ofstream(file) << "a frame";
      if (c.keep) made->keep();
    }
    EXPECT_EQ(fs::is_directory(folder), c.stays);
  }
}

// Only the last folder of a path is made. With its parent absent the call fails, and `made` stays
// empty.
TEST_F(MakeFolderFor, AFolderInAMissingOneIsNotMade) {
  std::unique_ptr<output::MadeFolder> made;
  const std::string file = at("missing/deeper/x.png");
  const platform::Result<> madeFolder = output::makeFolderFor(file, made);
  ASSERT_FALSE(madeFolder);
  EXPECT_FALSE(made);
  // rfind from position 0 can match only at the start, so this fixes the beginning of the message
  // and leaves the reason after it open.
  EXPECT_EQ(madeFolder.message().rfind("cannot make the folder " + at("missing/deeper") + " for " + file + ": ", 0),
            0u)
      << madeFolder.message();
  // The failed call must not leave the parent folder behind either.
  EXPECT_FALSE(fs::exists(at("missing")));
}

}  // namespace
