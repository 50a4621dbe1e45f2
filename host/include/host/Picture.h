// A picture read back from a render target, as the plug-in left it.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

struct Picture {
  int width = 0;
  int height = 0;
  // RGBA, 4 floats a pixel, rows bottom first (GL order), not clamped.
  std::vector<float> rgba;
};

// What a display shows: each value clamped to 0..1 and rounded to 8 bits, rows top first.
std::vector<uint8_t> toRgba8TopFirst(const Picture& picture);
// Row `rowFromTop` of that, into `rgba` (4 bytes a pixel, `picture.width` pixels).
void toRgba8Row(const Picture& picture, int rowFromTop, uint8_t* rgba);

}  // namespace host
