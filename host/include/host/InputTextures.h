// The input pictures a host hands an effect or a mixer: textures made from a
// picture (an image file, or a test card), and the texture records that
// function code 17 points at. Made and used with a GL context current.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ffgl/FFGLForward.h"
#include "host/GlObjects.h"
#include "platform/Result.h"

namespace host {

// A test card of the given size, 4 bytes a pixel, rows top first: colour bars
// over a grey ramp, a white frame, and a black and white corner mark top left
// so that an upside-down or mirrored input shows.
std::vector<uint8_t> testCardPixels(int width, int height);

class InputTextures {
 public:
  // `count` textures, each the picture `pixels` (4 bytes a pixel, rows top
  // first). A one-line reason when GL cannot make them.
  static platform::Result<std::unique_ptr<InputTextures>> create(uint32_t count, const std::vector<uint8_t>& pixels,
                                                                 int width, int height);

  ~InputTextures();

  uint32_t count() const { return static_cast<uint32_t>(pointers.size()); }
  FFTextureRecord** records() { return pointers.empty() ? nullptr : pointers.data(); }

 private:
  InputTextures() = default;
  std::vector<GlTexture> textures;
  std::vector<FFTextureRecord> textureRecords;
  std::vector<FFTextureRecord*> pointers;
};

}  // namespace host
