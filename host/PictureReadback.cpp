#include "PictureReadback.h"

namespace host {

Picture readPicture(const RenderTarget& target, int factor) {
  Picture picture;
  if (factor < 1) factor = 1;
  picture.width = target.width() / factor;
  picture.height = target.height() / factor;
  if (factor == 1) {
    picture.rgba = target.readFloat();
    return picture;
  }

  const size_t outputRow = static_cast<size_t>(picture.width) * 4;
  const size_t bandRow = static_cast<size_t>(target.width()) * 4;
  const float weight = 1.0f / static_cast<float>(factor * factor);
  picture.rgba.assign(outputRow * static_cast<size_t>(picture.height), 0.0f);
  for (int row = 0; row < picture.height; ++row) {
    const std::vector<float> band = target.readFloatRows(row * factor, factor);
    float* output = picture.rgba.data() + static_cast<size_t>(row) * outputRow;
    for (int bandLine = 0; bandLine < factor; ++bandLine) {
      const float* line = band.data() + static_cast<size_t>(bandLine) * bandRow;
      for (int column = 0; column < picture.width; ++column) {
        for (int sample = 0; sample < factor; ++sample) {
          const float* pixel = line + (static_cast<size_t>(column) * factor + sample) * 4;
          for (int channel = 0; channel < 4; ++channel)
            output[static_cast<size_t>(column) * 4 + channel] += pixel[channel] * weight;
        }
      }
    }
  }
  return picture;
}

}  // namespace host
