/*
 * Makes a test picture in memory and turns pictures into GL textures with the FFGL records that
 * describe them. Pictures have their top row first, 4 bytes a pixel; create flips them for GL,
 * uploads the same picture into each texture, and lists records and pointers in the order of the
 * textures. A GL context has to be current for create, but not for testCardPixels.
 */
#include "host/InputTextures.h"

#include <algorithm>

#include "ffgl/FFGLTypes.h"

namespace host {

std::vector<uint8_t> testCardPixels(int width, int height) {
  static const uint8_t bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                     {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Both sizes follow the shorter side: 1280x720 gives a border of 720 / 64 = 11 pixels and a
  // corner mark of 720 / 8 = 90. The minimums keep them visible in tiny pictures and the divisor
  // below above zero.
  const int border = std::max(1, std::min(width, height) / 64);
  const int mark = std::max(2, std::min(width, height) / 8);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* pixel = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
      uint8_t colour[3];
      // The order of the tests decides what covers what: border over corner mark over bars over
      // grey ramp.
      if (x < border || y < border || x >= width - border || y >= height - border) {
        colour[0] = colour[1] = colour[2] = 255;
      } else if (x < mark && y < mark) {
        // Two by two squares. With a mark of 90, (20, 20) gives 0 + 0 and is white, (50, 20) gives
        // 1 + 0 and is black.
        const bool white = (x * 2 / mark + y * 2 / mark) % 2 == 0;
        colour[0] = colour[1] = colour[2] = white ? 255 : 0;
      } else if (y < height * 2 / 3) {
        // At a width of 1280, x = 200 gives 1600 / 1280 = 1, the yellow bar.
        const uint8_t* bar = bars[std::min(7, x * 8 / std::max(1, width))];
        std::copy(bar, bar + 3, colour);
      } else {
        // Dividing by width - 1 lets the ramp reach 255 at the last column; the border then covers
        // both of its ends.
        colour[0] = colour[1] = colour[2] = static_cast<uint8_t>(255 * x / std::max(1, width - 1));
      }
      std::copy(colour, colour + 3, pixel);
      pixel[3] = 255;
    }
  }
  return pixels;
}

InputTextures::~InputTextures() = default;

platform::Result<std::unique_ptr<InputTextures>> InputTextures::create(uint32_t count,
                                                                       const std::vector<uint8_t>& pixels, int width,
                                                                       int height) {
  if (width < 1 || height < 1 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return platform::fail("an input picture needs 4 bytes for each of its pixels");
  // GL's rows go bottom first: the picture's last row is the texture's first.
  std::vector<uint8_t> rows(pixels.size());
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(&pixels[static_cast<size_t>(y) * rowBytes], rowBytes,
                &rows[static_cast<size_t>(height - 1 - y) * rowBytes]);
  std::unique_ptr<InputTextures> inputs(new InputTextures());
  GLint previous = 0;
  // The caller's 2D texture binding is kept here and put back after the loop.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  for (uint32_t i = 0; i < count; ++i) {
    GlTexture texture = makeTexture();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The hardware size equals the picture size, so the whole texture is picture, without padding.
    FFTextureRecord record{};
    record.width = record.hardwareWidth = static_cast<uint32_t>(width);
    record.height = record.hardwareHeight = static_cast<uint32_t>(height);
    record.handle = texture.get();
    inputs->textures.push_back(std::move(texture));
    inputs->textureRecords.push_back(record);
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  if (glGetError() != GL_NO_ERROR)
    return platform::fail("the GL driver cannot make the input textures of " + std::to_string(width) + "x" +
                          std::to_string(height));
  // Pointers are taken only now that the records are complete: push_back may move them to new
  // memory, which would leave earlier pointers dangling.
  for (FFTextureRecord& record : inputs->textureRecords) inputs->pointers.push_back(&record);
  return inputs;
}

}  // namespace host
