// A test process started afresh gets its test, seed and settings as text:
// what the parent encodes comes back whole, and a damaged request is refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testsupport/Results.h"
#include "validator/ChildRequest.h"

namespace {

validator::ValidatorSettings sampleSettings() {
  validator::ValidatorSettings settings;
  // Backslashes, a space and a letter outside ASCII must all survive the trip through text.
  settings.pluginPath = "C:\\Plug-ins\\Näive plug-in.dll";
  settings.level = 4;
  settings.quick = true;
  settings.backend = host::GlBackend::Wgl;
  settings.instanceGate = {"not run: the plug-in does not instantiate", true};
  // 0.1 has no exact binary form, so the text must carry enough digits to give back the same
  // double.
  settings.heavyTestBudgetSeconds = 0.1;
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in a
  // function that returns settings.
  EXPECT_TRUE(testsupport::succeeded(settings.allowedGlChanges.add("zero-width-viewport:GL_VIEWPORT")));
  EXPECT_TRUE(testsupport::succeeded(settings.allowedGlChanges.add("*:GL_BLEND")));
  return settings;
}

TEST(ChildRequest, ComesBackWhole) {
  const validator::ValidatorSettings settings = sampleSettings();
  // The seed is the largest 64-bit unsigned value, 2^64 - 1, which a signed number or a double on
  // the way would not keep. It is passed beside the settings, and decoding puts it in both the
  // request and its settings.
  const auto decoded = validator::decodeChildRequest(
      validator::encodeChildRequest("gl.state.default", 18446744073709551615ull, settings));
  ASSERT_TRUE(testsupport::succeeded(decoded));
  const validator::ChildRequest& request = *decoded;
  EXPECT_EQ(request.testName, "gl.state.default");
  EXPECT_EQ(request.seed, 18446744073709551615ull);
  EXPECT_EQ(request.settings.seed, request.seed);
  EXPECT_EQ(request.settings.pluginPath, settings.pluginPath);
  EXPECT_EQ(request.settings.level, 4);
  EXPECT_TRUE(request.settings.quick);
  EXPECT_EQ(request.settings.backend, host::GlBackend::Wgl);
  EXPECT_EQ(request.settings.instanceGate.notRunReason, "not run: the plug-in does not instantiate");
  EXPECT_TRUE(request.settings.instanceGate.sayWhenReached);
  EXPECT_EQ(request.settings.heavyTestBudgetSeconds, std::optional<double>(0.1));
  EXPECT_EQ(request.settings.allowedGlChanges.entries(), settings.allowedGlChanges.entries());
  EXPECT_TRUE(request.settings.allowedGlChanges.allows("zero-width-viewport", "GL_VIEWPORT"));
}

TEST(ChildRequest, RefusesDamagedText) {
  const std::string whole = validator::encodeChildRequest("identity.parameters", 7, sampleSettings());
  // Must equal the first line that encodeChildRequest writes: the cases below cut it off by its
  // length or build on it. If the two differ, the hand-written requests are refused for their tag
  // before the damaged field is reached.
  const std::string tag = "tessaloquin-validator-request 2\n";
  struct Damage {
    const char* what;
    std::string text;
    const char* reason;
  };
  // After the tag, the hand-written requests have one field a line: test name, seed, plug-in path,
  // with the backend sixth and the budget seventh. The cut at 20 characters past the tag keeps
  // "identity.parameters" (19) and its line end, so the text stops before the seed.
  const Damage cases[] = {
      {"empty", "", "does not start with"},
      {"another tag", "other-request 1\n" + whole.substr(tag.size()), "does not start with"},
      {"cut short", whole.substr(0, tag.size() + 20), "cut short"},
      {"seed not a number", tag + "identity.parameters\n7x\nplugin.dll\n5\n0\n0\n0\n0\n\n", "malformed number"},
      {"backend out of range", tag + "identity.parameters\n7\nplugin.dll\n5\n0\n9\n0\n0\n\n", "malformed number"},
      {"budget not a number", tag + "identity.parameters\n7\nplugin.dll\n5\n0\n0\nsoon\n0\n\n", "malformed number"},
      {"negative budget", tag + "identity.parameters\n7\nplugin.dll\n5\n0\n0\n-1\n0\n\n", "malformed number"},
      {"unknown GL state allowed",
       tag + "identity.parameters\n7\nplugin.dll\n5\n0\n0\n0\n0\n\nsome-scenario:GL_NOTHING\n", ""},
  };
  for (const Damage& damage : cases) {
    const auto decoded = validator::decodeChildRequest(damage.text);
    // Fatal, because the checks after it read the message of a failure.
    ASSERT_FALSE(decoded) << damage.what;
    EXPECT_NE(decoded.message().find(damage.reason), std::string::npos) << damage.what << ": " << decoded.message();
    EXPECT_FALSE(decoded.message().empty()) << damage.what;
  }
}

}  // namespace
