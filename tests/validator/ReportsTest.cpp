// The pieces of a run's reports that need no test process: the file digest,
// XML escaping, the command that reproduces a failure, the allowances' file
// beside a library and where the hostile-host tests come in a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/Results.h"
#include "validator/AllowedGlChanges.h"
#include "validator/CommandWords.h"
#include "validator/FileDigest.h"
#include "validator/ReportJunit.h"
#include "validator/ReportText.h"
#include "validator/TestRegistry.h"
#include "validator/Validation.h"

namespace {

// Each test builds a small input by hand, calls one function of the validator and compares the
// result with literal text. Short results are compared whole; the long text report and header are
// searched for fragments, and print themselves on failure. A result points to the test case it
// belongs to, so both are locals of the same test. The command tests build words that need quoting
// with commandWord, so that they hold on any platform, while the CommandWords test pins both
// quoting styles literally. Files go to the temporary directory and are closed before the
// validator reads them.
TEST(FileDigest, Sha256GivesTheKnownDigests) {
  // The examples FIPS 180-4 gives, and lengths around a block's end.
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
  };
  // SHA-256 pads a message with one marker byte and an 8-byte length up to a multiple of 64. So 55
  // bytes just fill one block (55 + 1 + 8 = 64), the 56-byte alphabet message spills into a
  // second, and 64 bytes are followed by a block of padding alone.
  for (const auto& test : cases)
    EXPECT_EQ(validator::sha256Hex(test.message), test.digest) << test.message.size() << " bytes";
}

TEST(FileDigest, AFileReadInPiecesGivesTheKnownDigestAndSize) {
  // A million bytes: many pieces, the last one short and not a whole block.
  const std::string path = ::testing::TempDir() + "file_digest_million_a.bin";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  const std::string bytes(1000000, 'a');
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  // Writes are buffered, so a full disk may show only here; an unchecked close could make the
  // digest look wrong instead.
  ASSERT_EQ(std::fclose(file), 0);
  const auto digest = validator::digestFile(path);
  ASSERT_TRUE(testsupport::succeeded(digest));
  EXPECT_EQ(digest->size, 1000000u);
  // The same digest as for the million bytes hashed from memory above: reading in pieces must not
  // change the result.
  EXPECT_EQ(digest->sha256, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  std::remove(path.c_str());
}

TEST(FileDigest, MissingFileIsOneLine) {
  const auto digest = validator::digestFile("/no/such/file.so");
  ASSERT_FALSE(digest);
  EXPECT_EQ(digest.message(), "cannot read /no/such/file.so");
}

TEST(JunitReport, TextIsEscapedAndBytesThatAreNotUtf8Replaced) {
  // Quotes are escaped as well, so the text can also stand inside an attribute.
  EXPECT_EQ(validator::xmlEscaped("a<b>&\"c\""), "a&lt;b&gt;&amp;&quot;c&quot;");
  EXPECT_EQ(validator::xmlEscaped("line\nnext\ttab"), "line\nnext\ttab");
  // The byte 0x07 is valid UTF-8 but not allowed in XML, so it is replaced like the stray 0xff,
  // each by U+FFFD (EF BF BD). The literals are split before "caf" because a hex escape would take
  // c, a and f as further digits.
  EXPECT_EQ(validator::xmlEscaped(std::string("bell\x07") + "\xff" + "caf\xc3\xa9"),
            "bell\xEF\xBF\xBD\xEF\xBF\xBD"
            "caf\xc3\xa9");
  EXPECT_EQ(validator::xmlEscaped("\xc3"), "\xEF\xBF\xBD");  // cut short
}

TEST(Reproduce, TheCommandHoldsEveryOptionThatChangesTheRun) {
  const validator::TestCase test{"gl.state.default", 4, "", nullptr, 60, nullptr};
  validator::TestResult result{&test, 0, 99, {}};
  struct Case {
    const char* what;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*change)(validator::ValidatorSettings&);
    std::string expected;
  };
  // Each case changes one setting and names the text it adds after the seed; the first shows that
  // default settings add nothing.
  const Case cases[] = {
      {"nothing", [](validator::ValidatorSettings&) {}, ""},
      {"quick", [](validator::ValidatorSettings& s) { s.quick = true; }, " --quick"},
      {"strict", [](validator::ValidatorSettings& s) { s.strict = true; }, " --strict"},
      {"gl", [](validator::ValidatorSettings& s) { s.backend = host::GlBackend::Egl; }, " --gl egl"},
      {"timeout", [](validator::ValidatorSettings& s) { s.timeLimitSeconds = 2.5; }, " --timeout 2.5"},
      {"allowance file",
       [](validator::ValidatorSettings& s) { s.allowanceFilesGiven = {"/docs/my plug-in.allowed-gl-changes"}; },
       " --allowed-gl-changes " + validator::commandWord("/docs/my plug-in.allowed-gl-changes")},
      {"allowance",
       [](validator::ValidatorSettings& s) {
         // Every entry gets an option of its own, in the order given. Only the first needs quotes,
         // for its asterisk.
         s.allowanceEntriesGiven = {"*:GL_BLEND", "default:GL_VIEWPORT"};
       },
       " --allow-gl-change " + validator::commandWord("*:GL_BLEND") + " --allow-gl-change default:GL_VIEWPORT"},
  };
  for (const Case& item : cases) {
    // Fresh settings for each case, or the options of earlier cases would pile up in the command.
    validator::ValidatorSettings settings;
    settings.pluginPath = "/build/My.so";
    item.change(settings);
    // With no tool path set, the command starts with the bare tool name; the 99 in the result
    // becomes the seed.
    EXPECT_EQ(validator::reproduceCommand(result, settings),
              std::string("tessaloquin validate /build/My.so --only gl.state.default --seed 99") + item.expected)
        << item.what;
  }
}

// A space in the tool's path and an apostrophe in the plug-in's would each split or break the
// command if pasted unquoted.
TEST(Reproduce, TheToolIsNamedAsStartedAndEveryWordQuotedForTheShell) {
  const validator::TestCase test{"gl.state.default", 4, "", nullptr, 60, nullptr};
  validator::TestResult result{&test, 0, 99, {}};
  validator::ValidatorSettings settings;
  settings.toolPath = "/home/dev/my tools/tessaloquin";
  settings.pluginPath = "/build/It's.so";
  EXPECT_EQ(validator::reproduceCommand(result, settings),
            validator::commandWord("/home/dev/my tools/tessaloquin") + " validate " +
                validator::commandWord("/build/It's.so") + " --only gl.state.default --seed 99");
}

TEST(CommandWords, EachShellGetsBackTheWordAsItWas) {
  const struct {
    std::string word;
    const char* posix;
    const char* windows;
  } cases[] = {
      {"/build/My.so", "/build/My.so", "/build/My.so"},
      {"C:\\Plug-ins\\My.dll", "'C:\\Plug-ins\\My.dll'", "C:\\Plug-ins\\My.dll"},
      {"default:GL_VIEWPORT", "default:GL_VIEWPORT", "default:GL_VIEWPORT"},
      {"*:GL_BLEND", "'*:GL_BLEND'", "\"*:GL_BLEND\""},
      {"/my plug-ins/It's & more.so", "'/my plug-ins/It'\\''s & more.so'", "\"/my plug-ins/It's & more.so\""},
      {"$HOME/a`b`", "'$HOME/a`b`'", "\"$HOME/a`b`\""},
      {"C:\\My Plug-ins\\", "'C:\\My Plug-ins\\'", "\"C:\\My Plug-ins\\\\\""},
      {"say \"hi\"\\", "'say \"hi\"\\'", "\"say \\\"hi\\\"\\\\\""},
      {"", "''", "\"\""},
  };
  // Both functions are called on every platform. In POSIX quotes an apostrophe must close the
  // quotes, stand escaped and reopen them, so It's becomes 'It'\''s'. On Windows, backslashes
  // before the closing quote are doubled, or the last would escape that quote; a backslash
  // elsewhere stays single. An empty word becomes a pair of quotes, as it would otherwise vanish
  // from the arguments.
  for (const auto& item : cases) {
    EXPECT_EQ(validator::posixShellWord(item.word), item.posix) << item.word;
    EXPECT_EQ(validator::windowsCommandWord(item.word), item.windows) << item.word;
  }
}

TEST(TextReport, RepeatsAreFoldedAndTheKindsCounted) {
  const validator::TestCase test{"lifecycle.odd-viewports", 2, "", nullptr, 60, nullptr};
  validator::TestResult result{&test, 0, 7, {}};
  validator::TestOutcome& outcome = result.outcome;
  outcome.ending = validator::TestEnding::Finished;
  outcome.finished = true;
  // Identical failures fold into one line with their count.
  for (int i = 0; i < 5; ++i) outcome.failures.add("plugMain(18, instantiate with GL) answers FF_FAIL for 1x1");
  // These 80 texts differ only in a number, so they count as one kind: the first three are shown
  // and 80 - 3 = 77 are counted.
  for (int i = 0; i < 80; ++i) outcome.failures.add("viewport " + std::to_string(i) + "x1 refused");
  // The repeat is a block of two lines, not a single line: it is printed once and the other 4
  // copies are counted. The line added after it must still appear.
  for (int i = 0; i < 5; ++i) outcome.output += "error: shader does not build:\n0:3(49): syntax error\n";
  outcome.output += "last words\n";
  const std::string text = validator::formatResult(result, validator::ValidatorSettings());
  EXPECT_NE(text.find("\n        plugMain(18, instantiate with GL) answers FF_FAIL for 1x1 (5 times)\n"
                      "        viewport 0x1 refused\n        viewport 1x1 refused\n        viewport 2x1 refused\n"
                      "        ... and 77 more like this\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("          | error: shader does not build:\n          | 0:3(49): syntax error\n"
                      "          | (the 2 lines above 4 more time(s))\n          | last words\n"),
            std::string::npos)
      << text;
}

TEST(AllowedGlChanges, TheFileBesideALibraryIsNamedAfterIt) {
  const struct {
    const char* library;
    const char* allowances;
  } cases[] = {
      {"/opt/fx/Tessaloquin.so", "/opt/fx/Tessaloquin.allowed-gl-changes"},
      {"build/Tessaloquin.dll", "build/Tessaloquin.allowed-gl-changes"},
      {"Other.so", "Other.allowed-gl-changes"},
      {"/a/b.c/Dotted.name.so", "/a/b.c/Dotted.name.allowed-gl-changes"},
      {"/a/b.c/NoSuffix", "/a/b.c/NoSuffix.allowed-gl-changes"},
  };
  // Only the last suffix of the file name is replaced, so Dotted.name.so keeps its first dot. The
  // dot in the directory b.c is no suffix: NoSuffix just gets the new ending appended.
  for (const auto& item : cases) EXPECT_EQ(validator::allowedGlChangesBeside(item.library), item.allowances);
}

TEST(AllowedGlChanges, TheHeaderSaysWhereEachAllowanceCameFrom) {
  const std::string path = ::testing::TempDir() + "Listed.allowed-gl-changes";
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("# documented\nblend-and-depth-on:GL_BLEND\nzero-width-viewport:GL_VIEWPORT\n", file);
  std::fclose(file);
  validator::ValidatorSettings settings;
  ASSERT_TRUE(testsupport::succeeded(settings.allowedGlChanges.addFile(path)));
  ASSERT_TRUE(testsupport::succeeded(settings.allowedGlChanges.add("default:GL_SCISSOR_BOX")));
  // One source for each entry, in the order added; an entry not read from a file is named after
  // its option.
  EXPECT_EQ(settings.allowedGlChanges.sources(),
            (std::vector<std::string>{path + ":2", path + ":3", "--allow-gl-change"}));
  // Entries of the same file are joined on one line, without their line numbers.
  EXPECT_EQ(
      validator::allowanceLines(settings),
      (std::vector<std::string>{"from " + path + ": blend-and-depth-on:GL_BLEND, zero-width-viewport:GL_VIEWPORT",
                                "from --allow-gl-change: default:GL_SCISSOR_BOX"}));
  const std::string header = validator::formatHeader(settings, 3, {{"glRenderer", "llvmpipe"}, {"glVersion", "4.5"}});
  EXPECT_NE(header.find("  GL llvmpipe, OpenGL 4.5"), std::string::npos) << header;
  EXPECT_NE(header.find("    from " + path + ": blend-and-depth-on:GL_BLEND"), std::string::npos) << header;
  std::remove(path.c_str());
}

TEST(Selection, HostileHostTestsComeAfterEveryContractTest) {
  validator::ValidatorSettings settings;
  // Given out of order on purpose: the hostile test stands before a contract test, and the two
  // gl.state tests are swapped compared with the result expected below.
  settings.onlyTests = {"gl.state.blend-and-depth-on", "identity.info-record", "hostile.null-records",
                        "gl.state.default"};
  std::vector<const validator::TestCase*> tests = testsupport::valueOf(validator::selectTests(settings));
  std::vector<std::string> names;
  for (const validator::TestCase* test : tests) names.push_back(test->name);
  EXPECT_EQ(names, (std::vector<std::string>{"identity.info-record", "gl.state.default", "gl.state.blend-and-depth-on",
                                             "hostile.null-records"}));
  // Every level's run too, and the probe is no test of the list.
  settings.onlyTests.clear();
  tests = testsupport::valueOf(validator::selectTests(settings));
  bool hostileSeen = false;
  for (const validator::TestCase* test : tests) {
    // Checked before the flag is updated, so a contract test fails here only if a hostile one came
    // earlier in the list.
    EXPECT_FALSE(hostileSeen && test->testClass == validator::TestClass::Contract) << test->name;
    hostileSeen = hostileSeen || test->testClass == validator::TestClass::HostileHost;
    EXPECT_NE(std::string(test->name), validator::environmentProbe().name);
  }
  // Without a single hostile test in the list, the order check in the loop would pass without
  // proving anything.
  EXPECT_TRUE(hostileSeen);
  // The probe can still be found by name, and as the same object: the addresses are compared.
  EXPECT_EQ(validator::findTest("environment.probe"), &validator::environmentProbe());
}

}  // namespace
