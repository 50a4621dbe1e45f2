/*
 * Settles from the plug-in's input limits whether a picture is needed or allowed, then loads or
 * generates one set of pixels and hands it to the renderer as textures. A failure on the way
 * throws before setInputs, leaving the renderer's inputs untouched.
 */
#include "RenderInputs.h"

#include <algorithm>
#include <vector>

#include "cli/CommandSupport.h"
#include "host/InputTextures.h"
#include "output/ImageFile.h"

namespace cli {

std::string feedRenderInputs(const host::PluginLibrary& plugin, const std::string& inputPath, int width, int height,
                             host::OffscreenRenderer& renderer) {
  // Both limits are capped at 16, so a reported minimum of 40 yields 16 textures.
  const uint32_t minInputs = std::min(plugin.capabilityCount(host::Capability::MinimumInputFrames), 16u);
  const uint32_t maxInputs = std::min(plugin.capabilityCount(host::Capability::MaximumInputFrames), 16u);
  if (!inputPath.empty() && maxInputs == 0)
    throw CommandFailure(plugin.path() + " takes no input picture: --input is for effects and mixers", usageStatus);
  // Optional inputs (minimum 0, maximum 2, say) stay unset unless --input is given.
  if (minInputs == 0 && inputPath.empty()) return std::string();

  std::vector<uint8_t> pixels;
  int pictureWidth = width;
  int pictureHeight = height;
  std::string what;
  if (inputPath.empty()) {
    pixels = host::testCardPixels(width, height);
    what = "a test card of " + std::to_string(width) + "x" + std::to_string(height) +
           " (--input IMAGE.png gives a picture of your own)";
  } else {
    if (const platform::Result<> read = output::readPng(inputPath, pixels, pictureWidth, pictureHeight); !read)
      throw CommandFailure("cannot read the input picture: " + read.message(), usageStatus);
    what = inputPath + " (" + std::to_string(pictureWidth) + "x" + std::to_string(pictureHeight) + ")";
  }
  // The minimum decides, not the maximum: 2 to 4 inputs gives 2, and 0 with --input gives 1.
  const uint32_t count = std::max<uint32_t>(minInputs, 1);
  auto textures = orThrow(host::InputTextures::create(count, pixels, pictureWidth, pictureHeight));
  renderer.setInputs(std::move(textures));
  return "input: " + what + (count > 1 ? ", as each of its " + std::to_string(count) + " inputs" : std::string());
}

}  // namespace cli
