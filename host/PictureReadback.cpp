/*
 * Copies a render target's pixels into a Picture of RGBA floats, either one to one or averaged
 * over blocks of factor by factor pixels. Reading in bands of rows lets progress be reported
 * between reads, and when averaging it keeps just one band of full-size rows in memory. Rows stay
 * in the target's order.
 */
#include "host/PictureReadback.h"

#include <algorithm>
#include <cstddef>

namespace host {

namespace {

// Rows read at a time when the picture is read as it is, for progress: 16 MB at 16384 pixels a row.
constexpr int bandRows = 64;

}  // namespace

Picture readPicture(const RenderTarget& target, int factor, const ReadProgress& onRows) {
  Picture picture;
  if (factor < 1) factor = 1;
  // Integer division drops the remainder: a target 1921 pixels wide at factor 2 gives 960 columns,
  // and its last column is not used.
  picture.width = target.width() / factor;
  picture.height = target.height() / factor;
  if (factor == 1) {
    if (!onRows) {
      picture.rgba = target.readFloat();
      return picture;
    }
    const size_t rowValues = static_cast<size_t>(picture.width) * 4;
    picture.rgba.resize(rowValues * static_cast<size_t>(picture.height));
    for (int row = 0; row < picture.height; row += bandRows) {
      // The last band may be shorter: 100 rows are read as 64 and then 36.
      const int rows = std::min(bandRows, picture.height - row);
      const std::vector<float> band = target.readFloatRows(row, rows);
      std::copy(band.begin(), band.end(), picture.rgba.begin() + static_cast<std::ptrdiff_t>(rowValues * row));
      onRows(row + rows, picture.height);
    }
    return picture;
  }

  const size_t outputRow = static_cast<size_t>(picture.width) * 4;
  const size_t bandRow = static_cast<size_t>(target.width()) * 4;
  // At factor 2 each of the four samples in a block adds a quarter of its value, which is why the
  // output has to start at zero.
  const float weight = 1.0f / static_cast<float>(factor * factor);
  picture.rgba.assign(outputRow * static_cast<size_t>(picture.height), 0.0f);
  for (int row = 0; row < picture.height; ++row) {
    const std::vector<float> band = target.readFloatRows(row * factor, factor);
    float* output = picture.rgba.data() + static_cast<size_t>(row) * outputRow;
    for (int bandLine = 0; bandLine < factor; ++bandLine) {
      const float* line = band.data() + static_cast<size_t>(bandLine) * bandRow;
      for (int column = 0; column < picture.width; ++column) {
        for (int sample = 0; sample < factor; ++sample) {
          // For column 3, factor 2 and sample 1 this is source pixel 7, whose four floats start at
          // index 28 of the line.
          const float* pixel = line + (static_cast<size_t>(column) * factor + sample) * 4;
          for (int channel = 0; channel < 4; ++channel)
            output[static_cast<size_t>(column) * 4 + channel] += pixel[channel] * weight;
        }
      }
    }
    if (onRows) onRows(row + 1, picture.height);
  }
  return picture;
}

}  // namespace host
