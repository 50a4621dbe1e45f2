// `render` on an effect or a mixer hands it an input picture: the --input
// PNG, or else a test card of the frame's size, and says which. The fixture
// effect copies its input, so the frame is that picture.
#include <gtest/gtest.h>

#include "ImageFiles.h"
#include "ToolRunner.h"
#include "host/InputTextures.h"
#include "output/ImageFile.h"
#include "testsupport/Results.h"

namespace {

TEST(RenderInputs, AnEffectDrawsFromATestCardOrTheInputGiven) {
  const ScratchFolder folder;
  const ToolResult card =
      runTool({"render", SDK_STYLE_EFFECT_PLUGIN, "--width", "40", "--height", "24", "-o", folder.path("card.png")});
  ASSERT_EQ(card.exitCode, 0) << card.err;
  EXPECT_NE(card.out.find("input: a test card of 40x24 (--input IMAGE.png gives a picture of your own)\n"),
            std::string::npos)
      << card.out;
  TestImage expected;
  expected.width = 40;
  expected.height = 24;
  expected.channels = 4;
  expected.bytes = host::testCardPixels(40, 24);
  EXPECT_EQ(largestDifference(readPng(folder.path("card.png")), expected), 0);

  // A picture of its own, of another size than the frame: a gradient, upright.
  std::vector<uint8_t> gradient(32 * 16 * 4);
  for (size_t i = 0; i < gradient.size(); ++i) gradient[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : i / 7);
  ASSERT_TRUE(testsupport::succeeded(output::writePng(folder.path("input.png"), gradient, 32, 16)));
  const ToolResult given = runTool({"render", SDK_STYLE_EFFECT_PLUGIN, "--width", "32", "--height", "16", "--input",
                                    folder.path("input.png"), "-o", folder.path("given.png")});
  ASSERT_EQ(given.exitCode, 0) << given.err;
  EXPECT_NE(given.out.find("input: " + folder.path("input.png") + " (32x16)\n"), std::string::npos) << given.out;
  TestImage input = readPng(folder.path("input.png"));
  EXPECT_EQ(largestDifference(readPng(folder.path("given.png")), input), 0);

  // A mixer gets the picture as each of its inputs.
  const ToolResult mixed = runTool({"render", SDK_STYLE_MIXER_PLUGIN, "--width", "32", "--height", "16", "--input",
                                    folder.path("input.png"), "-o", folder.path("mixed.png")});
  ASSERT_EQ(mixed.exitCode, 0) << mixed.err;
  EXPECT_NE(mixed.out.find("(32x16), as each of its 2 inputs\n"), std::string::npos) << mixed.out;
}

TEST(RenderInputs, ASourceRefusesAnInputAndAMissingPictureIsNamed) {
  const ScratchFolder folder;
  const ToolResult source =
      runTool({"render", SDK_STYLE_SOURCE_PLUGIN, "--input", folder.path("none.png"), "-o", folder.path("never.png")});
  EXPECT_EQ(source.exitCode, 2);
  EXPECT_NE(source.err.find("takes no input picture: --input is for effects and mixers"), std::string::npos)
      << source.err;
  const ToolResult missing =
      runTool({"render", SDK_STYLE_EFFECT_PLUGIN, "--input", folder.path("none.png"), "-o", folder.path("never.png")});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("cannot read the input picture: "), std::string::npos) << missing.err;
}

}  // namespace
