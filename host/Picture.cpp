/*
 * Turns float pictures, stored bottom row first, into 8-bit RGBA with the top row first, one row
 * or a whole picture at a time.
 */
#include "host/Picture.h"

#include <algorithm>
#include <cmath>

namespace host {

void toRgba8Row(const Picture& picture, int rowFromTop, uint8_t* rgba) {
  const size_t rowValues = static_cast<size_t>(picture.width) * 4;
  // In a picture 4 rows high, row 0 from the top is stored row 3.
  const float* source = picture.rgba.data() + static_cast<size_t>(picture.height - 1 - rowFromTop) * rowValues;
  for (size_t i = 0; i < rowValues; ++i) {
    // NaN fails both comparisons and lands on 0.
    const float value = source[i] > 0.0f ? std::min(source[i], 1.0f) : 0.0f;
    // Rounds to nearest: 0.5 gives 127.5 and becomes 128.
    rgba[i] = static_cast<uint8_t>(std::lround(value * 255.0f));
  }
}

std::vector<uint8_t> toRgba8TopFirst(const Picture& picture) {
  std::vector<uint8_t> bytes(picture.rgba.size());
  const size_t rowValues = static_cast<size_t>(picture.width) * 4;
  for (int row = 0; row < picture.height; ++row)
    toRgba8Row(picture, row, bytes.data() + static_cast<size_t>(row) * rowValues);
  return bytes;
}

}  // namespace host
